#include "processing/BatchMembers.h"

#include "BatchFixture.h"

using namespace BatchMembers;

namespace {

class BatchMembersTest : public BatchTest
{
protected:
    QStringList Orders(const std::optional<QList<BatchMember>>& rows)
    {
        QStringList out;
        for (const BatchMember& m : rows.value_or(QList<BatchMember>()))
            out << m.OrderID;
        return out;
    }
    void StoreMember(const BatchKind& kind, const QString& batch, int seq, qint64 order)
    {
        Insert(kind.memberTable, {{"BatchID", batch}, {"Seq", seq}, {"OrderID", order}});
    }
};

} // namespace

TEST_P(BatchMembersTest, FillRefusesWhatItCannotRun)
{
    Order(101);
    struct Case
    {
        QString batch, count, year, says;
    };
    const QList<Case> cases {
        {"", "5", "2012", kNeedBatchId},
        {"B1", "", "2012", ""},
        {"B1", "0", "2012", ""},
        {"B1", "-3", "2012", ""},
        {"B1", "1001", "2012", "You cannont create a batch that contains more than 1000 orders at this time!"},
        {"B1", "5x", "2012", "The number of orders must be a whole number."},
        {"B1", "2.5", "2012", "The number of orders must be a whole number."},
        {"B1", "5", "", "Please select a filing year prior to filling batches!"},
    };
    for (const Case& c : cases) {
        prompter.said.clear();
        EXPECT_FALSE(Fill(db(), BatchKind::Fire(), c.batch, c.count, c.year, {}, "OPER").has_value())
            << c.count.toStdString();
        EXPECT_EQ(prompter.texts(), c.says.isEmpty() ? QStringList() : QStringList {c.says}) << c.count.toStdString();
    }
    EXPECT_EQ(Orders(Fill(db(), BatchKind::Fire(), "B1", "1000", "2012", {}, "OPER")), QStringList {"101"});
}

TEST_P(BatchMembersTest, FillTakesPendingFreeOrdersOfTheYearInOrder)
{
    Order(105);
    Order(101);
    Order(102, "2011");
    Order(103, "2012", {{"IRSTransState", "T"}}); // transmitted: no FIRE batch
    Order(104, "2012", {{"OrderType", "EXCEL"}});
    Order(106, "2012", {{"PrintMailState", "T"}}); // printed: still for FIRE
    Order(107);
    Order(108, "2012", {{"ReqPrintMail", "N"}});
    Order(109, "2012", {{"OrderStatus", "X"}}); // cancelled: neither filed nor printed
    StoreMember(BatchKind::Fire(), "OTHER", 1, 107); // in another FIRE batch
    StoreMember(BatchKind::Fire(), "MINE", 1, 105); // the batch's own: offered again
    StoreMember(BatchKind::PrintMail(), "PM", 1, 101); // a print-and-mail batch does not count

    const auto fire = Fill(db(), BatchKind::Fire(), "MINE", "10", "2012", "MINE", "OPER");
    EXPECT_EQ(Orders(fire), (QStringList {"101", "105", "106", "108"}));
    ASSERT_TRUE(fire.has_value());
    EXPECT_EQ(fire->first(), (BatchMember {"MINE", "0", "101", "OPER", "2013-01-15 10:30:00"}));
    EXPECT_EQ(fire->last().Seq, "3");
    EXPECT_EQ(Orders(Fill(db(), BatchKind::Fire(), "NEW", "2", "2012", {}, "OPER")), (QStringList {"101", "106"}));
    EXPECT_EQ(Orders(Fill(db(), BatchKind::PrintMail(), "PM2", "10", "2012", {}, "OPER")),
        (QStringList {"103", "105", "107"}));
    // Fill never changes the stored rows.
    EXPECT_EQ(Column(R"(SELECT "OrderID" FROM "TWKFBOrders" ORDER BY "OrderID")"), (QStringList {"105", "107"}));

    prompter.said.clear();
    const auto none = Fill(db(), BatchKind::Fire(), "B", "5", "2009", {}, "OPER");
    EXPECT_TRUE(none.has_value() && none->isEmpty());
    EXPECT_EQ(prompter.texts(), QStringList {"No pending orders to process!"});
}

TEST_P(BatchMembersTest, AddCollectsEveryRefusalAndNumbersAfterTheHighestSeq)
{
    Order(101);
    Order(102, "2009"); // any filing year is accepted
    Order(103, "2012", {{"IRSTransState", "T"}});
    StoreMember(BatchKind::Fire(), "B1", 4, 101);
    const QList<BatchMember> list {
        {"B1", "4", "101", "OPER", "x"}, {"B1", "9", "104", "OPER", "x"}, {"B1", "2", "105", "OPER", "x"}};

    const auto added = Add(db(), BatchKind::Fire(), "B1", "102", list, "OPER");
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(*added, (BatchMember {"B1", "10", "102", "OPER", "2013-01-15 10:30:00"}));
    EXPECT_EQ(Add(db(), BatchKind::Fire(), "B1", "102", {}, "OPER")->Seq, "1");

    const QString missing = "The Order you entered does not exist. Please enter a correct order ID!\r\n";
    struct Case
    {
        QString order;
        QString says;
    };
    const QList<Case> cases {
        {"101",
            "The order you entered is already assigned to another batch(B1). You cannot assign an order to "
            "multiple batches!\r\nThe order you entered is already assigned to the current batch!\r\n"},
        {"103",
            "The order you entered is valid but is not of the appropriate type, or is not pending transmission!\r\n"},
        {"104", missing + "The order you entered is already assigned to the current batch!\r\n"},
        {"1o4", missing},
        {"1 OR 1=1", missing},
    };
    for (const Case& c : cases) {
        prompter.said.clear();
        EXPECT_FALSE(Add(db(), BatchKind::Fire(), "B1", c.order, list, "OPER").has_value());
        EXPECT_EQ(prompter.texts(), QStringList {c.says}) << c.order.toStdString();
    }
    // Taken out of the list of the batch it is stored in and added back in the same edit.
    prompter.said.clear();
    EXPECT_TRUE(Add(db(), BatchKind::Fire(), "B1", "101", list.mid(1), "OPER", "B1").has_value())
        << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.said, QStringList());
    prompter.said.clear();
    EXPECT_FALSE(Add(db(), BatchKind::Fire(), "", "102", list, "OPER").has_value());
    EXPECT_EQ(prompter.texts(), QStringList {kNeedBatchId});
    // The print-and-mail kind asks for print and mail.
    Order(106, "2012", {{"ReqPrintMail", "N"}});
    EXPECT_FALSE(Add(db(), BatchKind::PrintMail(), "P1", "106", {}, "OPER").has_value());
    EXPECT_TRUE(Add(db(), BatchKind::Fire(), "F1", "106", {}, "OPER").has_value());
    // A cancelled order is printed and mailed no more than it is filed, and the refusal says so.
    Order(107, "2012", {{"OrderStatus", "X"}});
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        prompter.said.clear();
        EXPECT_FALSE(Add(db(), *kind, "B9", "107", {}, "OPER").has_value());
        EXPECT_EQ(prompter.texts(),
            QStringList {"Order 107 was cancelled (Order State X); a cancelled order is put in no batch.\r\n"});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchMembersTest, TestEngines(), TestEngineName);

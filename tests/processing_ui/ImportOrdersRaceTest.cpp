// Two operators import the same order: both windows find it new and fetch it, and the other
// operator's import writes the order's first row while this one fetches, committed already or in
// a transaction still open. This window says so once and leaves nothing of the order behind.
#include "app/TransactionScope.h"
#include "processing/OrderImportSteps.h"
#include "processing/OrderIntakeFixture.h"
#include "processing/ui/frmProcImportOrders.h"
#include "support/CommitWhenWaitedOn.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <memory>

namespace {

const QString kAnn = QStringLiteral("ann@example.com");

class ImportOrdersRace : public OrderIntakeTest
{
protected:
    void SetUp() override
    {
        OrderIntakeTest::SetUp();
        other_ = database().openAnother();
        ASSERT_TRUE(other_);
        // The other import's open transaction is waited for this long, not the program's 5 s.
        ASSERT_TRUE(db().setLockWait(300));
    }
    void TearDown() override
    {
        running_.reset();
        other_.reset();
        OrderIntakeTest::TearDown();
    }

    // Lists the order and imports it with Import Selected; while this window fetches it, the
    // other operator's import writes the order's first row into table.
    void ImportWhileAnotherTakesIt(const QString& id, const QString& type, const QString& table, bool committed)
    {
        QByteArray reply;
        if (type == QLatin1String("PREPAY")) {
            const QString text = QStringLiteral("<TWKDoc><Payment><CustomerID>%1</CustomerID><UserID>%1</UserID>"
                                                "<FirstName>Ann</FirstName><Address1>1 Main St</Address1>"
                                                "<Amount>50.00</Amount></Payment></TWKDoc>")
                                     .arg(kAnn);
            ServePrePay(id, text);
            reply = AnsiText::Encode(text);
        } else {
            reply = Serve(id, type, Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")), orderFile());
        }
        fake.setReply(QStringLiteral("ListPOrders"),
            QStringLiteral("<TWKDoc><Orders><Order><ORDERID>%1</ORDERID><SUBMISSIONTYPE>%2</SUBMISSIONTYPE>"
                           "<TTLPRICES>3.00</TTLPRICES><NUMPAYEES>3</NUMPAYEES></Order></Orders></TWKDoc>")
                .arg(id, type));
        screen.cmdListOrders_Click();
        ASSERT_EQ(screen.lvOrders()->topLevelItemCount(), 1) << Said().toStdString();
        fake.setHandler(QStringLiteral("GetOrder"), [&](const FakeProcessingService::Request&) {
            if (!committed) {
                running_ = std::make_unique<TransactionScope>(*other_);
                EXPECT_TRUE(running_->ok());
            }
            EXPECT_TRUE(other_->exec({QStringLiteral("INSERT INTO \"%1\" (\"OrderID\", \"WhoStamp\", \"DateStamp\") "
                                                     "VALUES (?, 'OPB', '2013-01-16 09:00:00')")
                                          .arg(table),
                {id.toLongLong()}}));
            return reply;
        });
        prompter_.said.clear();
        screen.lvOrders()->topLevelItem(0)->setSelected(true);
        screen.cmdImportSelected_Click();
        if (running_) {
            EXPECT_TRUE(running_->commit());
            running_.reset();
        }
    }

    // This operator's import wrote nothing of the order: no company, document, customer or note.
    void ExpectNothingWrittenHere()
    {
        EXPECT_EQ(Count(QStringLiteral("Company"), QStringLiteral("\"RecordType\" = 'ORDERP'")), 0);
        EXPECT_EQ(Count(QStringLiteral("TWKXMLDocs")), 0);
        EXPECT_EQ(Count(QStringLiteral("TWKCustomers")), 0);
        EXPECT_EQ(Count(QStringLiteral("TWKOrderNotes")), 0);
        EXPECT_EQ(Count(QStringLiteral("TWKOrders"), QStringLiteral("\"WhoStamp\" <> 'OPB'")), 0);
        EXPECT_EQ(Count(QStringLiteral("TWKPayments"), QStringLiteral("\"WhoStamp\" <> 'OPB'")), 0);
        EXPECT_EQ(screen.txtOCnt()->text(), "0");
        EXPECT_EQ(TmpEntries(), QStringList());
    }

    // One customer's order file, made once.
    QByteArray orderFile()
    {
        if (file_.isEmpty())
            file_ = SoftwareOrderFile();
        return file_;
    }

    frmProcImportOrders screen;
    std::shared_ptr<DbConnection> other_;
    std::unique_ptr<TransactionScope> running_;
    QByteArray file_;
};

// The other import committed: named with who and when, and the order marked again at the service,
// as an order found here before the fetch is. Still running: told so, and left to that import.
TEST_P(ImportOrdersRace, AnOrderTheOtherOperatorTakesInMeanwhileIsToldOnce)
{
    struct Race
    {
        const char* id;
        const char* type;
        const char* table;
        bool committed;
    };
    // The Bulk TIN and Excel imports open as the software one does.
    const Race races[] = {{"1000", "SOFTWARE", "TWKOrders", true}, {"1001", "PREPAY", "TWKPayments", true},
        {"1002", "SOFTWARE", "TWKOrders", false}, {"1003", "PREPAY", "TWKPayments", false}};
    for (const Race& r : races) {
        SCOPED_TRACE(std::string(r.type) + (r.committed ? " committed" : " running"));
        const QString id = QLatin1String(r.id);
        ImportWhileAnotherTakesIt(id, QLatin1String(r.type), QLatin1String(r.table), r.committed);
        const QString told = r.committed
            ? QStringLiteral("info||Order %1 was imported already, by OPB on 2013-01-16 09:00:00. It was not "
                             "imported again.")
            : QStringLiteral("info||Order %1 is being imported by another user right now, so it was not imported "
                             "here. List the unprocessed orders again in a moment.");
        EXPECT_EQ(prompter_.said, QStringList {told.arg(id)});
        EXPECT_TRUE(OrderImportSteps::TakenByAnother(id));
        EXPECT_EQ(fake.retrievedOrders().contains(id), r.committed);
        EXPECT_EQ(screen.lvOrders()->topLevelItemCount(), r.committed ? 0 : 1);
        ExpectNothingWrittenHere();
        EXPECT_EQ(Count(QLatin1String(r.table), QStringLiteral("\"OrderID\" = ?"), {id.toLongLong()}), 1);
    }
}

// Two orders of one new customer, imported by two operators at once: the other operator's import
// writes the customer while this one fetches its order. This order is taken in all the same, and
// the customer stays one row, brought up to date by the later import. (On SQLite the other import
// has committed before this one writes; on the server it commits once this one waits on its row.)
TEST_P(ImportOrdersRace, TwoOrdersOfANewCustomerAreBothTakenIn)
{
    const QByteArray reply = Serve(QStringLiteral("1010"), QStringLiteral("SOFTWARE"),
        Tags(kAnn, QStringLiteral("Annie"), QStringLiteral("3.00")), orderFile());
    fake.setReply(QStringLiteral("ListPOrders"),
        QStringLiteral("<TWKDoc><Orders><Order><ORDERID>1010</ORDERID><SUBMISSIONTYPE>SOFTWARE</SUBMISSIONTYPE>"
                       "<TTLPRICES>3.00</TTLPRICES><NUMPAYEES>3</NUMPAYEES></Order></Orders></TWKDoc>"));
    screen.cmdListOrders_Click();
    ASSERT_EQ(screen.lvOrders()->topLevelItemCount(), 1) << Said().toStdString();
    const QList<SqlStatement> theirs {
        {QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"WhoStamp\", \"DateStamp\") "
                        "VALUES (?, 'Ann', 'OPB', '2013-01-16 09:00:00')"),
            {kAnn}},
        {QStringLiteral("INSERT INTO \"TWKOrders\" (\"OrderID\", \"CustomerID\", \"WhoStamp\", \"DateStamp\") "
                        "VALUES (1011, ?, 'OPB', '2013-01-16 09:00:00')"),
            {kAnn}}};
    std::unique_ptr<CommitWhenWaitedOn> other;
    fake.setHandler(QStringLiteral("GetOrder"), [&](const FakeProcessingService::Request&) {
        if (GetParam() == DbEngine::PostgreSQL)
            other = std::make_unique<CommitWhenWaitedOn>(database(), theirs);
        else
            for (const SqlStatement& st : theirs)
                EXPECT_TRUE(other_->exec(st));
        return reply;
    });
    prompter_.said.clear();
    screen.lvOrders()->topLevelItem(0)->setSelected(true);
    screen.cmdImportSelected_Click();
    if (other) {
        EXPECT_EQ(other->join(), QString());
    }
    EXPECT_EQ(
        Count(QStringLiteral("TWKOrders"), QStringLiteral("\"OrderID\" = 1010 AND \"CustomerID\" = ?"), {kAnn}), 1)
        << Said().toStdString();
    EXPECT_EQ(Count(QStringLiteral("TWKCustomers")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"FirstName\" FROM \"TWKCustomers\"")).toString(), "Annie");
    EXPECT_TRUE(fake.retrievedOrders().contains(QStringLiteral("1010")));
    for (const QString& said : prompter_.said)
        EXPECT_FALSE(said.startsWith(QStringLiteral("error")) || said.contains(QStringLiteral("Failed")))
            << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportOrdersRace, TestEngines(), TestEngineName);

} // namespace

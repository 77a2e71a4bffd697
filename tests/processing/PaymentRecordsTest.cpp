/*
 * Stores payment rows directly in the database, then searches them and saves a comment on one. The
 * searches check row order, the row limit, wildcards, whole-day dates and card masking. The
 * comment test reads a payment, saves through PaymentEdit and selects the raw columns again,
 * because the record as read is formatted differently from the stored row.
 */
#include "app/Clock.h"
#include "data/DataFixture.h"
#include "processing/PaymentEdit.h"
#include "processing/PaymentSearch.h"

namespace {

class PaymentRecords : public DataTest
{
protected:
    // A payment row as the prepayment import could have left it, card number and all.
    void StorePayment(int orderID, const QString& customer, const QString& recvDate,
        const QString& card = QStringLiteral("XXXXXXXXXXXX1111"))
    {
        // Plain SQL bypasses the record code, so a row can hold a full card number. The amount has
        // one decimal, which lets a later test tell the stored 12.5 from the displayed 12.50.
        ASSERT_TRUE(
            db().exec({QStringLiteral("INSERT INTO \"TWKPayments\" (\"OrderID\", \"CustomerID\", \"FirstName\", "
                                      "\"CCNum\", \"RecvDate\", \"Amount\", \"WhoStamp\", \"DateStamp\") "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {orderID, customer, QStringLiteral("Ann"), card, recvDate, QStringLiteral("12.5"),
                    QStringLiteral("IMPORT"), QStringLiteral("2012-03-05 09:00:00")}}));
    }
    QStringList Found(const QList<std::pair<QString, QString>>& boxes)
    {
        return SearchKeys<PaymentSearch>(boxes, &cTWKPayments::OrderID);
    }
};

TEST_P(PaymentRecords, SearchListsNewestFiftyAndMatchesBoxesAndTheDay)
{
    // Odd numbers fall on March 5 at differing minutes and even ones on March 6, so date order and
    // number order disagree.
    for (int id = 1; id <= 60; ++id)
        StorePayment(id, id == 7 ? QStringLiteral("50%_off") : QStringLiteral("ann"),
            id % 2 ? QStringLiteral("2012-03-05 10:%1:00").arg(id % 60, 2, 10, QLatin1Char('0'))
                   : QStringLiteral("2012-03-06 08:00:00"));

    const QStringList all = Found({});
    ASSERT_EQ(all.size(), PaymentSearch::kMaxRows);
    EXPECT_EQ(all.first(), QStringLiteral("60"));
    // Sixty rows cut to fifty end at 11, which shows that newest means the highest order number.
    // Sorting by date would end at 21.
    EXPECT_EQ(all.last(), QStringLiteral("11"));

    // The star is the wildcard: 1* finds 1 and 10 to 19.
    EXPECT_EQ(
        Found({{"OrderID", "1*"}}), QStringList({"19", "18", "17", "16", "15", "14", "13", "12", "11", "10", "1"}));
    EXPECT_EQ(Found({{"CustomerID", "50%_off"}}), QStringList {"7"});
    // Percent and underscore are matched literally, and without a star the whole value must match.
    // Passed to LIKE unescaped, 50% would have found customer 7.
    EXPECT_EQ(Found({{"CustomerID", "50%"}}), QStringList());
    // A date without a time covers the whole day, and boxes combine, so both must match.
    const QStringList day = Found({{"RecvDate", "3/5/2012"}, {"OrderID", "*9"}});
    EXPECT_EQ(day, QStringList({"59", "49", "39", "29", "19", "9"}));
    EXPECT_EQ(Found({{"RecvDate", "2012-03-06"}, {"OrderID", "2*"}}), QStringList({"28", "26", "24", "22", "20", "2"}));

    PaymentSearch bad;
    EXPECT_FALSE(bad.add(QStringLiteral("RecvDate"), QStringLiteral("5/32/2012")));
    EXPECT_FALSE(bad.add(QStringLiteral("RecvDate"), QStringLiteral("yesterday")));
}

TEST_P(PaymentRecords, CardNumbersLeaveTheSearchMasked)
{
    StorePayment(1, QStringLiteral("ann"), QStringLiteral("2012-03-05 10:00:00"), QStringLiteral("4111111111111111"));
    PaymentSearch search;
    auto rows = search.Run(db());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().CCNum, QStringLiteral("XXXXXXXXXXXX1111"));
}

TEST_P(PaymentRecords, SavingACommentWritesOnlyTheCommentAndStamps)
{
    StorePayment(5, QStringLiteral("ann"), QStringLiteral("2012-03-05 10:00:00"));
    auto current = twk().GetTWKPayment(QStringLiteral("5"));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->Amount, QStringLiteral("12.50"));
    EXPECT_EQ(PaymentEdit::Problems(*current), QStringList());
    cTWKPayments blank;
    EXPECT_EQ(PaymentEdit::Problems(blank), QStringList({"-OrderID is required.", "-CustomeID is required."}));

    ASSERT_TRUE(PaymentEdit::SaveComment(*current, QStringLiteral("card declined once; paid by phone"), twk()));
    auto q
        = db().select({QStringLiteral("SELECT \"InternalComment\", \"Amount\", \"CCNum\", \"WhoStamp\", \"DateStamp\" "
                                      "FROM \"TWKPayments\" WHERE \"OrderID\" = ?"),
            {5}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), QStringLiteral("card declined once; paid by phone"));
    // The record holds 12.50 after reading, so saving the whole record would change this column.
    EXPECT_EQ(q->value(1).toString(), QStringLiteral("12.5")) << "the shown amount is not written back";
    EXPECT_EQ(q->value(2).toString(), QStringLiteral("XXXXXXXXXXXX1111"));
    // The import's user and time are replaced by those of the person saving.
    EXPECT_EQ(q->value(3).toString(), QStringLiteral("TESTER"));
    EXPECT_EQ(q->value(4).toString(), Clock::stamp());
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentRecords, TestEngines(), TestEngineName);

} // namespace

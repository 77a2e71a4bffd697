/*
 * Checks, on each engine from TestEngines(), how BTINOrderRecords counts a company's recipients,
 * records an order the service has accepted and lists the orders of a company. The fixture
 * supplies the database, the recipients of PAYER1 and a prompter that keeps the messages. An
 * accepted order is spread over Orders, OrderReceipts and a pending result row, so the tests look
 * at all of them after a success and after a failure.
 */
#include "service/BTINOrderRecords.h"

#include "BTINFixture.h"

namespace {

using BTINOrderRecordsTest = BTINTest;

// Confirmation number and authorisation are fixed, so a test that reads them back from the tables
// knows what to expect.
OrderReply Reply(const QString& orderID, const QString& price)
{
    OrderReply r;
    r.OrderID = orderID;
    r.Price = price;
    r.ConfNumber = QStringLiteral("CONF9");
    r.AuthStatus = QStringLiteral("APPROVED");
    r.AuthCode = QStringLiteral("A1");
    return r;
}

TEST_P(BTINOrderRecordsTest, CountsEveryRecipientButTheCorrectionCopies)
{
    EXPECT_EQ(BTINOrderRecords::LoadRecipientCount(QStringLiteral("PAYER1")), 3);
    EXPECT_EQ(BTINOrderRecords::LoadRecipientCount(QStringLiteral("OTHER")), 0);
    // A corrected record itself counts.
    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"CorrectedReturn\" = 'B-G' WHERE \"Seq\" = 13"), {}}));
    // Still 3 although Seq 13 now has a CorrectedReturn: a count that skipped every row with that
    // column filled would give 2.
    EXPECT_EQ(BTINOrderRecords::LoadRecipientCount(QStringLiteral("PAYER1")), 3);
}

TEST_P(BTINOrderRecordsTest, AnAcceptedOrderLeavesItsReceiptAndAPendingResultRow)
{
    twk().Registration.FirstName = QStringLiteral("Pat");
    twk().Registration.City = QStringLiteral("Springfield");
    const std::optional<cTWKBTINResults> row = BTINOrderRecords::RecordAcceptedOrder(
        QStringLiteral("PAYER1"), 3, Reply(QStringLiteral("1000"), QStringLiteral("12.50")));
    ASSERT_TRUE(row) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(row->Status, QStringLiteral("P"));
    EXPECT_EQ(row->NumRecips, QStringLiteral("3"));

    // The join yields a row only if the order and its receipt were both written under the same
    // number.
    auto q = db().select({QStringLiteral("SELECT O.\"OrderType\", O.\"FormID\", O.\"Price\", O.\"TTLPrice\", "
                                         "O.\"ConfNumber\", O.\"ContactFirstName\", R.\"CardNumber\", R.\"Price\", "
                                         "R.\"AuthStatus\" FROM \"Orders\" O JOIN \"OrderReceipts\" R ON "
                                         "R.\"OrderID\" = O.\"OrderID\" WHERE O.\"CompanyID\" = 'PAYER1'"),
        {}});
    ASSERT_TRUE(q && q->next());
    QStringList values;
    for (int i = 0; i < 9; ++i)
        values << q->value(i).toString();
    // The "12.50" of the reply is stored negated in both tables, and reads back as -12.5 because
    // it is held as a number.
    EXPECT_EQ(
        values, (QStringList {"OS", "OS", "-12.5", "-12.5", "CONF9", "Pat", "XXXXXXXXXXXX N/A", "-12.5", "APPROVED"}));
    EXPECT_FALSE(q->next());
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("P"));
    // A pending row has no receive date yet; storing the result fills it in.
    EXPECT_EQ(OrderValue(1000, "RecvDate"), QString());
    EXPECT_EQ(OrderValue(1000, "TransDate"), QStringLiteral("2013-01-15 10:30:00"));
}

TEST_P(BTINOrderRecordsTest, AnOrderThatCannotBeRecordedLeavesNothingAndNamesItsNumber)
{
    // A result row of that number exists already: the second write of the pair fails.
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("R"));
    EXPECT_FALSE(BTINOrderRecords::RecordAcceptedOrder(
        QStringLiteral("PAYER1"), 3, Reply(QStringLiteral("1000"), QStringLiteral("25"))));
    // The order and its receipt must go when the result row fails, otherwise an order without a
    // result row would remain.
    EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
    EXPECT_EQ(Count(QStringLiteral("OrderReceipts")), 0);
    // The row that was there before keeps its "R"; recording must not overwrite it with a pending
    // one.
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("R"));
    ASSERT_FALSE(prompter_.texts().isEmpty());
    // The service has already accepted the order by now, so this message is where the user learns
    // its number.
    EXPECT_TRUE(prompter_.texts().constLast().contains(QStringLiteral("Your Order number is '1000'")));
}

TEST_P(BTINOrderRecordsTest, ListsOnlyTheCompanysOrdersByNumber)
{
    // Added out of order, and with 999 against 1002: sorted as text, "1002" would come first,
    // sorted as numbers 999 does.
    AddOrder(QStringLiteral("PAYER1"), 1002, QStringLiteral("P"));
    AddOrder(QStringLiteral("OTHER"), 1001, QStringLiteral("P"));
    AddOrder(QStringLiteral("PAYER1"), 999, QStringLiteral("R"));
    const auto orders = BTINOrderRecords::ListOrders(QStringLiteral("PAYER1"));
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->size(), 2);
    EXPECT_EQ(orders->at(0).OrderID, QStringLiteral("999"));
    EXPECT_EQ(orders->at(1).OrderID, QStringLiteral("1002"));
}

INSTANTIATE_TEST_SUITE_P(Engines, BTINOrderRecordsTest, TestEngines(), TestEngineName);

} // namespace

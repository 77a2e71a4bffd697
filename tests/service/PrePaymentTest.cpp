/*
 * Follows a card prepayment from the filled boxes to the stored receipt. BuildPayment turns the
 * entry into an order with one receipt, RequestBody writes that order as XML, Accept applies the
 * service's reply and Record stores the result. The sequence matters: Accept supplies the order
 * number that the rows are stored under and clears the card's security code, so a request that
 * carries the code has to be built before it. The later tests read the rows back through SQL and
 * through OrderReceiptList.
 */
#include "service/PrePayment.h"

#include "data/DataFixture.h"
#include "service/OrderReceiptList.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kCard = QStringLiteral("4111111111111111");
const QString kCvv = QStringLiteral("987");

PaymentEntry Entry(const QString& amount)
{
    PaymentEntry e;
    e.cardType = QStringLiteral("Visa");
    // The ampersand and the angle brackets make the request escape its text. The card ZIP code
    // 97399 differs from the contact's 97301, so finding it in the request would show that the
    // card's own was sent.
    e.boxes = {{"ContactFirstName", "Ann & Co"}, {"ContactLastName", "Lee"}, {"ContactAddress1", "1 <Main> St"},
        {"ContactCity", "Salem"}, {"ContactState", "OR"}, {"ContactZipCode", "97301"}, {"CardNumber", kCard},
        {"CardExp", "1214"}, {"TTLPrice", amount}, {"CardZip", "97399"}, {"CardCVV", kCvv}};
    return e;
}

class PrePaymentRecords : public DataTest
{
protected:
    // Google Test makes a new fixture object for each test, so a test may change this order
    // through Accept without touching the others. User and time are passed in as fixed texts.
    cOrder payment = PrePayment::BuildPayment(
        Entry(QStringLiteral("25")), QStringLiteral("TESTER"), QStringLiteral("2012-12-15 10:30:00"));
};

} // namespace

TEST_P(PrePaymentRecords, ThePaymentCarriesTheAmountInDollarsAndTheCardOnlyInTheRequest)
{
    EXPECT_EQ(payment.CompanyID, "GLOBAL");
    // Three codes joined into one text: OrderType, FormID and BatchID are each PP.
    EXPECT_EQ(payment.OrderType + payment.FormID + payment.BatchID, "PPPPPP");
    // The amount typed as 25 gets two decimals and stays positive, in the order and in its receipt
    // alike.
    EXPECT_EQ(payment.Price, "25.00");
    EXPECT_EQ(payment.TTLPrice, "25.00");
    ASSERT_EQ(payment.Receipts.size(), 1);
    EXPECT_EQ(payment.Receipts[0].Price, "25.00");
    EXPECT_EQ(payment.Receipts[0].TTLPrice, "25.00");

    const QString body = PrePayment::RequestBody(payment);
    // The order number is still empty here because it comes with the service's reply.
    EXPECT_TRUE(body.startsWith("<PrePayment><OrderID></OrderID>")) << body.toStdString();
    EXPECT_TRUE(body.endsWith("</PrePayment>"));
    EXPECT_TRUE(body.contains("<CardCVV>987</CardCVV>"));
    EXPECT_TRUE(body.contains("<CardNumber>4111111111111111</CardNumber>"));
    EXPECT_TRUE(body.contains("<ContactFirstName>Ann &amp; Co</ContactFirstName>"));
    EXPECT_TRUE(body.contains("1 &lt;Main&gt; St"));
    // The card ZIP code is checked, never sent.
    EXPECT_FALSE(body.contains("97399"));
}

// The service decides whether the card is charged: every reply with an order number makes a
// receipt with the status as it came, and a status other than "APPROVED" is told with the order.
// A reply that cannot make a receipt is refused, and nothing says the card was not charged.
TEST_P(PrePaymentRecords, EveryReplyWithAnOrderNumberIsAcceptedWithItsStatus)
{
    struct Case
    {
        PrePayment::Reply reply;
        bool accepted;
        const char* says;
    };
    // A reply is given as status, authorization code, order number and confirmation number. Blanks
    // around the number are dropped, so " 1001 " is stored as 1001. Markup in the status or the
    // confirmation makes the whole reply unusable, even with the good number 1001. The message of
    // a refusal repeats a plain status such as DECLINED, but leaves out one that holds markup.
    const Case cases[] = {
        {{"", "", "", ""}, false, "could not be read (no valid order number). No receipt"},
        {{"DECLINED", "", "", ""}, false, "(no valid order number, authorization status DECLINED)"},
        {{"<b>NO</b>", "", "1001", "C1"}, false, "(no valid order number). No receipt"},
        {{"APPROVED", "A1", "../1001", "C1"}, false, "no valid order number"},
        {{"APPROVED", "A1", "1001", "C1<script>"}, false, "no valid order number"},
        {{"approved", "A1", " 1001 ", "C1"}, true, "Payment Submission Complete!"},
        {{"DECLINED", "", "1001", "C1"}, true,
            "Payment Submission Complete!\r\n\r\nThe service's authorization status is \"DECLINED\" for this payment "
            "(order 1001, confirmation C1)"},
        {{"", "A1", "1001", "C1"}, true, "The service gave no authorization status for this payment (order 1001"},
    };
    for (const Case& c : cases) {
        // Accept changes the order it is given, so each case works on a copy of the untouched
        // payment.
        cOrder p = payment;
        QString message;
        EXPECT_EQ(PrePayment::Accept(p, c.reply, &message), c.accepted) << c.says;
        if (!c.accepted) {
            EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.toStdString();
            EXPECT_FALSE(message.contains(QLatin1String("not approved"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QLatin1String("contact support"))) << message.toStdString();
            // A refused reply leaves the order without a number and the security code in place.
            EXPECT_EQ(p.OrderID, QString());
            EXPECT_EQ(p.Receipts[0].CardCVV, kCvv);
        } else {
            // For an accepted reply the text comes from CompletedMessage, which works from the
            // order alone, so Accept must have put the status and both numbers into it.
            EXPECT_TRUE(PrePayment::CompletedMessage(p).contains(QLatin1String(c.says)))
                << PrePayment::CompletedMessage(p).toStdString();
            EXPECT_EQ(p.OrderID, "1001");
            EXPECT_EQ(p.ConfNumber, "C1");
            EXPECT_EQ(p.Receipts[0].OrderID, "1001");
            EXPECT_EQ(p.Receipts[0].OrderSeq, "0");
            EXPECT_EQ(p.Receipts[0].Seq, "0");
            EXPECT_EQ(p.Receipts[0].AuthStatus, c.reply.AuthStatus);
            EXPECT_EQ(p.Receipts[0].AuthCode, c.reply.AuthCode);
            // The security code is gone as soon as the reply is accepted, before Record can store
            // the receipt.
            EXPECT_EQ(p.Receipts[0].CardCVV, QString());
        }
    }
}

TEST_P(PrePaymentRecords, TheReceiptIsStoredWithTheCardMaskedAndListedAsAPayment)
{
    QString message;
    ASSERT_TRUE(PrePayment::Accept(payment, {"APPROVED", "A1", "1001", "C1"}, &message));
    ASSERT_TRUE(PrePayment::Record(payment, &message)) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(Count("Orders", "\"OrderID\" = 1001 AND \"CompanyID\" = 'GLOBAL' AND \"TTLPrice\" = '25.00'"), 1);
    // Twelve X replace all but the last four digits of the sixteen.
    EXPECT_EQ(
        Value("SELECT \"CardNumber\" FROM \"OrderReceipts\" WHERE \"OrderID\" = 1001").toString(), "XXXXXXXXXXXX1111");
    EXPECT_EQ(Value("SELECT \"Price\" FROM \"OrderReceipts\" WHERE \"OrderID\" = 1001").toString(), "25.00");

    // An order of the wizard beside it: every order on the receipts screen, only payments here.
    ASSERT_TRUE(
        db().exec({QStringLiteral("INSERT INTO \"Orders\" (\"OrderID\", \"OrderSeq\", \"CompanyID\", \"FormID\", "
                                  "\"BatchID\", \"OrderType\", \"OrderDate\", \"TTLPrice\") "
                                  "VALUES (900, 0, 'ACME', 'OS', 'OS', 'OS', '2012-11-01 09:00:00', '-40.00')"),
            {}}));
    // Loads the list in one scope and gives each row as order number and price cell. announced
    // starts at -1, so a count callback that is never called fails the comparison even for an
    // empty list. Otherwise the announced count must equal the number of rows delivered.
    const auto ids = [this](OrderReceiptList::Scope scope) {
        QStringList out;
        int announced = -1;
        DbError error;
        EXPECT_TRUE(OrderReceiptList::Load(
            db(), scope, [&](int n) { announced = n; },
            [&](const OrderReceiptList::Row& r, int) {
                out << r.OrderID + "/" + OrderReceiptList::PriceCell(scope, r);
            },
            &error));
        EXPECT_EQ(announced, out.size());
        return out;
    };
    // AllOrders shows the price as stored, so the wizard's order keeps its -40.00. Payments leaves
    // that order out and shows 25.00 as $25.00.
    EXPECT_EQ(ids(OrderReceiptList::Scope::AllOrders), (QStringList {"900/-40.00", "1001/25.00"}));
    EXPECT_EQ(ids(OrderReceiptList::Scope::Payments), (QStringList {"1001/$25.00"}));
}

TEST_P(PrePaymentRecords, AFailedWriteLeavesNothingAndNamesTheServiceOrder)
{
    QString message;
    ASSERT_TRUE(PrePayment::Accept(payment, {"APPROVED", "A1", "1001", "C1"}, &message));
    ASSERT_TRUE(PrePayment::Record(payment, &message));
    // The same order number again: the key is taken.
    cOrder again = payment;
    EXPECT_FALSE(PrePayment::Record(again, &message));
    // The service knows this payment although no row was written, so the message has to give both
    // numbers by which it can be found.
    EXPECT_TRUE(message.contains("order 1001, confirmation C1")) << message.toStdString();
    // The rows of the first Record must outlast the failed second one.
    EXPECT_EQ(Count("Orders"), 1);
    EXPECT_EQ(Count("OrderReceipts"), 1);
}

TEST_P(PrePaymentRecords, TheReceiptRowsOfOneListedOrder)
{
    QString message;
    ASSERT_TRUE(PrePayment::Accept(payment, {"APPROVED", "A1", "1001", "C1"}, &message));
    ASSERT_TRUE(PrePayment::Record(payment, &message));
    ASSERT_TRUE(
        db().exec({QStringLiteral("INSERT INTO \"Orders\" (\"OrderID\", \"OrderSeq\", \"CompanyID\", \"FormID\", "
                                  "\"BatchID\", \"OrderType\") VALUES (900, 0, 'ACME', 'OS', 'OS', 'OS')"),
            {}}));

    // The five texts together pick out one order, so order 900 in the same table must not turn up
    // as a second row.
    auto q = db().select(OrderReceiptList::ReceiptStatement({"1001", "0", "GLOBAL", "PP", "PP"}));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->record().value("CardNumber").toString(), "XXXXXXXXXXXX1111");
    EXPECT_EQ(q->record().value("ContactFirstName").toString(), "Ann & Co");
    EXPECT_EQ(q->record().value("ConfNumber").toString(), "C1");
    EXPECT_FALSE(q->next());

    // An order without a receipt line still gives its row, with the receipt's fields NULL; a key
    // text cannot widen the query.
    q = db().select(OrderReceiptList::ReceiptStatement({"900", "0", "ACME", "OS", "OS"}));
    ASSERT_TRUE(q && q->next());
    EXPECT_TRUE(q->record().value("CardNumber").isNull());
    EXPECT_EQ(q->record().value("OrderType").toString(), "OS");
    q = db().select(OrderReceiptList::ReceiptStatement({"900", "0", "ACME' OR '1'='1", "OS", "OS"}));
    // The statement has to run without an error and find nothing, which shows that the quote marks
    // were compared as part of the company name.
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->next());
}

// Runs each test above once per engine, so masking, rollback and the join for missing receipts are
// checked on all of them.
INSTANTIATE_TEST_SUITE_P(Engines, PrePaymentRecords, TestEngines(), TestEngineName);

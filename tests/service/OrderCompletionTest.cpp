/*
 * Feeds hand-made service replies to OrderUpload::Complete and checks what it leaves in Orders and
 * OrderReceipts and which texts the prompter was given. The fixture stores the payer company and
 * the contact person, then each test alters a good reply or the database before the call. Rows are
 * read back with plain SQL, so the stored text is compared and not an object in memory. The sign
 * and rounding of the stored price have a test of their own that uses no fixture.
 */
#include "service/OrderUpload.h"
#include "xml/DocumentFixture.h"

namespace {

// Google Test builds the fixture, and upload with it, before SetUp runs, so upload exists before
// the company and the contact do. The tests still expect Ada and 62701 in the order row, which
// means Complete has to read the contact when it is called.
class OrderCompletion : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        AddCompany(Company(QStringLiteral("PAYER1")));
        cRegistration& contact = twk().Registration;
        contact.FirstName = QStringLiteral("Ada");
        contact.LastName = QStringLiteral("Byron");
        contact.Address1 = QStringLiteral("1 Main St");
        contact.City = QStringLiteral("Springfield");
        contact.State = QStringLiteral("IL");
        contact.ZipCode = QStringLiteral("62701");
    }

    // A reply that Complete takes without complaint. Tests that need a bad one spoil a single
    // field of it, so a refusal can be traced to that field.
    static OrderReply Accepted(const QString& orderID = QStringLiteral("1234"))
    {
        OrderReply reply;
        reply.AuthStatus = QStringLiteral("APPROVED");
        reply.AuthCode = QStringLiteral("A1B2");
        reply.OrderID = orderID;
        reply.ConfNumber = QStringLiteral("CONF-77");
        reply.Price = QStringLiteral("25");
        return reply;
    }

    // These arguments come back in the closing message: the flags as "Print and Mail: Y" and "1220
    // Format:N", the text 3 as the recipient count.
    OrderUpload upload {QStringLiteral("PAYER1"), {true, false}, QStringLiteral("3")};
};

TEST(OrderCharge, PriceBecomesANegativeAmountWithoutTrailingZeros)
{
    // The price is rounded to two places, negated and stripped of trailing zeros: 0.005 becomes
    // 0.01 and then -0.01, 12.50 becomes -12.5. Zero and an empty text both give 0 without a minus
    // sign, and a negative price turns positive.
    const std::pair<const char*, const char*> cases[] = {{"25", "-25"}, {"25.00", "-25"}, {"12.50", "-12.5"},
        {"12.5", "-12.5"}, {"0.005", "-0.01"}, {"0", "0"}, {"", "0"}, {"1234.56", "-1234.56"}, {"-3.10", "3.1"}};
    for (const auto& [price, stored] : cases)
        EXPECT_EQ(OrderUpload::NegatedAmount(QLatin1String(price)), QLatin1String(stored)) << price;
}

TEST_P(OrderCompletion, AcceptedOrderIsRecordedWithItsReceiptAndNamedToTheFiler)
{
    ASSERT_TRUE(upload.Complete(Accepted()));

    // The expected list below follows the column order of this SELECT, so a column added here
    // needs a value there and a higher loop bound.
    auto q = db().select({QStringLiteral("SELECT \"OrderID\", \"OrderSeq\", \"CompanyID\", \"OrderType\", \"FormID\", "
                                         "\"BatchID\", \"OrderDate\", \"ConfNumber\", \"RecipientCount\", "
                                         "\"ContactFirstName\", \"ContactZipCode\", \"Tax\", \"Price\", \"TTLPrice\", "
                                         "\"WhoStamp\" FROM \"Orders\""),
        {}});
    ASSERT_TRUE(q && q->next());
    QStringList order;
    for (int c = 0; c < 15; ++c)
        order << q->value(c).toString();
    // The reply's price of 25 is stored as -25 in both Price and TTLPrice, with a tax of 0.00.
    EXPECT_EQ(order,
        QStringList({"1234", "0", "PAYER1", "OS", "OS", "OS", "2013-01-15 10:30:00", "CONF-77", "3", "Ada", "62701",
            "0.00", "-25", "-25", "TESTER"}));
    EXPECT_FALSE(q->next());

    auto r = db().select({QStringLiteral("SELECT \"OrderID\", \"OrderSeq\", \"Seq\", \"CardType\", \"CardNumber\", "
                                         "\"CardExp\", \"AuthStatus\", \"AuthCode\", \"Price\", \"TTLPrice\" "
                                         "FROM \"OrderReceipts\""),
        {}});
    ASSERT_TRUE(r && r->next());
    QStringList receipt;
    for (int c = 0; c < 10; ++c)
        receipt << r->value(c).toString();
    // The receipt repeats the order's key, 1234 and 0, and has 0 as its own Seq. The card columns
    // hold N/A, the number behind the mask of twelve X.
    EXPECT_EQ(
        receipt, QStringList({"1234", "0", "0", "N/A", "XXXXXXXXXXXX N/A", "N/A", "APPROVED", "A1B2", "-25", "-25"}));

    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_EQ(prompter_.said[0],
        "info||Your order has been transmitted to Tarnwick for processing. You Order number is ' 1234' and we "
        "transmitted '3' recipients for processing. Your e-file data will be transmitted to the IRS prior to the IRS "
        "deadline, and if elected mailed to your recipients by the IRS deadline. You can review a receipt for this "
        "order by visiting the Generate Receipts screen at any time for additional details. \r\n\r\n"
        "Recipients Transmitted: 3\r\nPrint and Mail: Y\r\nReceive a COPY of your data in IRS 1220 Format:N");
}

TEST_P(OrderCompletion, DuplicateIsToldAndRecordedOnce)
{
    OrderReply reply = Accepted();
    // The flag is trimmed and read without regard to case, so " y " marks a duplicate.
    reply.Duplicate = QStringLiteral(" y ");
    ASSERT_TRUE(upload.Complete(reply));
    // The order is already stored by now; the call still returns true and adds no row.
    ASSERT_TRUE(upload.Complete(reply));
    EXPECT_EQ(Count(QStringLiteral("Orders")), 1);
    EXPECT_EQ(Count(QStringLiteral("OrderReceipts")), 1);
    // Two messages per call make 4. The duplicate error comes first, the usual text about the
    // transmitted order after it.
    ASSERT_EQ(prompter_.said.size(), 4);
    EXPECT_EQ(prompter_.said[0], "error||" + OrderUpload::DuplicateMessage());
    EXPECT_TRUE(prompter_.said[0].endsWith("please contact Tarnwick at support@tarnwick.example."));
    EXPECT_TRUE(prompter_.said[1].startsWith("info||Your order has been transmitted"));
}

// A reply whose values cannot be kept writes nothing: no order number to store, a price that is no
// amount, or text that would break a receipt line.
TEST_P(OrderCompletion, UnusableReplyWritesNothing)
{
    // An order number must be digits of limited length: 12a, a path and the eleven digits of
    // 12345678901 are all refused.
    const std::pair<const char*, std::function<void(OrderReply&)>> cases[] = {
        {"no order number", [](OrderReply& r) { r.OrderID.clear(); }},
        {"order number with letters", [](OrderReply& r) { r.OrderID = QStringLiteral("12a"); }},
        {"order number as a path", [](OrderReply& r) { r.OrderID = QStringLiteral("../../etc"); }},
        {"order number past the column", [](OrderReply& r) { r.OrderID = QStringLiteral("12345678901"); }},
        {"price that is no amount", [](OrderReply& r) { r.Price = QStringLiteral("25 USD"); }},
        {"confirmation over two lines", [](OrderReply& r) { r.ConfNumber = QStringLiteral("A\nB"); }},
        {"endless authorisation code", [](OrderReply& r) { r.AuthCode = QString(300, u'9'); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        // The prompter is shared by all cases, so it is emptied for the size check to count this
        // case alone. The tables are not emptied, so a row written by one case would fail the
        // later ones too.
        prompter_.said.clear();
        OrderReply reply = Accepted();
        spoil(reply);
        EXPECT_FALSE(upload.Complete(reply));
        ASSERT_EQ(prompter_.said.size(), 1);
        EXPECT_TRUE(prompter_.said[0].startsWith("error|UploadFile()|Transmit File Error: 0-The reply holds "))
            << prompter_.said[0].toStdString();
        EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
        EXPECT_EQ(Count(QStringLiteral("OrderReceipts")), 0);
    }
}

// The order and its receipt go in together: when the receipt cannot be written, the order row is
// gone too. The service holds the order, so the filer still gets its number.
TEST_P(OrderCompletion, FailedReceiptTakesTheOrderRowBackButTheNumberIsStillGiven)
{
    // Takes the key 1234, 0, 0 that the new receipt needs, so the receipt's insert collides while
    // no order row stands in the way.
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"OrderReceipts\" (\"OrderID\", \"OrderSeq\", \"Seq\") "
                                          "VALUES (1234, 0, 0)"),
        {}}));
    // Complete returns true although no order was stored, so a caller cannot take true as proof
    // that the rows exist.
    EXPECT_TRUE(upload.Complete(Accepted()));
    EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
    ASSERT_EQ(prompter_.said.size(), 2);
    EXPECT_TRUE(prompter_.said[0].startsWith("error|Insert()|")) << prompter_.said[0].toStdString();
    EXPECT_TRUE(prompter_.said[1].contains("You Order number is ' 1234'"));
}

// Each TEST_P above runs once per engine from TestEngines(), so the SQL written here has to be
// valid on all of them.
INSTANTIATE_TEST_SUITE_P(Engines, OrderCompletion, TestEngines(), TestEngineName);

} // namespace

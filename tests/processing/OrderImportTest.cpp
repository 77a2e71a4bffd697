/*
 * Imports pending orders from a fake processing service into the database, then checks the stored
 * rows, the messages shown and the calls the service received. A test serves an order, keeps the
 * reply bytes the fixture returns, imports the order by number, type, listed price and recipient
 * count, and reads the tables back. The steps run as fetch, decrypt, store, commit and then mark
 * as retrieved. A failure before the commit must therefore leave the tables and the mark
 * untouched, while a failed mark leaves a stored order that needs just the mark. The login
 * password and the processing key row come from the fixture, and decryption depends on both.
 */
#include "processing/OrderImport.h"

#include "OrderIntakeFixture.h"
#include "support/HeardCommits.h"

namespace {

const QString kAnn = QStringLiteral("ann@example.com");

class OrderImport : public OrderIntakeTest
{
protected:
    // Table and column names cannot be bound as SQL parameters, so they are put into the text,
    // column first and table second, the reverse of this method's own argument order. The order
    // number is bound as an integer.
    QString Column(const QString& table, const QString& column, const QString& orderID)
    {
        return Value(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"OrderID\" = ?").arg(column, table),
            {orderID.toLongLong()})
            .toString();
    }
    // Returns raw bytes rather than text, so a test can compare the stored document with the
    // served reply without any conversion hiding a difference.
    QByteArray StoredDocument(const QString& orderID)
    {
        return Value(
            QStringLiteral("SELECT \"XMLSourceDoc\" FROM \"TWKXMLDocs\" WHERE \"OrderID\" = ?"), {orderID.toLongLong()})
            .toByteArray();
    }
    // Rows the processing side writes for an order, in all.
    int OrderRows()
    {
        // Company is filtered to ORDERP rows because the customer's own company, made while
        // building the order file, lives in the same table. Recipient rows are not part of this
        // sum, so tests that care about them count them separately.
        return Count(QStringLiteral("TWKOrders")) + Count(QStringLiteral("TWKXMLDocs"))
            + Count(QStringLiteral("TWKCustomers")) + Count(QStringLiteral("TWKOrderNotes"))
            + Count(QStringLiteral("TWKPayments"))
            + Count(QStringLiteral("Company"), QStringLiteral("\"RecordType\" = 'ORDERP'"));
    }
};

TEST_P(OrderImport, SoftwareOrderIsStoredWithItsCompanyCustomerAndDocumentThenMarkedOnce)
{
    // The tag block says 3.75 while the import below is handed the listed price 3.00, so the
    // stored TTLPrices shows which of the two was used. Building the file also leaves PAYER1 and
    // its three recipients in this same database.
    const QByteArray received = Serve(QStringLiteral("1000"), QStringLiteral("SOFTWARE"),
        Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.75")), SoftwareOrderFile());

    // Starts at a value no import can report, so the 3 checked later must have been written
    // through the pointer.
    int recipients = -1;
    // Created after the setup, which adds a company and recipients of its own, so that the kinds
    // compared below belong to the import.
    HeardCommits heard;
    ASSERT_TRUE(ImportPendingOrder(
        QStringLiteral("1000"), QStringLiteral("SOFTWARE"), QStringLiteral("3.00"), QStringLiteral("3"), &recipients))
        << Said().toStdString();
    EXPECT_EQ(recipients, 3);
    // The lists of what it wrote follow, as soon as the order is in.
    EXPECT_EQ(
        heard.takeAll(), DataKinds({DataKind::Orders, DataKind::Customers, DataKind::Companies, DataKind::Recipients}));

    // The imported company gets a key of its own, built from ORDERP, the order number, a dash and
    // the payer's ID. Order 1000 from PAYER1 thus cannot collide with the customer's PAYER1 row.
    const QString company = QStringLiteral("ORDERP1000-PAYER1");
    // This list and the expected one are matched by index, eleven entries in both. A column added
    // here needs its value at the same position there, or the loop reads past the shorter list.
    const QStringList columns {QStringLiteral("OrderType"), QStringLiteral("CompanyID"), QStringLiteral("CustomerID"),
        QStringLiteral("OrderStatus"), QStringLiteral("IRSTransState"), QStringLiteral("PrintMailState"),
        QStringLiteral("ReqPrintMail"), QStringLiteral("ReqSpecFile"), QStringLiteral("RecvDate"),
        QStringLiteral("TTLPrices"), QStringLiteral("Payed")};
    // The date is the tag block's DateStamp and the price is its 3.75, not the listed 3.00.
    const QStringList expected {QStringLiteral("SOFTWARE"), company, kAnn, QStringLiteral("P"), QStringLiteral("P"),
        QStringLiteral("P"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("2013-01-15 10:30:00"),
        QStringLiteral("3.75"), QStringLiteral("Y")};
    for (qsizetype i = 0; i < columns.size(); ++i)
        EXPECT_EQ(Column(QStringLiteral("TWKOrders"), columns[i], QStringLiteral("1000")), expected[i])
            << columns[i].toStdString();
    // What is kept is the whole reply as received, tag block and still encrypted file together,
    // not the decrypted content.
    EXPECT_EQ(StoredDocument(QStringLiteral("1000")), received);
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"RecordType\" FROM \"Company\" WHERE \"CompanyID\" = ?"), {company}).toString(),
        QStringLiteral("ORDERP"));
    // The filter matters: the customer's own three recipients are still stored under PAYER1, so an
    // unfiltered count would be six.
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"CompanyID\" = ?"), {company}), 3);
    EXPECT_EQ(Count(QStringLiteral("TWKCustomers")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"TelephoneNumber\" FROM \"TWKCustomers\" WHERE \"CustomerID\" = ?"), {kAnn})
                  .toString(),
        QStringLiteral("2175550100"));
    EXPECT_EQ(fake.retrievedOrders(), QStringList {QStringLiteral("1000")});
    EXPECT_EQ(TmpEntries(), QStringList()) << "decrypted customer documents stay behind";

    // Listed again (its mark got lost on the way): marked again, nothing imported twice.
    ASSERT_TRUE(ImportPendingOrder(
        QStringLiteral("1000"), QStringLiteral("SOFTWARE"), QStringLiteral("3.00"), QStringLiteral("3")));
    // These counts cover both imports. The second one finds order 1000 already stored, skips the
    // fetch and goes straight to the mark, which gives one GetOrder and two SetPOrders.
    EXPECT_EQ(Requests(QStringLiteral("GetOrder")), 1);
    EXPECT_EQ(Requests(QStringLiteral("SetPOrders")), 2);
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"CompanyID\" = ?"), {company}), 3);
}

TEST_P(OrderImport, RecipientCountMismatchChangesNothing)
{
    Serve(QStringLiteral("1000"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        SoftwareOrderFile());
    const int before = OrderRows();

    // The listing claims 4 recipients while the file holds 3. That is found only after decrypting
    // and reading the file, so whatever was written by then has to be undone.
    EXPECT_FALSE(ImportSoftwareOrder(
        QStringLiteral("1000"), QStringLiteral("SOFTWARE"), QStringLiteral("3.00"), QStringLiteral("4")));
    EXPECT_TRUE(
        Said().contains(QStringLiteral("Last import count does not equal recipient count. 4!=3... Please try again")))
        << Said().toStdString();
    EXPECT_EQ(OrderRows(), before);
    // Three are PAYER1's from the setup. Imported recipients left behind would raise this to six.
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 3) << "only the customer's own recipients";
    // An order that was not stored must not be marked, otherwise the service would treat it as
    // retrieved and the operator could not try again.
    EXPECT_TRUE(fake.retrievedOrders().isEmpty());
    EXPECT_EQ(TmpEntries(), QStringList());
}

TEST_P(OrderImport, OrderIsCommittedBeforeTheMarkAndARetryOnlyMarksIt)
{
    Serve(QStringLiteral("1000"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        SoftwareOrderFile());
    bool refuse = true;
    // The handler holds refuse by reference, so flipping the variable further down changes the
    // reply without installing a second handler. The refusal carries a Status and no NumProcessed,
    // the acceptance a NumProcessed of 1.
    fake.setHandler(QStringLiteral("SetPOrders"), [&](const FakeProcessingService::Request&) {
        return refuse ? QByteArray("<TWKDoc><Result><Status>Busy</Status></Result></TWKDoc>")
                      : QByteArray("<TWKDoc><Result><NumProcessed>1</NumProcessed></Result></TWKDoc>");
    });

    HeardCommits heard;
    // False here does not mean that nothing was stored: it also covers an order that is committed
    // but not yet marked. Callers must not take it as a reason to remove rows.
    EXPECT_FALSE(ImportSoftwareOrder(
        QStringLiteral("1000"), QStringLiteral("SOFTWARE"), QStringLiteral("3.00"), QStringLiteral("3")));
    EXPECT_TRUE(Said().contains(QStringLiteral("Failed to mark order as retrieved. Please try again.")));
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1) << "the order must not be lost when the mark fails";
    EXPECT_TRUE(heard.takeAll().contains(DataKind::Orders)) << "what is committed is listed, marked or not";
    EXPECT_EQ(TmpEntries(), QStringList());

    refuse = false;
    EXPECT_TRUE(ImportSoftwareOrder(
        QStringLiteral("1000"), QStringLiteral("SOFTWARE"), QStringLiteral("3.00"), QStringLiteral("3")));
    // Still one fetch after two attempts, because the retry recognises the stored order and sends
    // just the mark.
    EXPECT_EQ(Requests(QStringLiteral("GetOrder")), 1);
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);
    EXPECT_EQ(Count(QStringLiteral("Company"), QStringLiteral("\"RecordType\" = 'ORDERP'")), 1);
}

// A mark whose reply cannot be read is told in the box of the pending orders' exchanges.
TEST_P(OrderImport, UnreadableMarkReplyIsToldUnderThePendingOrdersTitle)
{
    fake.setFault(FakeProcessingService::Fault::MalformedXml);
    EXPECT_FALSE(MarkOrderRetrieved(QStringLiteral("1000")));
    // An entry reads kind, title and text, separated by bars. Comparing the whole list also proves
    // that the failure is told once.
    EXPECT_EQ(prompter_.said,
        QStringList({"info|GetPendingOrders()|Transmit File Error: 50000-The source XML document "
                     "is not well-formed."}));
}

TEST_P(OrderImport, WrongProcessingKeyIsSaidAndChangesNothing)
{
    Serve(QStringLiteral("1000"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        SoftwareOrderFile());
    // The new row is still sealed under the correct login password, so it opens normally. What
    // fails is the key inside it, which does not fit the private key generated under
    // kProcessingKey.
    AssignKey(QStringLiteral("not the processing key"));
    const int before = OrderRows();

    EXPECT_FALSE(ImportPendingOrder(
        QStringLiteral("1000"), QStringLiteral("SOFTWARE"), QStringLiteral("3.00"), QStringLiteral("3")));
    EXPECT_TRUE(
        Said().contains(QStringLiteral("|Decrypt Error|")) && Said().contains(QStringLiteral("Check your password")))
        << Said().toStdString();
    // Two messages are expected: the decryption reports its own error first, and the import then
    // says which step failed.
    EXPECT_TRUE(Said().contains(QStringLiteral("Failed to Decrypt XML Order File. Please try again.")));
    EXPECT_EQ(OrderRows(), before);
    EXPECT_TRUE(fake.retrievedOrders().isEmpty());
    EXPECT_EQ(TmpEntries(), QStringList());
}

TEST_P(OrderImport, ExcelOrderIsStoredWithItsCardCommentAndFileName)
{
    // The cipher lives on this test's stack, which is why the fixture's TearDown sets the card
    // cipher back to null. A test that installs one relies on that reset.
    ReversingCipher cipher;
    twk().SetCardCipher(&cipher);
    // 14 characters plus 300 make 314, long enough to be cut in the order row and to show that the
    // note keeps the full text.
    const QString longComment = QStringLiteral("Rush, please. ") + QString(300, u'x');
    // The length 22 is given explicitly because the bytes contain a NUL, which would otherwise end
    // the array early. Change the literal and the length together.
    const QByteArray received = Serve(QStringLiteral("1001"), QStringLiteral("EXCEL"),
        Tags(kAnn, QStringLiteral("Ann O'Hara"), QStringLiteral("9.00")),
        ExcelOrderFile(QByteArray("PK\x03\x04 workbook bytes\0\r\n", 22),
            QStringLiteral("<OriginalFName>payees.xlsx</OriginalFName><CCNumber>4111111111111111</CCNumber>"
                           "<ExpDate>12/14</ExpDate><BillZipCode>62701</BillZipCode><FilePassword>s3cret</FilePassword>"
                           "<PrintMail>Y</PrintMail><Comments>")
                + longComment + QStringLiteral("</Comments>")));

    // An Excel order has no recipient count to compare, so a null string is passed. As with the
    // software order, the listed price differs from the one in the tag block.
    ASSERT_TRUE(ImportPendingOrder(QStringLiteral("1001"), QStringLiteral("EXCEL"), QStringLiteral("8.00"), QString()))
        << Said().toStdString();

    const std::optional<cTWKOrders> order = twk().GetTWKOrder(QStringLiteral("1001"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->OrderType, QStringLiteral("EXCEL"));
    EXPECT_EQ(order->CompanyID, QString());
    EXPECT_EQ(order->Payed, QStringLiteral("N"));
    EXPECT_EQ(order->ReqPrintMail, QStringLiteral("Y"));
    // The name is joined from the tag block's first and last names with the apostrophe dropped:
    // Ann O'Hara and Smith become Ann OHara Smith. The card number and file password come from the
    // decrypted inner document instead.
    EXPECT_EQ(order->CCName, QStringLiteral("Ann OHara Smith"));
    EXPECT_EQ(order->CCAddress1, QStringLiteral("1 Main St/Springfield/IL/62701"));
    EXPECT_EQ(order->CCNumber, QStringLiteral("4111111111111111"));
    EXPECT_EQ(order->FilePassword, QStringLiteral("s3cret"));
    EXPECT_EQ(order->TTLPrices, QStringLiteral("9.00"));
    // The comment is cut to 251 characters and three dots are added, 254 in total. The uncut text
    // survives in the order note checked next.
    EXPECT_EQ(order->InternalComment, longComment.left(251) + QStringLiteral("..."));
    EXPECT_EQ(Column(QStringLiteral("TWKOrderNotes"), QStringLiteral("Message0"), QStringLiteral("1001")),
        QStringLiteral("Customer Notes: ") + longComment);
    EXPECT_EQ(
        Column(QStringLiteral("TWKOrderNotes"), QStringLiteral("Seq"), QStringLiteral("1001")), QStringLiteral("1"));
    EXPECT_EQ(Column(QStringLiteral("TWKXMLDocs"), QStringLiteral("DocName"), QStringLiteral("1001")),
        QStringLiteral("payees.xlsx"));
    EXPECT_EQ(StoredDocument(QStringLiteral("1001")), received);
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"FirstName\" FROM \"TWKCustomers\" WHERE \"CustomerID\" = ?"), {kAnn}).toString(),
        QStringLiteral("Ann OHara"));
    EXPECT_EQ(fake.retrievedOrders(), QStringList {QStringLiteral("1001")});
    EXPECT_EQ(TmpEntries(), QStringList());
}

TEST_P(OrderImport, BulkTINOrderIsStoredWithoutACompany)
{
    AddCompany(Company(QStringLiteral("PAYER1")));
    AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 1);
    TransmittalFile file;
    ASSERT_TRUE(GenerateBTINOrderFile(QStringLiteral("PAYER1"), true, file)) << Said().toStdString();
    // The transmittal generator's own output serves as the customer's file, so generating and
    // importing are tested against each other.
    const QByteArray received = Serve(QStringLiteral("1005"), QStringLiteral("BTIN"),
        Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("0.10")), readTestFile(sXMLTransFolder + file.FileName));

    ASSERT_TRUE(ImportPendingOrder(QStringLiteral("1005"), QStringLiteral("BTIN"), QStringLiteral("0.10"), QString()))
        << Said().toStdString();
    const std::optional<cTWKOrders> order = twk().GetTWKOrder(QStringLiteral("1005"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->ReqBTIN, QStringLiteral("Y"));
    EXPECT_EQ(order->BTINState, QStringLiteral("P"));
    EXPECT_EQ(order->ReqPrintMail, QStringLiteral("N")) << "the tag block's PrintMail does not apply";
    EXPECT_EQ(order->Payed, QStringLiteral("N"));
    EXPECT_EQ(Count(QStringLiteral("Company"), QStringLiteral("\"RecordType\" = 'ORDERP'")), 0);
    // A note row is written even when the customer left no comment, and then holds just the
    // prefix.
    EXPECT_EQ(Column(QStringLiteral("TWKOrderNotes"), QStringLiteral("Message0"), QStringLiteral("1005")),
        QStringLiteral("Customer Notes: "));
    EXPECT_EQ(StoredDocument(QStringLiteral("1005")), received);
    EXPECT_EQ(fake.retrievedOrders(), QStringList {QStringLiteral("1005")});
    EXPECT_EQ(TmpEntries(), QStringList());
}

TEST_P(OrderImport, PrePaymentBecomesAPaymentRowWithItsCustomer)
{
    // A customer already known keeps what orders do not carry.
    cTWKCustomers known;
    known.CustomerID = kAnn;
    known.FirstName = QStringLiteral("Old");
    known.EMailAddress = kAnn;
    ASSERT_TRUE(twk().Insert(known, RecordKind::Customer, false));
    // A prepayment reply is plain XML with a Payment element. It has no tag block or encrypted
    // envelope, so nothing has to be decrypted.
    ServePrePay(QStringLiteral("1002"),
        QStringLiteral("<TWKDoc><Payment><CustomerID>ann@example.com</CustomerID><UserID>ann@example.com</UserID>"
                       "<FirstName>Ann</FirstName><CCFirstName>Ann</CCFirstName><CCLastName>O'Hara</CCLastName>"
                       "<CCNum>4111111111111111</CCNum><ExpDate>12/14</ExpDate><ResponseCode>1</ResponseCode>"
                       "<TransID>T-77</TransID><RecvDate>2013-01-15 10:30:00</RecvDate><Amount>50.00</Amount>"
                       "</Payment></TWKDoc>"));

    HeardCommits heard;
    ASSERT_TRUE(
        ImportPendingOrder(QStringLiteral("1002"), QStringLiteral("PREPAY"), QStringLiteral("50.00"), QString()))
        << Said().toStdString();
    EXPECT_EQ(heard.takeAll(), DataKinds({DataKind::Payments, DataKind::Customers}));
    const std::optional<cTWKPayments> payment = twk().GetTWKPayment(QStringLiteral("1002"));
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->CustomerID, kAnn);
    EXPECT_EQ(payment->LastName, QStringLiteral("OHara"));
    // The number is masked before it is stored: sixteen digits become twelve X and the last four.
    EXPECT_EQ(payment->CCNum, QStringLiteral("XXXXXXXXXXXX1111"));
    EXPECT_EQ(payment->Amount, QStringLiteral("50.00"));
    EXPECT_EQ(payment->TransID, QStringLiteral("T-77"));
    const std::optional<cTWKCustomers> customer = twk().GetTWKCustomer(kAnn);
    ASSERT_TRUE(customer);
    // The existing customer row is merged rather than replaced: Ann overwrites Old, while the mail
    // address, absent from the reply, stays.
    EXPECT_EQ(customer->FirstName, QStringLiteral("Ann"));
    EXPECT_EQ(customer->EMailAddress, kAnn);
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 0);
    EXPECT_EQ(fake.retrievedOrders(), QStringList {QStringLiteral("1002")});
}

TEST_P(OrderImport, ErrorReplyOrMissingKeyStoresNothing)
{
    // The reply carries an Amount beside the Error, so the test fails if the import reads values
    // without looking for an error first.
    ServePrePay(QStringLiteral("1003"),
        QStringLiteral("<TWKDoc><Error><Code>5001</Code><Text>No such order</Text></Error>"
                       "<Amount>50.00</Amount></TWKDoc>"));
    HeardCommits heard;
    EXPECT_FALSE(ImportPrePayOrder(QStringLiteral("1003"), QStringLiteral("PREPAY"), QString()));
    EXPECT_TRUE(Said().contains(QStringLiteral("No such order"))) << Said().toStdString();

    // The processing key is sealed under the login password, so clearing the password leaves no
    // way to open it. The import has to notice this before it contacts the service.
    sLoginPassword.clear();
    EXPECT_FALSE(
        ImportSoftwareOrder(QStringLiteral("1004"), QStringLiteral("SOFTWARE"), QString(), QStringLiteral("1")));
    EXPECT_TRUE(Said().contains(QStringLiteral("User authentication must be enabled to decrypt files!")));
    // The single request belongs to order 1003 above.
    EXPECT_EQ(Requests(QStringLiteral("GetOrder")), 1) << "no order is fetched without a key";
    EXPECT_EQ(OrderRows(), 0);
    EXPECT_TRUE(fake.retrievedOrders().isEmpty());
    EXPECT_TRUE(heard.take().empty()) << "no list is told of an order that is not in";
}

// Tests written with TEST_P run only through an instantiation, here once for each engine that
// TestEngines() yields.
INSTANTIATE_TEST_SUITE_P(Engines, OrderImport, TestEngines(), TestEngineName);

} // namespace

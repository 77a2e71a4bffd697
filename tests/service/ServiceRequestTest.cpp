/*
 * Sends each kind of request through ServiceCall to the fake service and compares what arrived
 * with what the table expects. A row gives the body as a caller builds it and as the service must
 * read it, and its Side decides what is wrapped around that body. The single parameterized test
 * first gives the fake the orders some actions ask for, then sends, then checks the form fields,
 * the document, its encoding and the attached file.
 */
#include "ServiceFixture.h"
#include "app/AnsiText.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"
#include "service/ServiceSettings.h"

using ServiceProtocol::Element;

namespace {

// Both customer kinds carry the Registration block before the body, and one of them also starts
// with an XML declaration. A Processing request holds the body alone inside TWKDoc.
enum class Side
{
    Customer,
    CustomerWithDeclaration,
    Processing
};

// withFile and replyAsFile must not both be set: SendForFile is given only the body, so the
// XMLFile field the test would then expect has no source.
struct ActionCase
{
    const char* name;
    QString action;
    QString body; // as the caller builds it
    // Written out as literal text and not built with Element, so that a mistake in the escaping
    // shows up as a difference.
    QString expectedBody; // as the service must read it
    Side side;
    bool withFile;
    bool replyAsFile;
};

// The extra text is appended as it stands, so it must already consist of finished elements. For
// example, Element("BTINOrder", "Y") gives
// <NumRecipients>3</NumRecipients><BTINOrder>Y</BTINOrder>.
QString orderBody(const QString& extra)
{
    return Element("NumRecipients", "3") + extra;
}

std::vector<ActionCase> actionCases()
{
    // An action may have several rows when its body varies, but the row names must differ because
    // they become test names. The PrePayment and SendEM rows cover escaping: & < > are replaced,
    // while apostrophes, quotes and line breaks arrive unchanged.
    return {
        {"CalcAmtDueOrder", "CalcAmtDue",
            "<Order>" + orderBody(Element("PrintMail", "Y") + Element("SecureFileDeliv", "N")) + "</Order>",
            "<Order><NumRecipients>3</NumRecipients><PrintMail>Y</PrintMail><SecureFileDeliv>N</SecureFileDeliv></"
            "Order>",
            Side::Customer, false, false},
        {"CalcAmtDueBulkTIN", "CalcAmtDue", "<Order>" + orderBody(Element("BTINOrder", "Y")) + "</Order>",
            "<Order><NumRecipients>3</NumRecipients><BTINOrder>Y</BTINOrder></Order>", Side::Customer, false, false},
        {"PriceQuote", "PriceQuote",
            "<Order>" + orderBody(Element("PrintMail", "N") + Element("BulkTIN", "Y") + Element("SecureFileDeliv", "N"))
                + "</Order>",
            "<Order><NumRecipients>3</NumRecipients><PrintMail>N</PrintMail><BulkTIN>Y</BulkTIN>"
            "<SecureFileDeliv>N</SecureFileDeliv></Order>",
            Side::Customer, false, false},
        {"PrePayment", "PrePayment",
            "<PrePayment>" + Element("ContactFirstName", "O'Neil & <Co>") + Element("TTLPrice", "25.00")
                + "</PrePayment>",
            "<PrePayment><ContactFirstName>O'Neil &amp; &lt;Co&gt;</ContactFirstName><TTLPrice>25.00</TTLPrice>"
            "</PrePayment>",
            Side::CustomerWithDeclaration, false, false},
        {"OrderSubOrder", "OrderSub",
            "<Order>"
                + orderBody(Element("ChargeForRecipients", "2") + Element("OrderHash", "ab12")
                    + Element("PrintMail", "N") + Element("SecureFileDeliv", "N"))
                + "</Order>",
            "<Order><NumRecipients>3</NumRecipients><ChargeForRecipients>2</ChargeForRecipients><OrderHash>ab12</"
            "OrderHash>"
            "<PrintMail>N</PrintMail><SecureFileDeliv>N</SecureFileDeliv></Order>",
            Side::Customer, true, false},
        {"OrderSubBulkTIN", "OrderSub",
            "<Order>"
                + orderBody(Element("OrderHash", "cd34") + Element("BTINOrder", "Y") + Element("IgnoreDupeHash", "Y"))
                + "</Order>",
            "<Order><NumRecipients>3</NumRecipients><OrderHash>cd34</OrderHash><BTINOrder>Y</BTINOrder>"
            "<IgnoreDupeHash>Y</IgnoreDupeHash></Order>",
            Side::Customer, true, false},
        {"ListBTINPOrders", "ListBTINPOrders", "<ListOrders>Y</ListOrders>", "<ListOrders>Y</ListOrders>",
            Side::Customer, false, false},
        {"GetBTINResult", "GetBTINResult", Element("FileID", "7") + Element("OrderID", "1500"),
            "<FileID>7</FileID><OrderID>1500</OrderID>", Side::Customer, false, true},
        {"SetBTINOrder", "SetBTINOrder",
            "<Orders><Order>" + Element("OrderID", "1500") + Element("FileID", "7") + "</Order></Orders>",
            "<Orders><Order><OrderID>1500</OrderID><FileID>7</FileID></Order></Orders>", Side::Customer, false, false},
        {"ListPOrders", "ListPOrders", "<ListOrders>Y</ListOrders>", "<ListOrders>Y</ListOrders>", Side::Processing,
            false, false},
        {"GetOrder", "GetOrder", Element("OrderID", "2000"), "<OrderID>2000</OrderID>", Side::Processing, false, true},
        {"GetOrderPrePay", "GetOrder", Element("OrderID", "2000") + Element("PrePay", "Y"),
            "<OrderID>2000</OrderID><PrePay>Y</PrePay>", Side::Processing, false, false},
        {"SetPOrders", "SetPOrders", "<Orders><Order>" + Element("OrderID", "2000") + "</Order></Orders>",
            "<Orders><Order><OrderID>2000</OrderID></Order></Orders>", Side::Processing, false, false},
        {"SendEM", "SendEM", Element("Type", "PrintConf") + Element("Notes", "Mailed \"today\" & <done>\r\nThanks"),
            "<Type>PrintConf</Type><Notes>Mailed \"today\" &amp; &lt;done&gt;\r\nThanks</Notes>", Side::Processing,
            false, false},
        {"PostSecFile", "PostSecFile", Element("RealFileName", "results.txt") + Element("Type", "BTIN"),
            "<RealFileName>results.txt</RealFileName><Type>BTIN</Type>", Side::Processing, true, false},
    };
}

// WithParamInterface is used because ServiceFixture already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class ServiceRequestTest : public ServiceFixture, public ::testing::WithParamInterface<ActionCase>
{
};

// Every action reaches the service as the four fields in their order (and the file part when it
// carries one), the request document exact, escaped where it must be, in Windows-1252 and Base64
// on one line; the modelled reply passes the checks.
TEST_P(ServiceRequestTest, ServiceDecodesTheRequestAsSent)
{
    const ActionCase& c = GetParam();
    // Order 1500 with file 7, and order 2000 below, are the ones the table's bodies name. They are
    // added for every row, so a new row asking for another order needs its own entry here.
    fake.addBTINResult("1500", "7", "result.txt", "1|2,1\r\n");
    FakeProcessingService::Order pendingOrder;
    pendingOrder.orderId = "2000";
    pendingOrder.submissionType = "SOFTWARE";
    pendingOrder.xml = "<TWKDoc><PrePayment><TTLPrice>9.00</TTLPrice></PrePayment></TWKDoc>";
    pendingOrder.file = "<TWKEnvelope/>";
    fake.addPendingOrder(pendingOrder);
    const QByteArray fileContent = QByteArray("<TWKEnvelope>\r\n") + QByteArray(5000, 'x') + "\r\n\xff\x00end";

    ServiceCall call(c.action, "Working...");
    // Set before sending, since it decides whether the contact block goes into the document.
    call.setProcessingSide(c.side == Side::Processing);
    bool ok = false;
    if (c.replyAsFile)
        ok = call.SendForFile(c.body);
    else
        ok = call.Send(
            c.body, c.withFile ? file("order.xml", fileContent) : QString(), c.side == Side::CustomerWithDeclaration);
    EXPECT_TRUE(ok) << call.Message().toStdString();

    // Exactly one request may arrive, and the assertion also keeps first() from being called on an
    // empty list.
    ASSERT_EQ(fake.requests().size(), 1);
    const FakeProcessingService::Request r = fake.requests().first();
    // The lists are compared in order, so a field that moves fails the test as surely as one that
    // is lost.
    QStringList fields {"ServerToken", "PageName", "Action", "XMLReq"};
    if (c.withFile)
        fields << "XMLFile";
    EXPECT_EQ(r.fields, fields);
    EXPECT_EQ(r.multipart, c.withFile);
    EXPECT_EQ(r.serverToken, ServiceSettings::ServerToken());
    EXPECT_EQ(r.pageName, "XMLIFACE");
    EXPECT_EQ(r.action, c.action);

    // For ListPOrders this gives <TWKDoc><ListOrders>Y</ListOrders></TWKDoc>; a customer action
    // has the Registration block before its body.
    QString expected;
    if (c.side == Side::Processing)
        expected = "<TWKDoc>" + c.expectedBody + "</TWKDoc>";
    else
        expected = QString(c.side == Side::CustomerWithDeclaration ? "<?xml version=\"1.0\"?>" : "")
            + "<TWKDoc><Registration>" + contactBlock() + "</Registration>" + c.expectedBody + "</TWKDoc>";
    EXPECT_EQ(r.xml, expected);
    // Line breaks need their own check: fromBase64 skips characters outside the Base64 alphabet by
    // default, so the comparison below would pass with them present.
    EXPECT_FALSE(r.xmlReq.contains('\n'));
    EXPECT_FALSE(r.xmlReq.contains('\r'));
    // Compares bytes, not text. The é of the city in the contact block is one byte in Windows-1252
    // and two in UTF-8, so the wrong encoding is caught in the customer rows.
    EXPECT_EQ(QByteArray::fromBase64(r.xmlReq), AnsiText::Encode(expected));
    if (c.withFile) {
        EXPECT_EQ(r.file, fileContent);
        // The call was given a full path, but the service must see only the file's name.
        EXPECT_EQ(r.fileName, "order.xml");
    }
    EXPECT_EQ(status.disabled, 0);
    // The last status text must be empty, so that "Working..." does not stay on display after the
    // call.
    EXPECT_TRUE(status.texts.last().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryAction, ServiceRequestTest, ::testing::ValuesIn(actionCases()),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

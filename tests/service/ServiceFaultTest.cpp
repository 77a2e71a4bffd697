#include "ServiceFixture.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"
#include "service/ServiceSettings.h"

using Fault = FakeProcessingService::Fault;

namespace {

struct FaultCase
{
    const char* name;
    Fault fault;
    bool fileReply; // GetBTINResult, taken as a file
    QString message; // empty: the call succeeds
};

const QString kAmountReply = "<Order><AMTDUE>0.00</AMTDUE></Order>";

// A transport failure says why, and whether the service can have taken the request.
QString failed(const QString& reason, bool delivered)
{
    return ServiceProtocol::kUnableToIssue + "\n\n" + reason + "\n\n"
        + (delivered ? ServiceProtocol::kNothingMarked : ServiceProtocol::kNothingSent);
}

std::vector<FaultCase> faultCases()
{
    const QString refused = failed("The service at 127.0.0.1 refused the connection (connection refused).", false);
    const QString certificate = failed(
        "The service's certificate was refused (certificate refused): The certificate is self-signed, and untrusted.",
        false);
    const QString http500 = failed("The service answered with HTTP status 500 (Internal Server Error).", true);
    return {
        {"Refused", Fault::Refused, false, refused},
        {"UntrustedCertificate", Fault::UntrustedCertificate, false, certificate},
        {"Timeout", Fault::Timeout, false,
            failed("The service did not answer in time: nothing came for 1.5 seconds (time-out).", true)},
        // A reply with an error status: the status, and the service's own words when it sent some.
        {"Http500", Fault::Http500, false, http500},
        {"EmptyBody", Fault::EmptyBody, false, ServiceProtocol::kNoResponse},
        {"HtmlBody", Fault::HtmlBody, false,
            "Error: Invalid Document response '<html><body><h1>Service Unavailable</h1></body></html>'."},
        {"LowerCaseTags", Fault::LowerCaseTags, false,
            "Error: Invalid Document response '<twkdoc>" + kAmountReply + "</twkdoc>'."},
        {"MalformedXml", Fault::MalformedXml, false, "Error: 50000-The source XML document is not well-formed."},
        {"ErrorReply", Fault::ErrorReply, false, "Error: 5001-The request could not be processed"},
        {"RefusedFile", Fault::Refused, true, refused},
        {"UntrustedCertificateFile", Fault::UntrustedCertificate, true, certificate},
        {"Http500File", Fault::Http500, true, http500},
        {"EmptyBodyFile", Fault::EmptyBody, true, ""},
        {"ErrorReplyFile", Fault::ErrorReply, true,
            ServiceProtocol::kErrorInFile
                + "<TWKDoc><Error><ErrorCode>5001</ErrorCode><ErrorText>The request could not be processed</ErrorText>"
                  "</Error></TWKDoc>"},
        // The payload is for the caller to judge; the exchange itself passes.
        {"GarbageBase64File", Fault::GarbageBase64, true, ""},
        {"MissingPartsFile", Fault::MissingParts, true, ""},
    };
}

class ServiceFaultTest : public ServiceFixture, public ::testing::WithParamInterface<FaultCase>
{
};

// Each fault gives its message once, in a box without a title, leaves no reply file behind, and
// leaves the main window usable with the status text cleared.
TEST_P(ServiceFaultTest, FaultGivesItsMessageAndLeavesNothing)
{
    const FaultCase& c = GetParam();
    fake.addBTINResult("1500", "7", "result.txt", "1|2,1\r\n");
    fake.setFault(c.fault);

    ServiceCall call(c.fileReply ? "GetBTINResult" : "CalcAmtDue", "Calculating Amount Due...");
    const bool ok = c.fileReply ? call.SendForFile("<FileID>7</FileID><OrderID>1500</OrderID>")
                                : call.Send("<Order><NumRecipients>3</NumRecipients></Order>");

    EXPECT_EQ(ok, c.message.isEmpty());
    EXPECT_EQ(call.Message().toStdString(), c.message.toStdString());
    if (c.message.isEmpty()) {
        EXPECT_TRUE(prompter.said.isEmpty());
        EXPECT_EQ(tmpFiles().size(), 1);
    } else {
        EXPECT_EQ(prompter.said.join('\n').toStdString(), ("info||" + c.message).toStdString());
        EXPECT_TRUE(tmpFiles().isEmpty());
        EXPECT_EQ(call.Value("AMTDUE", "0.00"), "0.00");
    }
    EXPECT_EQ(status.disabled, 0);
    EXPECT_EQ(status.busySpells, 1);
    EXPECT_TRUE(status.texts.last().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryFault, ServiceFaultTest, ::testing::ValuesIn(faultCases()),
    [](const auto& info) { return std::string(info.param.name); });

// Values that are missing from a reply read as their fallback; an amount as "0.00".
TEST_F(ServiceFixture, MissingValuesReadAsTheirFallback)
{
    fake.setFault(Fault::MissingParts);
    ServiceCall call("CalcAmtDue", "Calculating Amount Due...");
    ASSERT_TRUE(call.Send("<Order><NumRecipients>3</NumRecipients></Order>"));
    EXPECT_EQ(call.Value("AMTDUE", "0.00"), "0.00");
}

// The unexpected-error box of a caller carries its own title and opening.
TEST_F(ServiceFixture, UnreadableReplyUsesTheCallersBox)
{
    fake.setFault(Fault::MalformedXml);
    ServiceCall call("OrderSub", "Transmitting to Tarnwick...");
    call.setUnexpectedErrorBox("UploadFile()", "Transmit File Error: ");
    EXPECT_FALSE(call.Send("<Order></Order>"));
    EXPECT_EQ(prompter.said,
        QStringList {"info|UploadFile()|Transmit File Error: 50000-The source XML document is not well-formed."});
}

// A failed exchange followed by a good one: the second stands on its own.
TEST_F(ServiceFixture, FailureDoesNotCarryOver)
{
    fake.setFault(Fault::Refused);
    ServiceCall first("CalcAmtDue", "Calculating...");
    EXPECT_FALSE(first.Send("<Order></Order>"));
    fake.setFault(Fault::None);
    fake.setAmountDue("12.50");
    ServiceCall second("CalcAmtDue", "Calculating...");
    EXPECT_TRUE(second.Send("<Order></Order>"));
    EXPECT_EQ(second.Value("AMTDUE", "0.00"), "12.50");
}

// The token goes to the service and nowhere else: not to the status bar, not to a message, not
// to the log, whether the exchange fails or succeeds.
TEST_F(ServiceFixture, TokenNeverReachesStatusMessagesOrLog)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    const QString token = ServiceSettings::ServerToken();
    for (Fault fault : {Fault::None, Fault::Http500, Fault::UntrustedCertificate, Fault::ErrorReply}) {
        fake.setFault(fault);
        ServiceCall call("CalcAmtDue", "Calculating...");
        call.Send("<Order></Order>");
        EXPECT_FALSE(call.RequestText().contains(token));
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(fake.requests().last().serverToken, token);
    for (const QStringList& texts : {status.texts, prompter.said, logged})
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(token)) << text.toStdString();
    EXPECT_FALSE(status.texts.isEmpty());
    EXPECT_EQ(token.size(), 40);
}

} // namespace

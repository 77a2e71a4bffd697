// The order wizard against the fake service: the amount due, an accepted order end to end (ledger
// rows, recipients transmitted, the envelope the service received opened with the processing
// key), and every failed exchange leaving the database as it was.
#include "SubmitOrderFixture.h"
#include "app/BasicStartupData.h"
#include "app/TextHelpers.h"
#include "service/ui/frmSysTranHTTP.h"
#include "service/ui/frmTranPrePay.h"
#include "shell/mfrmTarnwick.h"
#include "support/RefusedCommits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class TransmitOrder : public ServiceOrderTest
{
protected:
    void SetUp() override
    {
        ServiceOrderTest::SetUp();
        AddValidated(QStringLiteral("1099INT"), 1);
        AddValidated(QStringLiteral("1099INT"), 2);
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 3, InBatch("_CorrectionG", "G"));
        AddValidated(QStringLiteral("1098E"), 1);
    }

    // The wizard shown, both elections made (print and mail yes), and Transmit with a yes to its
    // last question.
    void Transmit(frmTranSubmitOrder& s)
    {
        s.activateScreen();
        Elect(s, true);
        prompter_.said.clear();
        prompter_.yesNoAnswers = {true};
        s.cmdTranToTWK()->click();
    }

    // The commit of the work that marks recipients transmitted refused: once, or every time.
    RefusedCommits RefuseMarking(bool always)
    {
        return RefusedCommits(db(), QStringLiteral("Recipient"), QStringLiteral("NEW.\"EFileStatus\" = 'S'"), always);
    }

    // The document inside an envelope, as the processing side opens it with its key.
    QByteArray Open(const QByteArray& envelope)
    {
        return ProcessingSideKeys::open(envelope, sDataFolder + QStringLiteral("opened.bin")).document;
    }

    // "FormID/Seq/EFileStatusPrintingStatus" of every recipient, in key order.
    std::string Statuses()
    {
        QStringList out;
        auto q = db().select({QStringLiteral("SELECT \"FormID\", \"Seq\", \"EFileStatus\", \"PrintingStatus\" FROM "
                                             "\"Recipient\" ORDER BY \"FormID\", \"BatchID\", \"Seq\""),
            {}});
        while (q && q->next())
            out << q->value(0).toString() + u'/' + q->value(1).toString() + u'/' + q->value(2).toString()
                    + q->value(3).toString();
        return out.join(u' ').toStdString();
    }
};

TEST_P(TransmitOrder, AcceptedOrderIsRecordedAndExactlyItsRecipientsAreMarked)
{
    frmTranSubmitOrder s;
    Transmit(s);

    ASSERT_EQ(fake.orders().size(), 1) << prompter_.said.join('\n').toStdString();
    const FakeProcessingService::Request sent = fake.requests().last();
    EXPECT_EQ(sent.action, "OrderSub");
    EXPECT_TRUE(sent.xml.contains("<Order><NumRecipients>4</NumRecipients><ChargeForRecipients>3"
                                  "</ChargeForRecipients><OrderHash>"
        + s.orderFile().FileHash.toHtmlEscaped()
        + "</OrderHash><PrintMail>Y</PrintMail>"
          "<SecureFileDeliv>N</SecureFileDeliv></Order>"))
        << sent.xml.toStdString();

    // The service holds exactly the recipients that are now transmitted.
    const QByteArray document = Open(sent.file);
    ASSERT_FALSE(document.isEmpty());
    const std::vector<Written> expected = {{"PAYER1", "1098E_Base", "1", ""}, {"PAYER1", "1099INT_Base", "1", ""},
        {"PAYER1", "1099INT_Base", "2", ""}, {"PAYER1", "1099INT_CorrectionG", "3", "G"}};
    EXPECT_EQ(RecipientsOf(document), expected);
    EXPECT_EQ(Statuses(), "1098E/1/SY 1099INT/1/SY 1099INT/2/SY 1099INT/3/SY");

    const QString orderID = fake.orders()[0].orderId;
    EXPECT_EQ(Value(QStringLiteral("SELECT \"OrderID\" FROM \"Orders\" WHERE \"OrderType\" = 'OS' AND "
                                   "\"RecipientCount\" = '3' AND \"Price\" = ?"),
                  {OrderUpload::NegatedAmount(fake.orders()[0].price)})
                  .toString(),
        orderID);
    EXPECT_EQ(Count(QStringLiteral("OrderReceipts"), QStringLiteral("\"CardNumber\" = 'XXXXXXXXXXXX N/A'")), 1);
    ASSERT_EQ(prompter_.said.size(), 2);
    EXPECT_TRUE(prompter_.said[1].startsWith("info||Your order has been transmitted to Tarnwick for processing. You "
                                             "Order number is ' "
        + orderID + "' and we transmitted '3' recipients"))
        << prompter_.said[1].toStdString();
    EXPECT_EQ(s.lblRecipUpd()->text(), "0");
    EXPECT_EQ(status_.disabled, 0);
}

// A duplicate is still an order the service holds: told as such, recorded once, and its
// recipients leave the pending state.
TEST_P(TransmitOrder, DuplicateIsToldRecordedAndMarked)
{
    fake.setReply(QStringLiteral("OrderSub"),
        QStringLiteral("<TWKDoc><Order><ORDERID>1000</ORDERID><CONFNUMBER>C1</CONFNUMBER><PRICE>3.00</PRICE>"
                       "<Duplicate>y</Duplicate></Order></TWKDoc>"));
    frmTranSubmitOrder s;
    Transmit(s);
    ASSERT_EQ(prompter_.said.size(), 3) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(prompter_.said[1], "error||" + OrderUpload::DuplicateMessage());
    EXPECT_EQ(Count(QStringLiteral("Orders"), QStringLiteral("\"OrderID\" = 1000 AND \"Price\" = '-3'")), 1);
    EXPECT_EQ(Statuses(), "1098E/1/SY 1099INT/1/SY 1099INT/2/SY 1099INT/3/SY");
}

// The service has accepted and charged the order, but the send's transaction is refused when it
// commits: the order, its receipt and the marking are written again on their own, so no payee is
// left pending to go out a second time.
TEST_P(TransmitOrder, OrderTheSendCouldNotCommitIsRecordedAndMarkedOnItsOwn)
{
    const RefusedCommits refusal = RefuseMarking(false);
    ASSERT_TRUE(refusal.armed()) << refusal.why().toStdString();
    frmTranSubmitOrder s;
    Transmit(s);

    EXPECT_TRUE(refusal.fired());
    ASSERT_EQ(fake.orders().size(), 1) << prompter_.said.join('\n').toStdString();
    const QString orderID = fake.orders()[0].orderId;
    EXPECT_EQ(Count(QStringLiteral("Orders"), QStringLiteral("\"OrderID\" = ?"), {orderID.toLongLong()}), 1);
    EXPECT_EQ(Count(QStringLiteral("OrderReceipts"), QStringLiteral("\"OrderID\" = ?"), {orderID.toLongLong()}), 1);
    EXPECT_EQ(Statuses(), "1098E/1/SY 1099INT/1/SY 1099INT/2/SY 1099INT/3/SY");
    ASSERT_EQ(prompter_.said.size(), 2) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(prompter_.said[1].startsWith("info||Your order has been transmitted"))
        << prompter_.said[1].toStdString();
    EXPECT_EQ(s.orderFile().RecipientCount, 0);
}

// Refused every time, the marking is lost but the order is not: the ledger holds it, and the
// filer reads which order the service has and which recipients must not be sent again.
TEST_P(TransmitOrder, MarkingThatCannotBeKeptNamesTheOrderAndTheRecipientsNotToSendAgain)
{
    const RefusedCommits refusal = RefuseMarking(true);
    ASSERT_TRUE(refusal.armed()) << refusal.why().toStdString();
    fake.setReply(QStringLiteral("OrderSub"),
        QStringLiteral("<TWKDoc><Order><ORDERID>4321</ORDERID><CONFNUMBER>CN-77</CONFNUMBER><PRICE>3.00</PRICE>"
                       "</Order></TWKDoc>"));
    frmTranSubmitOrder s;
    Transmit(s);

    EXPECT_EQ(Count(QStringLiteral("Orders"), QStringLiteral("\"OrderID\" = 4321 AND \"Price\" = '-3'")), 1);
    EXPECT_EQ(Count(QStringLiteral("OrderReceipts"), QStringLiteral("\"OrderID\" = 4321")), 1);
    EXPECT_EQ(Statuses(), "1098E/1/PP 1099INT/1/PP 1099INT/2/PP 1099INT/3/PP");
    // The refused marking tells its own error, then the confirmation, then what it leaves.
    ASSERT_EQ(prompter_.said.size(), 4) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(prompter_.said[1].startsWith("error||")
        && (prompter_.said[1].contains(RefusedCommits::kServerText) || prompter_.said[1].contains("FOREIGN KEY")))
        << prompter_.said[1].toStdString();
    EXPECT_TRUE(prompter_.said[2].contains("You Order number is ' 4321'"));
    const QString told = prompter_.said[3];
    EXPECT_TRUE(told.startsWith("info||Failed to update pending records? \r\n\r\nThe service has your order 4321 "
                                "(confirmation CN-77), but these recipients of company PAYER1"))
        << told.toStdString();
    for (const char* line : {"\r\n1098-E, Seq 1\r\n", "\r\n1099-INT, Seq 1\r\n", "\r\n1099-INT, Seq 2\r\n",
             "\r\n1099-INT, Seq 3 (correction)\r\n"})
        EXPECT_TRUE(told.contains(line)) << line << "\n" << told.toStdString();
    EXPECT_TRUE(told.contains("Do not transmit them again")) << told.toStdString();
}

// Nothing the service did not accept reaches the database: no ledger row, every recipient pending.
TEST_P(TransmitOrder, FailedExchangeChangesNothing)
{
    using Fault = FakeProcessingService::Fault;
    // The message each one ends with (the unreadable reply: its beginning).
    const QString unable = QStringLiteral("info||Unable to issue transaction. Please try again.\n\n");
    const std::pair<Fault, QString> cases[] = {
        {Fault::Refused,
            unable
                + "The service at 127.0.0.1 refused the connection (connection refused).\n\n"
                  "Nothing was sent or marked."},
        {Fault::UntrustedCertificate, unable + "The service's certificate was refused (certificate refused): "},
        {Fault::Timeout,
            unable
                + "The service did not answer in time: nothing came for 1.5 seconds (time-out).\n\n"
                  "Nothing was marked here; the service may have received the request."},
        {Fault::Trickle, unable + "The service did not finish its reply in time: "},
        {Fault::EndlessBody, unable + "The service's reply was larger than 4 MB and was refused."},
        {Fault::EmptyBody, QStringLiteral("info||Failed to get response within time alloted. Please try again.")},
        {Fault::ErrorReply,
            "info||Error: " + FakeProcessingService::kErrorCode + "-" + FakeProcessingService::kErrorText},
        {Fault::MalformedXml, QStringLiteral("info|UploadFile()|Transmit File Error: ")},
        {Fault::MissingParts,
            QStringLiteral("error|UploadFile()|Transmit File Error: 0-The reply holds no usable order number ('').")},
    };
    const std::string pending = Statuses();
    ASSERT_EQ(pending, "1098E/1/PP 1099INT/1/PP 1099INT/2/PP 1099INT/3/PP");
    fake.setTrickleInterval(300);
    for (const auto& [fault, message] : cases) {
        SCOPED_TRACE(static_cast<int>(fault));
        fake.setFault(fault);
        frmTranSubmitOrder s;
        Transmit(s);
        ASSERT_GE(prompter_.said.size(), 2);
        EXPECT_TRUE(prompter_.said.last().startsWith(message)) << prompter_.said.last().toStdString();
        EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
        EXPECT_EQ(Count(QStringLiteral("OrderReceipts")), 0);
        EXPECT_EQ(Statuses(), pending);
        EXPECT_NE(s.lblRecipUpd()->text(), "0");
        EXPECT_EQ(status_.disabled, 0);
    }
}

// A service address no route leads to: the reason is the unreachable host, nothing is marked.
TEST_P(TransmitOrder, UnreachableServiceSaysSoAndChangesNothing)
{
    sProcessingURL = QStringLiteral("https://255.255.255.255:9/index.php");
    const std::string pending = Statuses();
    frmTranSubmitOrder s;
    Transmit(s);
    ASSERT_GE(prompter_.said.size(), 2);
    EXPECT_TRUE(prompter_.said.last().startsWith(
        "info||Unable to issue transaction. Please try again.\n\nThe service at 255.255.255.255 could not be "
        "reached (host unreachable)"))
        << prompter_.said.last().toStdString();
    EXPECT_TRUE(prompter_.said.last().endsWith("Nothing was sent or marked."));
    EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
    EXPECT_EQ(Statuses(), pending);
}

// Cancel in the transfer window (and Esc) ends a transmission the service never answers; the order
// is not recorded and no recipient is marked transmitted.
TEST_P(TransmitOrder, CancelInTheTransferWindowMarksNothing)
{
    QWidget owner;
    frmSysTranHTTP* window = frmSysTranHTTP::installFor(&owner);
    fake.setFault(FakeProcessingService::Fault::Timeout);
    qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "60000");
    const std::string pending = Statuses();
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        bool shown = false;
        QTimer::singleShot(400, window, [&] {
            shown = window->isVisible() && window->cmdCancel()->isEnabled();
            if (escape)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->cmdCancel()->click();
        });
        QElapsedTimer clock;
        clock.start();
        frmTranSubmitOrder s;
        Transmit(s);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_TRUE(shown);
        ASSERT_GE(prompter_.said.size(), 2);
        EXPECT_TRUE(prompter_.said.last().startsWith(
            "info||Unable to issue transaction. Please try again.\n\nThe request was cancelled."))
            << prompter_.said.last().toStdString();
        EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
        EXPECT_EQ(Count(QStringLiteral("OrderReceipts")), 0);
        EXPECT_EQ(Statuses(), pending);
        EXPECT_FALSE(window->isVisible());
    }
    delete window;
}

TEST_P(TransmitOrder, AmountDueIsAskedForTheChargedRecipientsAndShownAsMoney)
{
    frmTranSubmitOrder s;
    s.activateScreen();
    Elect(s, false, true);

    fake.setAmountDue(QStringLiteral("0.00"));
    s.cmdCalcAmtDue()->click();
    EXPECT_EQ(fake.requests().last().action, "CalcAmtDue");
    EXPECT_TRUE(fake.requests().last().xml.endsWith("</Registration><Order><NumRecipients>3</NumRecipients>"
                                                    "<PrintMail>N</PrintMail><SecureFileDeliv>Y</SecureFileDeliv>"
                                                    "</Order></TWKDoc>"))
        << fake.requests().last().xml.toStdString();
    EXPECT_EQ(prompter_.said.last(), "info||No Additional payments are required in order to submit this order.");
    EXPECT_EQ(s.txtAmtDue()->text(), "0.00");

    fake.setAmountDue(QStringLiteral("1234.5"));
    prompter_.yesNoAnswers = {false};
    s.cmdCalcAmtDue()->click();
    EXPECT_EQ(prompter_.said.last(),
        "yesno||An additional payment in the amount of $1,234.50 is required in order to transmit this order to "
        "Tarnwick.\r\n\r\nWould you like me to take you to the payments screen?");
    EXPECT_EQ(s.txtAmtDue()->text(), "$1,234.50");

    fake.setFault(FakeProcessingService::Fault::ErrorReply);
    s.cmdCalcAmtDue()->click();
    EXPECT_EQ(s.txtAmtDue()->text(), "");
    EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
}

// A payment due leads, on yes, to a new prepayment of that amount on the payments screen.
TEST_P(TransmitOrder, PaymentDueOpensANewPrepaymentOfThatAmount)
{
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.xpbMainMenu_ItemClick("TRAN_SEND");
    auto* s = dynamic_cast<frmTranSubmitOrder*>(w.screen(frmTranSubmitOrder::ScreenId));
    ASSERT_NE(s, nullptr);
    Elect(*s, true);
    fake.setAmountDue(QStringLiteral("12.5"));
    prompter_.yesNoAnswers = {true};
    s->cmdCalcAmtDue()->click();

    EXPECT_EQ(iActiveScreen, frmTranPrePay::ScreenId);
    EXPECT_EQ(iEditMode, EditModeNew);
    auto* pay = dynamic_cast<frmTranPrePay*>(w.screen(frmTranPrePay::ScreenId));
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(GetTextByField(pay->txtCompInfo(), QStringLiteral("TTLPrice")), "12.50");
    EXPECT_EQ(s->txtAmtDue()->text(), "$12.50");
    iEditMode = EditModeBrowse;
}

INSTANTIATE_TEST_SUITE_P(Engines, TransmitOrder, TestEngines(), TestEngineName);

} // namespace

// The order wizard without the service: its steps follow the company's state, the transmit action
// refuses in its order and leaves nothing behind, and the screen shows its captions whole. A
// picture at one and a half times the font is written to screens/submitorder-150.png.
#include "SubmitOrderFixture.h"
#include "app/BasicStartupData.h"
#include "app/ServicePublicKey.h"
#include "shell/mfrmTarnwick.h"
#include "support/CaptionFit.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class SubmitOrderScreen : public SubmitOrderTest
{
};

TEST_P(SubmitOrderScreen, StepsFollowValidationAndElections)
{
    frmTranSubmitOrder s;
    AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 1); // not validated
    AddValidated(QStringLiteral("1099INT"), 2);
    AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 3, InBatch("_CorrectionG", "G"));

    Elect(s, true);
    s.activateScreen();
    EXPECT_EQ(iActiveScreen, 13);
    EXPECT_EQ(s.lblPRCount()->text(), "1");
    EXPECT_EQ(s.lblRecipUpd()->text(), "1");
    EXPECT_EQ(s.step(1)->title(), "Step 1 - Validate Recipient(s) | Status: Incomplete");
    // Recipients waiting for validation put both elections back to unchosen.
    EXPECT_EQ(s.step(2)->title(), "Step 2 - Elect Optional Services | Status: Incomplete");
    EXPECT_EQ(s.obPrintMail()->checkedId(), frmTranSubmitOrder::ElectNone);
    EXPECT_EQ(s.obSFD()->checkedId(), frmTranSubmitOrder::ElectNone);
    EXPECT_FALSE(s.obPrintMail()->button(frmTranSubmitOrder::ElectNone)->isVisibleTo(&s));
    EXPECT_TRUE(s.cbPrintMail()->isChecked()) << "the last choice is remembered";
    EXPECT_TRUE(s.step(1)->styleSheet().contains("rgb(192, 0, 0)"));

    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"SysValidated\" = 'Y'"), {}}));
    s.activateScreen();
    EXPECT_EQ(s.lblPRCount()->text(), "0");
    EXPECT_EQ(s.lblRecipUpd()->text(), "2") << "the correction copy is not charged";
    EXPECT_EQ(s.step(1)->title(), "Step 1 - Validate Recipient(s) | Status: Complete");

    // One election alone leaves step 2 open; the second completes it; clicking the radio does the same.
    s.obPrintMail()->button(frmTranSubmitOrder::ElectNo)->click();
    EXPECT_FALSE(s.cbPrintMail()->isChecked());
    EXPECT_TRUE(s.step(2)->title().endsWith("Incomplete"));
    s.obSFD()->button(frmTranSubmitOrder::ElectYes)->click();
    EXPECT_TRUE(s.cbSFD()->isChecked());
    EXPECT_EQ(s.step(2)->title(), "Step 2 - Elect Optional Services | Status: Complete");
    EXPECT_TRUE(s.step(2)->styleSheet().contains("black"));
    // Activation with nothing pending keeps the elections.
    s.activateScreen();
    EXPECT_EQ(s.obSFD()->checkedId(), frmTranSubmitOrder::ElectYes);
    EXPECT_EQ(status_.disabled, 0);
}

TEST_P(SubmitOrderScreen, ElectionsAreMadeFromTheKeyboard)
{
    frmTranSubmitOrder s;
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QTest::keyClick(&s, Qt::Key_M, Qt::AltModifier);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(s.obPrintMail()->checkedId(), frmTranSubmitOrder::ElectYes);
    EXPECT_TRUE(s.cbPrintMail()->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(s.obPrintMail()->checkedId(), frmTranSubmitOrder::ElectNo);
    EXPECT_FALSE(s.cbPrintMail()->isChecked());
    QTest::keyClick(&s, Qt::Key_D, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(s.step(2)->title(), "Step 2 - Elect Optional Services | Status: Complete");
}

// Each refusal of Transmit, in the order the action checks them; none writes a file or a row.
TEST_P(SubmitOrderScreen, TransmitRefusesInOrderAndLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        std::function<void(frmTranSubmitOrder&)> arrange;
        QString said;
    };
    const Case cases[] = {
        {"no right to order",
            [](frmTranSubmitOrder&) {
                cUser clerk;
                clerk.UserID = QStringLiteral("CLERK");
                twk().CurrentUser = clerk;
            },
            "info|Authorization Denied|You are not authorized to create orders."},
        {"no active company", [](frmTranSubmitOrder&) { twk().CurrentCompany = cCompany(); },
            "info||Please identify an active company before transmitting recipients."},
        {"pending Bulk TIN results, not going on",
            [this](frmTranSubmitOrder&) {
                cTWKBTINResults row;
                row.CompanyID = QStringLiteral("PAYER1");
                row.OrderID = QStringLiteral("7");
                row.Status = QStringLiteral("P");
                ASSERT_TRUE(twk().Insert(row, RecordKind::BTINResults, false));
                prompter_.yesNoAnswers = {false};
            },
            "yesno||WARNING! You have pending Bulk TIN Matching results. If you transmit your data for processing "
            "prior to receiving the Bulk TIN Matching results, any recipients that require modification will have "
            "to be filed as corrections. This will make the filing process more costly and time consuming. We "
            "recommend you  wait and process your Bulk TIN Matching results prior to transmiting your data for "
            "processing. Do you  wish to continue?"},
        {"a service order's company",
            [](frmTranSubmitOrder&) { twk().CurrentCompany.RecordType = QStringLiteral("ORDERP"); },
            "info||You cannont transmit record for a company of this type!"},
        {"print and mail not elected",
            [](frmTranSubmitOrder& s) { s.obPrintMail_Click(frmTranSubmitOrder::ElectNone); },
            "info||Please indicate whether or not you wish to have Print and Mail services associated with your "
            "order before continuing."},
        {"1220 copy not elected", [](frmTranSubmitOrder& s) { s.obSFD_Click(frmTranSubmitOrder::ElectNone); },
            "info||Please indicate whether or not you wish to receive a COPY of your data in the IRS 1220 format "
            "before continuing."},
        {"recipients pending validation",
            [this](frmTranSubmitOrder& s) {
                AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 5);
                s.activateScreen();
                Elect(s, false); // elections made after the count still stop here
            },
            "info||Please validate all recipients prior to transmitting to Tarnwick for processing with the IRS."},
        {"nothing pending", [](frmTranSubmitOrder&) {},
            "info||No recipients to export. Please ensure you have validated recipients and completed all entry steps "
            "and try again."},
        {"only correction copies",
            [this](frmTranSubmitOrder&) {
                AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 6, InBatch("_CorrectionC", "C"));
            },
            "info||No recipients to export!"},
        {"no service key",
            [this](frmTranSubmitOrder& s) {
                qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
                AddValidated(QStringLiteral("1099INT"), 7);
                s.activateScreen();
            },
            "yesno||" + ServicePublicKey::MissingMessage(sDataFolder, QCoreApplication::applicationDirPath())
                + ServicePublicKey::OfferText()},
        {"the filer stops at the last question",
            [this](frmTranSubmitOrder& s) {
                AddValidated(QStringLiteral("1099INT"), 7);
                s.activateScreen();
            },
            "yesno||Once you have transmitted your recipient records to Tarnwick for processing you will not be able "
            "make adjustments to them without creating correction requests. You can create correction requests by "
            "clicking on the 'Mark Corrected' button on the 'Manage Recipients' screen. Correction requests are "
            "treated as normal Tarnwick orders and charged accordingly.\r\n\r\nDo you wish to continue?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Recipient\""), {}}));
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"BTINResults\""), {}}));
        twk().CurrentUser = cUser::BuiltIn();
        twk().CurrentCompany = Company(QStringLiteral("PAYER1"));
        qputenv("TARNWICK_SERVICE_PUBLIC_KEY", TARNWICK_TEST_FIXTURES "/keys/public.key");
        frmTranSubmitOrder s;
        s.activateScreen();
        Elect(s, true);
        c.arrange(s);
        prompter_.said.clear();
        s.cmdTranToTWK()->click();
        ASSERT_FALSE(prompter_.said.isEmpty());
        EXPECT_EQ(prompter_.said.last(), c.said);
        EXPECT_EQ(TransFiles(), QStringList());
        EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
    }
    qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
}

TEST_P(SubmitOrderScreen, NoAmountIsQuotedWithoutTheServiceKey)
{
    AddValidated(QStringLiteral("1099INT"), 1);
    frmTranSubmitOrder s;
    s.activateScreen();
    s.cmdCalcAmtDue()->click();
    EXPECT_EQ(prompter_.said,
        QStringList {"yesno||" + ServicePublicKey::MissingMessage(sDataFolder, QCoreApplication::applicationDirPath())
            + ServicePublicKey::OfferText()});
    EXPECT_EQ(TransFiles(), QStringList());
    EXPECT_EQ(s.txtAmtDue()->text(), "");
    EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
}

TEST_P(SubmitOrderScreen, AmountIsNotAskedForWithoutContactDetails)
{
    AddValidated(QStringLiteral("1099INT"), 1);
    twk().Registration.EmailAddr.clear();
    frmTranSubmitOrder s;
    s.activateScreen();
    s.cmdCalcAmtDue()->click();
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said[0].startsWith("info||-")) << prompter_.said[0].toStdString();
    EXPECT_TRUE(prompter_.said[0].endsWith("\r\n"));
    EXPECT_EQ(TransFiles(), QStringList());
    EXPECT_EQ(s.txtAmtDue()->text(), "");
}

TEST_P(SubmitOrderScreen, NavigationLeadsHereAndOnToValidationAndTheAuthorizationForm)
{
    TestDesktop desktop;
    AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 1);
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.xpbMainMenu_ItemClick("TRAN_SEND");
    EXPECT_EQ(w.locationText(), "Location: Transmit > Submit Order");
    auto* s = dynamic_cast<frmTranSubmitOrder*>(w.screen(13));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lblPRCount()->text(), "1");
    // Inside the main window too, every step's caption is bold and its contents are not.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(s->step(i)->font().bold()) << i;
        const QList<QWidget*> contents = s->step(i)->findChildren<QWidget*>();
        ASSERT_FALSE(contents.isEmpty()) << i;
        EXPECT_FALSE(contents.first()->font().bold()) << i;
    }

    prompter_.yesNoAnswers = {true};
    s->cmdValForm()->click();
    EXPECT_EQ(iActiveScreen, 10);
    // The run happened there: the recipient has no amount, so it is listed.
    EXPECT_EQ(prompter_.texts().last(), "Validation Complete. Pleaes correct the errors displayed.");

    s->cmdPrintAuth()->click();
    EXPECT_EQ(desktop.opened, QStringList {frmTranSubmitOrder::AuthorizationFormUrl()});
}

TEST_P(SubmitOrderScreen, CaptionsShowWholeAtOneAndAHalfTimesTheFont)
{
    const ScaledFont font(1.5);
    frmTranSubmitOrder s;
    s.activateScreen();
    s.resize(s.sizeHint());
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    EXPECT_EQ(Clipped(&s, WrappedLabels::Check).join(u'\n').toStdString(), "");
    const QString out = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/screens");
    QDir().mkpath(out);
    EXPECT_TRUE(s.grab().save(QDir(out).filePath(QStringLiteral("submitorder-150.png"))));
}

INSTANTIATE_TEST_SUITE_P(SQLite, SubmitOrderScreen, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace

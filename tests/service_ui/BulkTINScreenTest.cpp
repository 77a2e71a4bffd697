/*
 * Drives the bulk TIN matching screen with a fake service and scripted prompt answers, once for
 * each engine. Some tests use the screen alone and record the signals by which it hands over a
 * payment or recipients; others open it inside the main window and check that the receiving screen
 * shows the right data. The active screen, the edit mode, the data folder and the current user and
 * company are globals, so SetUp prepares them before it creates the screen. Answers must be queued
 * before the click that asks for them.
 */
#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "data/ui/frmSysRecipients.h"
#include "service/BTINFixture.h"
#include "service/ui/frmSysBulkTINMatch.h"
#include "service/ui/frmTranPrePay.h"
#include "shell/mfrmTarnwick.h"
#include "support/CaptionFit.h"
#include "support/FakeProcessingService.h"
#include "support/TestPaths.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

class BulkTINScreen : public BTINTest
{
protected:
    void SetUp() override
    {
        BTINTest::SetUp();
        // This global outlives a single test, so it is set here and not left to whichever test ran
        // before.
        iEditMode = EditModeBrowse;
        // Orders are sealed with a public key of the fixtures; nothing here opens them again.
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(TARNWICK_TEST_FIXTURES "/keys/public.key"), sDataFolder + QStringLiteral("public.key")));
        // The built-in user may order the matching service; a new cUser with only a UserID may
        // not, as the refusal test shows.
        twk().CurrentUser = cUser::BuiltIn();
        twk().CurrentCompany = Company(QStringLiteral("PAYER1"));
        // The contact is filled in because an amount-due request with an empty EmailAddr is
        // refused before it reaches the service.
        twk().Registration.FirstName = QStringLiteral("Pat");
        twk().Registration.LastName = QStringLiteral("Payer");
        twk().Registration.EmailAddr = QStringLiteral("pat@example.com");
        service_.use();
        // Created last, when the data, the user, the company and the service it works with are in
        // place.
        screen_ = std::make_unique<frmSysBulkTINMatch>();
    }
    void TearDown() override
    {
        // The screen goes before the base class takes down what SetUp gave it to work on.
        screen_.reset();
        BTINTest::TearDown();
    }

    // Returns one column's texts from top to bottom, found by its header text so that tests do not
    // depend on column positions. An unknown header gives column -1, which has no text, so a
    // comparison with real values fails.
    QStringList Column(QTreeWidget* list, const QString& key) const
    {
        QStringList out;
        const int c = [&] {
            for (int i = 0; i < list->columnCount(); ++i)
                if (list->headerItem()->text(i) == key)
                    return i;
            return -1;
        }();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    FakeProcessingService service_;
    std::unique_ptr<frmSysBulkTINMatch> screen_;
};

// One long run in which each step needs the one before: the order made here becomes number 1000,
// the result is added for that number, and the mismatches and the export come from that result.
TEST_P(BulkTINScreen, AFilerOrdersFetchesProcessesAndExportsThroughTheScreen)
{
    frmSysBulkTINMatch& s = *screen_;
    s.activateScreen();
    EXPECT_EQ(iActiveScreen, 6);
    EXPECT_EQ(s.lblCompany(0)->text(), QStringLiteral("PAYER1"));
    EXPECT_EQ(s.lblCompany(1)->text(), QStringLiteral("PAYER1 Payer"));
    EXPECT_EQ(s.lblNumRecipTrans()->text(), QStringLiteral("3"));
    EXPECT_EQ(s.lvBTINResults()->topLevelItemCount(), 0);

    // Amount due, paid now: the payments screen is asked for with the amount as received.
    service_.setAmountDue(QStringLiteral("12.50"));
    // No main window is connected here, so the signal is only recorded. The same handover inside
    // the window has its own test below.
    QSignalSpy pay(&s, &frmSysBulkTINMatch::payAmountDue);
    prompter_.yesNoAnswers = {true};
    s.button(QStringLiteral("cmdCalcAmtDue"))->click();
    // A recorded prompt is its kind, title and text joined by bars; this one has no title, hence
    // the two bars together. texts() is compared with the text alone.
    EXPECT_EQ(prompter_.said.value(0),
        QStringLiteral("yesno||An additional payment in the amount of $12.50 is required in order to transmit this "
                       "order to Tarnwick.\n\nWould you like me to take you to the payments screen?"));
    ASSERT_EQ(pay.size(), 1);
    // The signal carries the plain 12.50 the service gave; the dollar sign is added only for the
    // field on the screen.
    EXPECT_EQ(pay[0][0].toString(), QStringLiteral("12.50"));
    EXPECT_EQ(s.txtAmtDue()->text(), QStringLiteral("$12.50"));

    // The order: one row, pending, without re-reading the list.
    prompter_.said.clear();
    s.button(QStringLiteral("cmdTranToTWK"))->click();
    ASSERT_EQ(s.lvBTINResults()->topLevelItemCount(), 1) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Column(s.lvBTINResults(), QStringLiteral("OrderID")), QStringList {QStringLiteral("1000")});
    EXPECT_EQ(Column(s.lvBTINResults(), QStringLiteral("Status")), QStringList {QStringLiteral("P")});
    EXPECT_EQ(Column(s.lvBTINResults(), QStringLiteral("NumberOfRecipients")), QStringList {QStringLiteral("3")});

    // Not retrieved yet: processing asks for the import first.
    prompter_.said.clear();
    // The order still has status P and no result, so the click must end in advice and not in a
    // list of mismatches.
    s.button(QStringLiteral("cmdProcess"))->click();
    EXPECT_TRUE(prompter_.texts().value(0).startsWith(QStringLiteral("In order to process a Bulk TIN File")));

    // Each line is a form table, a bar, the recipient's number and a result code. Thus
    // 1099MISC_Base|12,3 is recipient 12 with code 3, later shown as "Name/TIN Do not match IRS
    // Records"; code 1 is shown as "TIN Missing" and code 0 as "Good Match".
    service_.addBTINResult(QStringLiteral("1000"), QStringLiteral("F1"), QStringLiteral("r.txt"),
        "1099MISC_Base|12,3\r\n1099MISC_Base|13,0\r\n1099INT_Base|1,1\r\n");
    prompter_.said.clear();
    s.button(QStringLiteral("cmdImportOrders"))->click();
    EXPECT_EQ(prompter_.texts(), QStringList {QStringLiteral("Pending Orders Retrieved")});
    EXPECT_EQ(Column(s.lvBTINResults(), QStringLiteral("Status")), QStringList {QStringLiteral("R")});
    EXPECT_EQ(
        Column(s.lvBTINResults(), QStringLiteral("ReceiveDate")), QStringList {QStringLiteral("2013-01-15 10:30:00")});

    s.button(QStringLiteral("cmdProcess"))->click();
    // Two of the three results are listed: recipient 13 has code 0, a match, and is left out.
    EXPECT_EQ(
        Column(s.lvBTINErrors(), QStringLiteral("Seq")), (QStringList {QStringLiteral("12"), QStringLiteral("1")}));
    EXPECT_EQ(Column(s.lvBTINErrors(), QStringLiteral("Problem")),
        (QStringList {QStringLiteral("Name/TIN Do not match IRS Records"), QStringLiteral("TIN Missing")}));

    // The picture is saved for a person to look at; no check depends on it.
    s.resize(800, 600);
    s.grab().save(QDir::temp().filePath(QStringLiteral("frmSysBulkTINMatch-results.png")));

    const QString csv = sDataFolder + QStringLiteral("out.csv");
    prompter_.fileAnswers = {csv};
    s.button(QStringLiteral("cmdExportAll"))->click();
    EXPECT_TRUE(prompter_.lastFileDir.contains(QStringLiteral("1000 TIN Matching Results.csv")));
    // The export holds all three results, one per line, including the good match that the mismatch
    // list leaves out.
    EXPECT_EQ(readTestFile(csv).count('\n'), 3);
    EXPECT_TRUE(readTestFile(csv).contains("222222222,\"Thirteen\",\"Good Match\"\r\n"));

    // The mismatching recipients go to the recipients screen: all of them, or the selected one.
    QSignalSpy handed(&s, &frmSysBulkTINMatch::correctRecipients);
    // Selects the second row, 1099INT number 1, before the double-clicks, because the "No" answer
    // hands over only the selected row.
    s.lvBTINErrors()->setCurrentItem(s.lvBTINErrors()->topLevelItem(1));
    // Used in turn: the first double-click is answered Yes and hands over both rows, the second No
    // and hands over one.
    prompter_.yesNoAnswers = {true, false};
    s.lvBTINErrors_DblClick();
    s.lvBTINErrors_DblClick();
    ASSERT_EQ(handed.size(), 2);
    const RecipientSearchKey twelve {QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 12};
    const RecipientSearchKey interest {QStringLiteral("1099INT"), QStringLiteral("1099INT_Base"), 1};
    EXPECT_EQ(handed[0][0].value<QList<RecipientSearchKey>>(), (QList<RecipientSearchKey> {twelve, interest}));
    EXPECT_EQ(handed[1][0].value<QList<RecipientSearchKey>>(), QList<RecipientSearchKey> {interest});

    // Another company made active clears the mismatch list; the same one keeps it.
    s.activateScreen();
    EXPECT_EQ(s.lvBTINErrors()->topLevelItemCount(), 2);
    // Changing the global is not enough for the test; the screen must be activated again to take
    // up the new company.
    twk().CurrentCompany = Company(QStringLiteral("OTHER"));
    s.activateScreen();
    EXPECT_EQ(s.lvBTINErrors()->topLevelItemCount(), 0);
    EXPECT_EQ(s.lblNumRecipTrans()->text(), QStringLiteral("0"));
    EXPECT_EQ(s.lvBTINResults()->topLevelItemCount(), 0);
}

// A second submission of the same recipients adds no row and brings up the box unticked, so
// ignoring a duplicate takes a deliberate choice by the user.
TEST_P(BulkTINScreen, ADuplicateShowsTheIgnoreBoxForTheNextSubmissionOnly)
{
    frmSysBulkTINMatch& s = *screen_;
    s.activateScreen();
    s.button(QStringLiteral("cmdTranToTWK"))->click();
    ASSERT_EQ(s.lvBTINResults()->topLevelItemCount(), 1);
    EXPECT_TRUE(s.cbIgnoreDupe()->isHidden());

    // Nothing has changed since the first order, which makes this one a duplicate.
    s.button(QStringLiteral("cmdTranToTWK"))->click();
    EXPECT_FALSE(s.cbIgnoreDupe()->isHidden());
    EXPECT_FALSE(s.cbIgnoreDupe()->isChecked());
    EXPECT_EQ(s.lvBTINResults()->topLevelItemCount(), 1);

    s.cbIgnoreDupe()->setChecked(true);
    s.activateScreen(); // returning to the screen forgets the choice
    EXPECT_TRUE(s.cbIgnoreDupe()->isHidden());
    EXPECT_FALSE(s.cbIgnoreDupe()->isChecked());
}

// Runs three refusals on one screen, clearing the recorded prompts between them so that each check
// sees only its own messages. The request count at the end covers all three.
TEST_P(BulkTINScreen, RefusalsComeBeforeAnythingIsSent)
{
    frmSysBulkTINMatch& s = *screen_;
    s.activateScreen();

    twk().Registration.EmailAddr.clear();
    // A marker text: if the refused request cleared or rewrote the field, the comparison below
    // would fail.
    s.txtAmtDue()->setText(QStringLiteral("kept"));
    s.cmdCalcAmtDue_Click();
    EXPECT_TRUE(prompter_.texts().value(0).startsWith(QStringLiteral("-")));
    EXPECT_TRUE(prompter_.texts().value(0).endsWith(QStringLiteral("\n")));
    EXPECT_EQ(s.txtAmtDue()->text(), QStringLiteral("kept"));

    cUser clerk;
    clerk.UserID = QStringLiteral("CLERK");
    twk().CurrentUser = clerk;
    prompter_.said.clear();
    s.cmdTranToTWK_Click();
    // EmailAddr is still empty from the step above, yet the authorization warning is the only
    // message, so nothing about the contact may come before it.
    EXPECT_EQ(prompter_.said,
        QStringList {QStringLiteral(
            "warning|Authorization Denied|You are not authorized to request bulk TIN matching service.")});

    // The permitted user is put back, or the missing right would stop the order before the
    // recipient count matters.
    twk().CurrentUser = cUser::BuiltIn();
    // The company still has its recipients; only the label is changed, so the refusal has to come
    // from the number shown on the screen.
    s.lblNumRecipTrans()->setText(QStringLiteral("0"));
    prompter_.said.clear();
    s.cmdTranToTWK_Click();
    EXPECT_EQ(prompter_.said,
        QStringList {QStringLiteral(
            "warning|Authorization Denied|You must have at least one recipient to transmit Bulk TIN Data.")});
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_P(BulkTINScreen, TheMismatchesOpenInTheRecipientsScreenOfTheWindow)
{
    // The order is stored with status R and its result document, so cmdProcess can work at once
    // without fetching anything from the service.
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("R"));
    AddResultDoc(QStringLiteral("PAYER1"), 1000, "1099MISC_Base|12,3\r\n1099MISC_Base|13,3\r\n1099INT_Base|1,0\r\n");
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.resize(1280, 860);
    w.show();
    // Opened through the menu, as a user would, so that the window is there to receive the
    // recipients the screen hands over.
    w.xpbMainMenu_ItemClick(QStringLiteral("SYS_RECIPBULKTIN"));
    EXPECT_EQ(w.locationText(), QStringLiteral("Location: System > Optional: TIN Matching"));
    auto* s = dynamic_cast<frmSysBulkTINMatch*>(w.screen(frmSysBulkTINMatch::ScreenId));
    ASSERT_TRUE(s);
    s->cmdProcess_Click();
    ASSERT_EQ(s->lvBTINErrors()->topLevelItemCount(), 2);

    // No: only the selected recipient is listed there.
    s->lvBTINErrors()->setCurrentItem(s->lvBTINErrors()->topLevelItem(1));
    prompter_.yesNoAnswers = {false};
    s->lvBTINErrors_DblClick();
    ASSERT_EQ(iActiveScreen, frmSysRecipients::ScreenId);
    auto* recipients = dynamic_cast<frmSysRecipients*>(w.screen(frmSysRecipients::ScreenId));
    ASSERT_TRUE(recipients);
    ASSERT_EQ(recipients->lvRecips()->topLevelItemCount(), 1);
    EXPECT_TRUE(w.txtHelp()->toPlainText().startsWith(QStringLiteral("If you wish to relist your first 100")));

    // Yes: every one of the list, and no other.
    w.xpbMainMenu_ItemClick(QStringLiteral("SYS_RECIPBULKTIN"));
    // Coming back with the same company keeps the mismatches, so they need not be processed again.
    EXPECT_EQ(s->lvBTINErrors()->topLevelItemCount(), 2);
    prompter_.yesNoAnswers = {true};
    s->lvBTINErrors_DblClick();
    // The earlier single recipient has been replaced by the two mismatches, and the matching
    // 1099INT recipient stays out.
    EXPECT_EQ(recipients->lvRecips()->topLevelItemCount(), 2);
}

TEST_P(BulkTINScreen, AnAmountDueOpensAPaymentOfItInTheWindow)
{
    service_.setAmountDue(QStringLiteral("12.50"));
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.resize(1280, 860);
    w.show();
    w.xpbMainMenu_ItemClick(QStringLiteral("SYS_RECIPBULKTIN"));
    auto* s = dynamic_cast<frmSysBulkTINMatch*>(w.screen(frmSysBulkTINMatch::ScreenId));
    ASSERT_TRUE(s);
    prompter_.yesNoAnswers = {true};
    s->cmdCalcAmtDue_Click();
    // On failure the recorded prompts are printed, as a refusal would explain why the payments
    // screen did not open.
    ASSERT_EQ(iActiveScreen, frmTranPrePay::ScreenId) << prompter_.said.join('\n').toStdString();
    auto* payments = dynamic_cast<frmTranPrePay*>(w.screen(frmTranPrePay::ScreenId));
    ASSERT_TRUE(payments);
    // The payment gets the amount without the dollar sign, while the matching screen's own field
    // shows it with one.
    EXPECT_EQ(GetTextByField(payments->txtCompInfo(), QStringLiteral("TTLPrice")), QStringLiteral("12.50"));
    EXPECT_EQ(s->txtAmtDue()->text(), QStringLiteral("$12.50"));
}

TEST_P(BulkTINScreen, CaptionsShowWholeAtALargerFont)
{
    // The font is enlarged before a new screen is built; screen_ from SetUp was made at the normal
    // size and is not used here.
    ScaledFont larger(1.5);
    frmSysBulkTINMatch s;
    // Takes the larger of the preferred size and 800 by 600 in each direction, so captions are not
    // cut off merely because the window is too small.
    s.resize(s.sizeHint().expandedTo(QSize(800, 600)));
    s.show();
    // The box is normally hidden until a duplicate is reported, so it is shown here to have its
    // caption measured too.
    s.cbIgnoreDupe()->setVisible(true);
    // Lets the pending layout work finish, so that the widgets have their final sizes when they
    // are measured.
    QApplication::processEvents();
    EXPECT_EQ(Clipped(&s), QStringList());
    s.grab().save(QDir::temp().filePath(QStringLiteral("frmSysBulkTINMatch.png")));
}

INSTANTIATE_TEST_SUITE_P(Engines, BulkTINScreen, TestEngines(), TestEngineName);

} // namespace

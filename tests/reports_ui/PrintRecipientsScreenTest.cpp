/*
 * Drives the Print Recipients screen over stored recipients and checks what it lists, which
 * messages it gives and what it passes on for output. A RecordingOutput takes the place of the
 * window for the copies, so a test reads the report name, envelope, method and SQL of a request
 * from renders. The screen is built at the first call of screen() and lists what the database
 * holds at that moment. Recipients stored later need another activateScreen().
 */
#include "reports/PrintFixture.h"
#include "reports/ui/frmSysEnvelopeSetup.h"
#include "reports/ui/frmSysPrintRecipients.h"
#include "shell/NavigationTable.h"
#include "widgets/DialogRunner.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The Print Recipients screen over ACME's recipients; the copies go to a recording window.
class PrintScreen : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        iEditMode = EditModeBrowse;
        // Stored before the screen exists, so its envelope list has one row from the start. The
        // dash in the ID makes a split of "WIN-10-Window" at the first dash give the wrong ID.
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Envelopes\" (\"EnvID\", \"Description\") VALUES (?, ?)"),
            {QStringLiteral("WIN-10"), QStringLiteral("Window")}}));
    }
    void TearDown() override
    {
        // The screen goes before the base fixture takes down what it works on.
        screen_.reset();
        // Removes the hook a test installed, so that it does not run for dialogs of later tests.
        DialogRunner::install({});
        PrintTest::TearDown();
    }

    frmSysPrintRecipients& screen()
    {
        // Built on first use, so a test can store its recipients first. Later calls return the
        // same screen without listing anew.
        if (!screen_) {
            screen_ = std::make_unique<frmSysPrintRecipients>();
            screen_->setOutput(&output);
            screen_->activateScreen();
        }
        return *screen_;
    }

    QStringList Forms()
    {
        QStringList rows;
        for (int i = 0; i < screen().lvForms()->topLevelItemCount(); ++i)
            rows << screen().lvForms()->topLevelItem(i)->text(1) + u'|' + screen().lvForms()->topLevelItem(i)->text(2);
        return rows;
    }
    QString SelectedCopy()
    {
        return screen().lstPForms()->currentItem() ? screen().lstPForms()->currentItem()->text() : QString();
    }
    void Click(const char* button) { QTest::mouseClick(screen().button(QLatin1String(button)), Qt::LeftButton); }

    // Declared before screen_ and so destroyed after it; the screen holds a pointer to it.
    RecordingOutput output;
    std::unique_ptr<frmSysPrintRecipients> screen_;
};

TEST_P(PrintScreen, FormsWithTheirCountsAndTheCopiesFollowTheSelectedRow)
{
    Store("ACME", "1099MISC", 1);
    Store("ACME", "1099MISC", 2);
    // Takes the second recipient out of the pending ones, so 1099MISC counts 1 and not 2.
    Set(2, "PrintingStatus", "Y");
    Store("ACME", "1099R", 1);
    EXPECT_EQ(Forms(),
        QStringList({"1099MISC|Pending: 1 Recipients - 0 corrections(0 single stage, 0 multi stage), 1 are not "
                     "corrections.",
            "1099R|Pending: 1 Recipients - 0 corrections(0 single stage, 0 multi stage), 1 are not corrections."}));
    EXPECT_EQ(iActiveScreen, frmSysPrintRecipients::ScreenId);
    EXPECT_EQ(screen().lstPForms()->count(), 4);
    // The preselected copy is not simply the first row: row 0 leads to Copy1 in the preview test.
    EXPECT_EQ(SelectedCopy(), "Copy B - For Recipient");
    EXPECT_EQ(screen().lstPEnvelopes()->currentItem()->text(), "WIN-10-Window");

    screen().lvForms()->setFocus();
    QTest::keyClick(screen().lvForms(), Qt::Key_Down);
    // The arrow key alone has to reload the copies for 1099R, three where 1099MISC has four.
    EXPECT_EQ(screen().lstPForms()->count(), 3);
    EXPECT_EQ(SelectedCopy(), "Copy BI - For Recipient");
    QTest::keyClick(screen().lvForms(), Qt::Key_Up);
    EXPECT_EQ(SelectedCopy(), "Copy B - For Recipient");

    // The options start as the screen always starts them.
    EXPECT_TRUE(screen().opPrintOps().at(1)->isChecked());
    EXPECT_TRUE(screen().opPrintWhat().at(0)->isChecked());
    EXPECT_FALSE(screen().opPrintWhat().at(2)->isEnabled());
}

TEST_P(PrintScreen, ButtonsNeedFormsARightAndAnActiveCompany)
{
    // No recipients: nothing to list, the buttons do nothing at all.
    for (const char* b : {"cmdPreview", "cmdPrint", "cmdPDFPrint"})
        Click(b);
    EXPECT_TRUE(Forms().isEmpty());
    EXPECT_TRUE(prompter_.said.isEmpty());

    Store("ACME", "1099MISC", 1);
    // The clicks above already built the screen, so the new recipient appears only after this
    // call.
    screen().activateScreen();
    // A default cUser has no right to print, so each of the three buttons has to answer with the
    // refusal.
    twk().CurrentUser = cUser();
    twk().CurrentUser.UserID = "CLERK";
    for (const char* b : {"cmdPreview", "cmdPrint", "cmdPDFPrint"})
        Click(b);
    EXPECT_EQ(prompter_.said, QStringList(3, "info|Authorization Denied|You are not authorized to print recipients. "));
    EXPECT_TRUE(output.renders.isEmpty());

    twk().CurrentUser = cUser::BuiltIn();
    // The row listed earlier is still on the screen and the user has the right again, so only the
    // missing company can stop the preview.
    twk().CurrentCompany = cCompany();
    prompter_.said.clear();
    Click("cmdPreview");
    EXPECT_TRUE(prompter_.said.isEmpty());
    EXPECT_TRUE(output.renders.isEmpty());
    screen().activateScreen();
    EXPECT_TRUE(Forms().isEmpty()) << "no active company lists nothing";
}

TEST_P(PrintScreen, PreviewAndPrintTakeTheChosenOptionsCopyAndEnvelope)
{
    Store("ACME", "1099MISC", 1);
    Store("ACME", "1099MISC", 2);
    // With option 0 chosen below, the query has to return this recipient alone.
    Set(2, "SysValidated", "Y");
    QTest::mouseClick(screen().opPrintOps().at(0), Qt::LeftButton);
    screen().lstPForms()->setCurrentRow(0);
    Click("cmdPreview");
    ASSERT_EQ(output.renders.size(), 1);
    EXPECT_EQ(output.renders[0].reportName, "2012_1099MISC_Copy1");
    EXPECT_EQ(output.renders[0].envID, "WIN-10") << "the layout's own ID, dash and all";
    EXPECT_EQ(output.renders[0].method, FormOutput::Method::Preview);
    // Runs the recorded SQL again with the form and the company as its parameters, in that order,
    // and compares the recipients it finds.
    EXPECT_EQ(Seqs({output.renders[0].sql, {QStringLiteral("1099MISC"), QStringLiteral("ACME")}}), QList<int>({2}));

    // The first yes starts the printing, the second marks the items printed. The third message is
    // a notice that comes first and takes no answer.
    prompter_.yesNoAnswers = {true, true};
    Click("cmdPrint");
    ASSERT_EQ(output.renders.size(), 2);
    EXPECT_EQ(output.renders[1].method, FormOutput::Method::Print);
    ASSERT_EQ(prompter_.texts().size(), 3);
    EXPECT_TRUE(prompter_.texts()[0].startsWith("Notice: Be sure to Transmit"));
    EXPECT_EQ(prompter_.texts()[1],
        "Depending on the number of recipients you have, printing could take some time. "
        "Are you sure youwish to continue?");
    EXPECT_EQ(prompter_.texts()[2], "Do you wish to mark these items printed?");
    // Only the recipient that was in the query is marked; the other stays pending.
    EXPECT_EQ(PrintingStatus(2), "Y");
    EXPECT_EQ(PrintingStatus(1), "P");

    // No to the PDF question: nothing more happens.
    Click("cmdPDFPrint");
    // cmdPrint used up both yes answers, so the count stays at the two earlier renders.
    EXPECT_EQ(output.renders.size(), 2);
}

TEST_P(PrintScreen, ManageEnvelopesListsTheLayoutsAnewWhenItCloses)
{
    frmSysPrintRecipients& s = screen();
    // The hook gets the dialog in place of a user, and its return value is the dialog's result.
    // The cast holds because cmdEditEnv opens Envelope Setup.
    DialogRunner::install([](QDialog& d) {
        auto& setup = static_cast<frmSysEnvelopeSetup&>(d);
        setup.cmdNew_Click();
        // Save refuses empty positions. The ID and the description are set after the loop, so its
        // 100 cannot overwrite them.
        for (const auto& [index, box] : setup.txtEnvInfo())
            box->setText(QStringLiteral("100"));
        setup.box("EnvID")->setText(QStringLiteral("A10"));
        setup.box("Description")->setText(QStringLiteral("Number 10"));
        setup.cmdSave_Click();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(s.button("cmdEditEnv"), Qt::LeftButton);
    // WIN-10 and the new layout, which also becomes the current row.
    ASSERT_EQ(s.lstPEnvelopes()->count(), 2);
    EXPECT_EQ(s.lstPEnvelopes()->currentItem()->text(), "A10-Number 10");
    EXPECT_EQ(iEditMode, EditModeBrowse);
}

TEST(PrintNavigation, SysPrintLeadsToThePrintRecipientsScreen)
{
    const ScreenRow* row = NavigationTable::standard().byKey(QStringLiteral("SYS_PRINT"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, 11);
    EXPECT_EQ(row->location, "Location: System > Print Recipients");
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintScreen, TestEngines(), TestEngineName);

} // namespace

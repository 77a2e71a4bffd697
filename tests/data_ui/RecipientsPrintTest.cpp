/*
 * Runs the recipients screen's print button from click to result, once per database engine. The
 * fixture points the global data folder at a temporary directory and adds an envelope row. One
 * test swaps in a recording output and checks the request it receives, the reminder and the stored
 * status. The other writes real form definitions and reads the page texts through a hook on the
 * report window.
 */
#include "RecipientsFixture.h"
#include "reports/PrintFixture.h"
#include "reports/RecipientFormsFile.h"
#include "reports/ui/frmSysGenReports.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// The recipients screen's print of the loaded recipient, with the form year's definition file in
// place and a recording report window.
class RecipientPrint : public RecipientsScreen
{
protected:
    void SetUp() override
    {
        RecipientsScreen::SetUp();
        previous_ = sDataFolder;
        sDataFolder = folder_.path() + u'/';
        QDir(folder_.path()).mkpath(QStringLiteral("ReportDefs"));
        QFile defs(folder_.filePath(QStringLiteral("ReportDefs/RecipientForms2012.xml")));
        ASSERT_TRUE(defs.open(QIODevice::WriteOnly));
        // This row supplies the N-10 that the recorded render is expected to carry as its envID.
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Envelopes\" (\"EnvID\", \"Description\") VALUES (?, ?)"),
            {QStringLiteral("N-10"), QStringLiteral("Number ten")}}));
    }
    void TearDown() override
    {
        // The global goes back before folder_ is destroyed with the fixture, so it does not keep
        // naming a deleted directory.
        sDataFolder = previous_;
        RecipientsScreen::TearDown();
    }

    QTemporaryDir folder_;
    QString previous_;
    RecordingOutput output;
};

TEST_P(RecipientPrint, PreviewsTheLoadedRecipientOnItsCopyAfterTheReminder)
{
    frmSysRecipients& s = screen();
    s.setFormOutput(&output);
    QTest::mouseClick(s.button("cmdPrintRecip"), Qt::LeftButton);
    EXPECT_TRUE(output.renders.isEmpty()) << "no recipient loaded, nothing happens";
    EXPECT_TRUE(prompter_.said.isEmpty());

    // Store writes the recipient behind the screen's back, so the list is refreshed before its
    // first row is selected and clicked.
    Store("1099MISC", 7);
    s.UpdateRecipientList();
    s.lvRecips()->setCurrentItem(s.lvRecips()->topLevelItem(0));
    s.lvRecips_Click();
    QTest::mouseClick(s.button("cmdPrintRecip"), Qt::LeftButton);
    ASSERT_EQ(output.renders.size(), 1);
    EXPECT_EQ(output.renders[0].reportName, "2012_1099MISC_CopyB");
    EXPECT_EQ(output.renders[0].envID, "N-10");
    EXPECT_EQ(output.renders[0].fromSource, "FORMS");
    EXPECT_EQ(output.previews, 1);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts()[0].startsWith("Notice: Be sure to Transmit"));
    EXPECT_EQ(Value(QStringLiteral("SELECT \"PrintingStatus\" FROM \"Recipient\" WHERE \"Seq\" = 7")).toString(), "P");
}

TEST_P(RecipientPrint, PrintOpensTheRealPreviewOfTheRecipientsCopy)
{
    // SetUp left this file empty, which is enough for a recorded print; a real preview needs the
    // definitions, closed so that they are flushed before the click.
    QFile defs(folder_.filePath(QStringLiteral("ReportDefs/RecipientForms2012.xml")));
    ASSERT_TRUE(defs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    defs.write(RecipientFormsFile::Contents(QStringLiteral("2012")));
    defs.close();
    QStringList shown; // the texts of the preview's pages, when the window shows
    // Stays -1 if the hook does not run, which tells a window that never showed from one with zero
    // pages.
    int pages = -1;
    frmSysGenReports::SetShowHook([&](frmSysGenReports& w) {
        pages = int(w.Pages().pages.size());
        for (const Page& p : w.Pages().pages)
            for (const PageItem& item : p.items)
                shown << item.text;
    });
    // The hook captures shown and pages by reference. Declared after them, this guard is destroyed
    // first, so the hook is cleared even when an ASSERT returns early.
    struct Reset
    {
        ~Reset() { frmSysGenReports::SetShowHook(nullptr); }
    } reset;

    frmSysRecipients& s = screen();
    Store("1099MISC", 7, [](cRecipient& r) { r.IRSForm->SetField(u"Rents", "1250.00"); });
    s.UpdateRecipientList();
    s.lvRecips()->setCurrentItem(s.lvRecips()->topLevelItem(0));
    s.lvRecips_Click();
    QTest::mouseClick(s.button("cmdPrintRecip"), Qt::LeftButton);

    ASSERT_EQ(pages, 1) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("O'Brien & Sons")));
    // The stored 1250.00 gains a thousands separator on the page.
    EXPECT_TRUE(shown.contains(QStringLiteral("1,250.00")));
    EXPECT_EQ(frmSysGenReports::Instance().LastReportName(), "2012_1099MISC_CopyB");
    EXPECT_FALSE(frmSysGenReports::Instance().isVisible()) << "unloaded once the user closed it";
    EXPECT_EQ(prompter_.texts().size(), 1) << prompter_.said.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, RecipientPrint, TestEngines(), TestEngineName);

} // namespace

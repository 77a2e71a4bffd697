/*
 * Renders a small three-row report through ReportRun and checks what comes out: the pages in
 * memory, the exported files, the messages shown and the state left for the next caller. Each test
 * writes its definitions into a temporary folder, sets the caller's fields such as FromSource on
 * the run, renders, and then looks at the test doubles that recorded prompts and opened files.
 * Fix-ups registered on the run are the hook into a rendering: they change field values, fail on
 * purpose, cancel, or try to render again from inside. FromSource must be set anew before each
 * rendering that wants fix-ups, since a rendering clears it.
 */
#include "reports/ReportRun.h"

#include "ReportTestSupport.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The detail starts a new page after each row, so three rows make three pages. CompanyName1 asks
// for Courier so that the tests can see it replaced by Arial, and CompanyContactInfo has no bind,
// so its text can come only from a fix-up.
const QByteArray kCopy = OneReport(
    "<PageHeader height=\"400\"><Label text=\"Copy B For Recipient\" width=\"4000\" height=\"300\" bold=\"1\"/>"
    "</PageHeader>"
    "<Detail height=\"2000\" newPageAfter=\"1\">"
    "<Field name=\"CompanyName1\" bind=\"CName1\" width=\"5000\" height=\"300\" fontName=\"Courier\"/>"
    "<Field name=\"RecipientTaxID\" bind=\"TaxID\" top=\"400\" width=\"3000\" height=\"300\"/>"
    "<Field name=\"Amount1\" bind=\"Amount1\" format=\"#,###.##\" left=\"6000\" top=\"400\" width=\"2500\" "
    "height=\"300\" align=\"right\"/>"
    "<Field name=\"CompanyContactInfo\" top=\"800\" width=\"5000\" height=\"300\"/>"
    "</Detail>");

// The names start with different letters so that a fix-up can single out one row, and the amounts
// exercise the format: 999999999.99 prints as 999,999,999.99 and 12.5 as 12.50.
ReportQuery ThreeRecipients()
{
    return ReportRows::FromMemory({QStringLiteral("CName1"), QStringLiteral("TaxID"), QStringLiteral("Amount1")},
        {{QStringLiteral("Acme Payer Inc"), QStringLiteral("123-45-6789"), QStringLiteral("999999999.99")},
            {QStringLiteral("Bolt Payer LLC"), QStringLiteral("987-65-4321"), QStringLiteral("0")},
            {QStringLiteral("Cord Payer Co"), QStringLiteral("555-44-3333"), QStringLiteral("12.5")}});
}

// The run is declared last and is therefore destroyed first, while the prompter, status and
// desktop still exist.
class ReportRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("ReportDefs/RecipientForms2012.xml"));
        writeTestFile(file, kCopy);
        desktop.opens = true;
    }
    QString out(const QString& name) const { return dir.filePath(name); }
    // Lists only files directly in the temporary folder. The definitions lie in the ReportDefs
    // subfolder, so they do not count when a test compares the list before and after an export.
    QStringList filesIn() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    QString file;
    TestPrompter prompter;
    TestStatus status;
    TestDesktop desktop;
    ReportRun run;
};

TEST_F(ReportRunTest, PdfOfThreeCopiesReadsBackWithEmbeddedFontsOnLetterPages)
{
    // What a FORMS fix-up writes is what the row prints.
    run.Fixups().SetSection(QStringLiteral("FORMS"), [](ReportFixupContext& c) {
        // Keeps the last four characters: 123-45-6789 becomes XXX-XX-6789.
        ReportField& tin = RequireField(c.engine, QStringLiteral("RecipientTaxID"));
        tin.SetValue(QStringLiteral("XXX-XX-") + tin.Value().right(4));
        RequireField(c.engine, QStringLiteral("CompanyContactInfo")).SetValue(QStringLiteral("(503) 555-1212 Ext: 12"));
    });
    run.FromSource = QStringLiteral("FORMS");
    const QString pdf = out(QStringLiteral("copies.pdf"));
    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test"), true, QStringLiteral("PDF"), pdf))
        << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_EQ(desktop.opened, QStringList {pdf}) << "the export is opened for the user";
    EXPECT_FALSE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) << "owner only";

    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so splitting there gives one string per page, and
    // the empty piece after the last one is dropped.
    const QStringList pages = text.split(QChar(0x0c), Qt::SkipEmptyParts);
    // Stops the test here when pages are missing, because the checks below index pages 0 to 2.
    ASSERT_GE(pages.size(), 3) << text.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Acme Payer Inc")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("XXX-XX-6789")));
    // Searches the whole document, not just the first page: the unmasked number must not be
    // printed anywhere.
    EXPECT_FALSE(text.contains(QStringLiteral("123-45-6789")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("999,999,999.99")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("(503) 555-1212 Ext: 12")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Bolt Payer LLC")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("12.50")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Copy B For Recipient")));

    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // 612 by 792 points is 8.5 by 11 inches at 72 points to the inch.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts (letter)"))) << info.toStdString();

    // The first two lines of pdffonts are the column titles and a rule; each line after them is
    // one font.
    const QStringList fonts = ToolOutput(QStringLiteral("pdffonts"), {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts) {
        // Liberation Sans has the same metrics as Arial and is the font expected in its place,
        // also for the field that asked for Courier.
        EXPECT_TRUE(font.contains(QStringLiteral("LiberationSans")))
            << "every field prints in Arial: " << font.toStdString();
        // Matched from the end of the line, because font names and types vary in length. A line
        // ending in "yes yes yes 12 0" gives embedded, subset and unicode, then the two numbers of
        // the object ID; only the first flag has to be yes.
        EXPECT_TRUE(
            font.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            << "embedded: " << font.toStdString();
    }
}

TEST_F(ReportRunTest, FixupsRunOnlyForTheDetailOfTheCallersSourceAndOnlyForThatCall)
{
    QList<int> formRows, reportRows;
    run.Fixups().SetSection(QStringLiteral("FORMS"), [&](ReportFixupContext& c) {
        // One entry is added per call, so the size of the list is the number of rows that were
        // fixed up.
        formRows << c.engine.FieldCount();
        EXPECT_EQ(c.EnvID, QStringLiteral("ENV1"));
        EXPECT_EQ(c.FormID, QStringLiteral("1099MISC"));
    });
    run.Fixups().SetSection(QStringLiteral("REPORTS"), [&](ReportFixupContext&) { reportRows << 1; });

    run.FromSource = QStringLiteral("FORMS");
    run.FormID = QStringLiteral("1099MISC");
    run.EnvID = QStringLiteral("ENV1");
    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")));
    EXPECT_EQ(formRows.size(), 3) << "once per row, never for the page header";
    // The rendering has used up the caller's settings; without this reset the next report would
    // run with this caller's fix-ups and envelope.
    EXPECT_TRUE(run.FromSource.isEmpty() && run.EnvID.isEmpty() && run.FormID.isEmpty());

    // The next caller sets nothing: no fix-ups, no envelope left over.
    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")));
    // Both sections are still registered, so an unchanged count shows that the empty source
    // selected neither of them.
    EXPECT_EQ(formRows.size(), 3);
    EXPECT_TRUE(reportRows.isEmpty());

    run.FromSource = QStringLiteral("forms"); // sources are compared exactly
    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")));
    // An unknown source is no error: the report renders, just without fix-ups.
    EXPECT_EQ(formRows.size(), 3);

    run.FromSource = QStringLiteral("REPORTS");
    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")));
    EXPECT_EQ(reportRows.size(), 3);
    // FromSource itself is already cleared by now, so the source is kept separately for rendering
    // the same report again.
    EXPECT_EQ(run.LastFromSource(), QStringLiteral("REPORTS")) << "the export buttons render with it again";
}

TEST_F(ReportRunTest, AFailingFixupSkipsTheRestOfThatRowOnly)
{
    run.Fixups().SetSection(QStringLiteral("FORMS"), [](ReportFixupContext& c) {
        ReportField& name = RequireField(c.engine, QStringLiteral("CompanyName1"));
        name.SetValue(name.Value().toUpper());
        // Only the second row, BOLT PAYER LLC, begins with B. Asking for a field the definition
        // lacks ends the fix-up at that point, so "after" is not written for this row, while the
        // upper-case name set before it stays.
        if (name.Value().startsWith(u'B'))
            RequireField(c.engine, QStringLiteral("NoSuchField"));
        RequireField(c.engine, QStringLiteral("CompanyContactInfo")).SetValue(QStringLiteral("after"));
    });
    run.FromSource = QStringLiteral("FORMS");
    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")));
    const PageModel& pages = run.Pages();
    ASSERT_EQ(pages.pages.size(), 3);
    EXPECT_TRUE(pages.texts(0).contains(QStringLiteral("after")));
    EXPECT_TRUE(pages.texts(1).contains(QStringLiteral("BOLT PAYER LLC"))) << "written before the failure";
    EXPECT_FALSE(pages.texts(1).contains(QStringLiteral("after")));
    EXPECT_TRUE(pages.texts(2).contains(QStringLiteral("after")));
    EXPECT_TRUE(prompter.said.isEmpty()) << "dropped without a message";
    for (const PageItem& it : pages.pages[0].items) {
        if (it.kind == PageItem::Text) {
            EXPECT_EQ(it.fontName, QStringLiteral("Arial")) << "report start gives every field Arial";
        }
    }
}

TEST_F(ReportRunTest, BusyMissingFileAndErrorsFollowTheirOwnPaths)
{
    // Busy: false at once, nothing changes.
    run.Canceled = true;
    // Starts as true so that the check below fails if the fix-up is never called.
    bool nested = true;
    // A fix-up runs in the middle of a rendering, which makes it the place to call RenderReport
    // while the run is busy.
    run.Fixups().SetSection(QStringLiteral("REPORTS"),
        [&](ReportFixupContext&) { nested = run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")); });
    run.FromSource = QStringLiteral("REPORTS");
    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")));
    EXPECT_FALSE(nested);
    // The flag set at the top is gone: the outer rendering reset it, and the refused inner call
    // did not bring it back.
    EXPECT_FALSE(run.Canceled);
    EXPECT_TRUE(prompter.said.isEmpty());

    const QString missing = dir.filePath(QStringLiteral("x/TWKReports.xml"));
    EXPECT_FALSE(run.RenderReport(ThreeRecipients(), missing, QStringLiteral("Test")));
    EXPECT_EQ(prompter.texts(), QStringList {"Report: " + missing + " does not exist. Please try again!"});
    prompter.said.clear();

    // The file exists but holds no report of this name, so the failure comes as an error message
    // and not as the missing-file text above.
    EXPECT_FALSE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("NoSuchReport")));
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].startsWith(QStringLiteral("error|DisplayReport|Error: 0-")))
        << prompter.said[0].toStdString();
    EXPECT_EQ(run.LastReportName(), QStringLiteral("Test")) << "a failed rendering keeps the last report";
}

TEST_F(ReportRunTest, ExportsWriteWholeFilesOrNone)
{
    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")));
    // Taken before any export, so that an equal list later proves that no file was left behind.
    const QStringList before = filesIn();

    EXPECT_FALSE(run.ExportLast(QStringLiteral("XLS"), out(QStringLiteral("r.xls")))) << "an unknown type is a failure";
    EXPECT_EQ(filesIn(), before);
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].contains(QStringLiteral("XLS")));

    // A cancelled export leaves nothing, not even its temporary file.
    run.Fixups().SetSection(QStringLiteral("FORMS"), [&](ReportFixupContext&) { run.CancelRendering(); });
    run.FromSource = QStringLiteral("FORMS");
    // A cancelled rendering still returns true; a caller has to look at Canceled to tell it from a
    // finished one.
    ASSERT_TRUE(run.RenderReport(
        ThreeRecipients(), file, QStringLiteral("Test"), true, QStringLiteral("PDF"), out(QStringLiteral("c.pdf"))));
    EXPECT_TRUE(run.Canceled);
    EXPECT_EQ(filesIn(), before);

    // A folder that does not exist: the error message, no file.
    prompter.said.clear();
    EXPECT_FALSE(run.ExportLast(QStringLiteral("PDF"), out(QStringLiteral("no/such/folder/r.pdf"))));
    EXPECT_EQ(prompter.said.size(), 1);

    ASSERT_TRUE(run.RenderReport(ThreeRecipients(), file, QStringLiteral("Test")));
    EXPECT_FALSE(run.Canceled) << "every rendering starts uncancelled";
    // The first and the last payer must both be there, which shows that the file runs through to
    // its last row, and the amount must carry its format as it does in the PDF.
    for (const char* type : {"HTML", "RTF"}) {
        const QString path = out(QStringLiteral("r.") + QString::fromLatin1(type).toLower());
        ASSERT_TRUE(run.ExportLast(QString::fromLatin1(type), path)) << type;
        const QByteArray bytes = readTestFile(path);
        EXPECT_TRUE(bytes.contains("Acme Payer Inc") && bytes.contains("Cord Payer Co")) << type;
        EXPECT_TRUE(bytes.contains("999,999,999.99")) << type;
    }
    EXPECT_TRUE(readTestFile(out(QStringLiteral("r.rtf"))).startsWith("{\\rtf1"));
}

TEST_F(ReportRunTest, The8949PageUsesEightPointsAndIsNotOpened)
{
    const QString defs = dir.filePath(QStringLiteral("ReportDefs/TWKReports.xml"));
    // Both reports stand in one file and show the same column, so the report's name is what makes
    // the difference in font size.
    writeTestFile(defs,
        "<Reports><Report name=\"8949_Short\"><Detail height=\"300\"><Field name=\"Item\" bind=\"Item\" "
        "width=\"900\" height=\"300\"/></Detail></Report><Report name=\"Recipient\"><Detail "
        "height=\"300\"><Field bind=\"Item\" width=\"900\" height=\"300\"/></Detail></Report></Reports>");
    const ReportQuery dummy = ReportRows::FromMemory({QStringLiteral("Item")}, {{QStringLiteral("1")}});
    ASSERT_TRUE(run.RenderReport(
        dummy, defs, QStringLiteral("8949_Short"), true, QStringLiteral("PDF"), out(QStringLiteral("8949.pdf"))));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(run.Engine().DefaultFontSize(), 8);
    // The smaller size must not carry over: the next report on the same run is back at nine
    // points. Its page holds a single field, hence items[0].
    ASSERT_TRUE(run.RenderReport(dummy, defs, QStringLiteral("Recipient")));
    EXPECT_EQ(run.Pages().pages[0].items[0].fontSize, 9);
}

} // namespace

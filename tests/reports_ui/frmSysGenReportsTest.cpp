#include "reports/ui/frmSysGenReports.h"

#include "reports/ui/frmSysGenReportCancel.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QByteArray kDefinitions
    = "<Reports><Report name=\"Recipient\"><PageHeader height=\"400\"><Label text=\"Recipient Report\" width=\"4000\" "
      "height=\"300\"/></PageHeader><Detail height=\"600\" newPageAfter=\"1\"><Field name=\"RecipientName1\" "
      "bind=\"Name1\" width=\"4000\" height=\"300\"/></Detail></Report></Reports>";

ReportQuery ThreeNames()
{
    return ReportRows::FromMemory({QStringLiteral("Name1")},
        {{QStringLiteral("Ann Able")}, {QStringLiteral("Bob Baker")}, {QStringLiteral("Cy Cole")}});
}

class PreviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defs = dir.filePath(QStringLiteral("ReportDefs/TWKReports.xml"));
        writeTestFile(defs, kDefinitions);
        call.rows = ThreeNames();
        call.file = defs;
        call.name = QStringLiteral("Recipient");
        call.missingFolderMessage = QStringLiteral("no folder");
        call.missingFileMessage = QStringLiteral("no file");
    }
    void TearDown() override
    {
        frmSysGenReports::SetShowHook(nullptr);
        frmSysGenReports::SetPrintDialogHook(nullptr);
    }

    QTemporaryDir dir;
    QString defs;
    ReportCall call;
    TestPrompter prompter;
    TestStatus status;
    TestDesktop desktop;
    frmSysGenReports window;
};

TEST_F(PreviewWindow, ViewShowsThePagesWithTheExportStripBySource)
{
    struct Seen
    {
        bool pdf, html, rtf, emf;
        int pages;
        int disabled;
    };
    QList<Seen> seen;
    frmSysGenReports::SetShowHook([&](frmSysGenReports& w) {
        seen << Seen {w.cmdEPDF->isEnabled(), w.cmdEHTML->isEnabled(), w.cmdERTF->isEnabled(), w.cmdEEMF->isEnabled(),
            int(w.Pages().pages.size()), status.disabled};
    });
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Report Preview"));

    call.fromSource = QStringLiteral("REPORTS");
    ASSERT_TRUE(window.ViewReport(call));
    call.fromSource = QStringLiteral("FORMS");
    ASSERT_TRUE(window.ViewReport(call));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].pdf && seen[0].html && seen[0].rtf && seen[0].emf);
    // Form copies export as PDF only, the file Print To PDF writes.
    EXPECT_TRUE(seen[1].pdf && !seen[1].html && !seen[1].rtf && seen[1].emf);
    EXPECT_EQ(seen[0].pages, 3);
    EXPECT_EQ(seen[0].disabled, 0) << "the main window is usable while the preview shows";
    EXPECT_EQ(status.disabled, 0);
    EXPECT_TRUE(status.texts.contains(QStringLiteral("Collecting database records...")));
    EXPECT_TRUE(status.texts.contains(QStringLiteral("Generating report, please be patient...")));
    EXPECT_EQ(status.texts.mid(status.texts.size() - 2),
        (QStringList {QStringLiteral("Report generation complete..."), QString()}));
    EXPECT_FALSE(window.isVisible()) << "unloaded after use";
    EXPECT_TRUE(window.FromSource.isEmpty());

    call.file = dir.filePath(QStringLiteral("ReportDefs/Missing.xml"));
    EXPECT_FALSE(window.ViewReport(call));
    call.file = dir.filePath(QStringLiteral("NoFolder/TWKReports.xml"));
    EXPECT_FALSE(window.ViewReport(call));
    EXPECT_EQ(prompter.texts(), (QStringList {"no file", "no folder"}));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(PreviewWindow, EmfButtonWritesOnePngPerPageAfterTheQuestion)
{
    frmSysGenReports::SetShowHook([](frmSysGenReports&) {});
    ASSERT_TRUE(window.ViewReport(call));

    prompter.yesNoAnswers = {false};
    window.cmdEEMF_Click();
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].contains(QStringLiteral("If you proceed your 3 image files will be created")));

    prompter.yesNoAnswers = {true};
    prompter.fileAnswers = {dir.filePath(QStringLiteral("out/rep.png"))};
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    window.cmdEEMF_Click();
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files),
        (QStringList {"rep Page-1.png", "rep Page-2.png", "rep Page-3.png"}));
    QImage first(dir.filePath(QStringLiteral("out/rep Page-1.png")));
    EXPECT_EQ(first.size(), QSize(2550, 3300)) << "Letter at 300 dpi";
}

TEST_F(PreviewWindow, ExportButtonsRenderTheLastReportAgain)
{
    frmSysGenReports::SetShowHook([](frmSysGenReports&) {});
    call.fromSource = QStringLiteral("REPORTS");
    ASSERT_TRUE(window.ViewReport(call));
    // A failed rendering in between leaves the last good one for the buttons.
    ReportCall bad = call;
    bad.name = QStringLiteral("NoSuchReport");
    EXPECT_FALSE(window.ViewReport(bad));

    prompter.fileAnswers = {QString()};
    window.cmdExport_Click(QStringLiteral("PDF"));
    EXPECT_TRUE(desktop.opened.isEmpty()) << "a cancelled save dialog exports nothing";

    const QString pdf = dir.filePath(QStringLiteral("again.pdf"));
    prompter.fileAnswers = {pdf};
    window.cmdExport_Click(QStringLiteral("PDF"));
    EXPECT_EQ(desktop.opened, QStringList {pdf});
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Ann Able")) && out.contains(QStringLiteral("Cy Cole")))
        << out.toStdString();
}

TEST_F(PreviewWindow, PrintGoesToThePrinterOnlyAfterTheDialog)
{
    frmSysGenReports::SetPrintDialogHook([](QPrinter&) { return false; });
    EXPECT_FALSE(window.PrintReport(call));
    EXPECT_FALSE(status.texts.contains(QStringLiteral("Printing forms, please be patient...")));

    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    frmSysGenReports::SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ASSERT_TRUE(window.PrintReport(call));
    EXPECT_FALSE(window.Canceled);
    EXPECT_TRUE(status.texts.contains(QStringLiteral("Printing forms complete...")));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(
        QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))));
    EXPECT_TRUE(window.Preview) << "the next caller previews again";
}

// The preview is an ordinary print preview: page by page, zoom, print.
TEST_F(PreviewWindow, PreviewPagesZoomsAndPrintsWhatItShows)
{
    const auto trigger
        = [](frmSysGenReports& w, const char* name) { w.findChild<QAction*>(QLatin1String(name))->trigger(); };
    QStringList pages;
    double zoomBefore = 0, zoomAfter = 0;
    const QString pdf = dir.filePath(QStringLiteral("shown.pdf"));
    frmSysGenReports::SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    frmSysGenReports::SetShowHook([&](frmSysGenReports& w) {
        pages << w.lblPage->text();
        trigger(w, "actNextPage");
        pages << w.lblPage->text();
        trigger(w, "actLastPage");
        pages << w.lblPage->text();
        trigger(w, "actNextPage"); // past the last page: stays
        pages << w.lblPage->text();
        trigger(w, "actFirstPage");
        pages << w.lblPage->text();
        zoomBefore = w.vspReport->zoomFactor();
        trigger(w, "actZoomIn");
        zoomAfter = w.vspReport->zoomFactor();
        trigger(w, "actPrint");
    });
    ASSERT_TRUE(window.ViewReport(call));
    EXPECT_EQ(pages, (QStringList {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3", "Page 3 of 3", "Page 1 of 3"}));
    EXPECT_GT(zoomAfter, zoomBefore);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Ann Able")) && out.contains(QStringLiteral("Cy Cole")))
        << out.toStdString();
}

// A landscape report stays landscape on the printer and in the preview, as in its PDF.
TEST_F(PreviewWindow, LandscapeReportsPrintAndPreviewLandscape)
{
    writeTestFile(defs,
        QByteArray(kDefinitions)
            .replace("<Report name=\"Recipient\">",
                "<Report name=\"Recipient\" paper=\"Letter\" orientation=\"landscape\">"));
    QPageLayout::Orientation previewed = QPageLayout::Portrait;
    QSizeF previewPaper;
    frmSysGenReports::SetShowHook([&](frmSysGenReports& w) {
        previewed = w.vspReport->orientation();
        previewPaper = w.Printer().pageLayout().fullRect(QPageLayout::Inch).size();
    });
    ASSERT_TRUE(window.ViewReport(call));
    EXPECT_EQ(previewed, QPageLayout::Landscape);
    EXPECT_EQ(previewPaper, QSizeF(11, 8.5));

    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    frmSysGenReports::SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    ASSERT_TRUE(window.PrintReport(call));
    const QString exported = dir.filePath(QStringLiteral("exported.pdf"));
    ASSERT_TRUE(window.ExportReport(call, QStringLiteral("PDF"), exported));
    for (const QString& pdf : {printed, exported}) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(60000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("792 x 612 pts"))) << pdf.toStdString() << out.toStdString();
    }
}

// Saving a report's PDF starts in the documents folder, then in the folder last saved to.
TEST_F(PreviewWindow, PdfSaveDialogStartsInDocumentsThenTheLastFolder)
{
    TempDataFolder data; // the remembered folder stays in the test's own settings
    frmSysGenReports::SetShowHook([](frmSysGenReports&) {});
    ASSERT_TRUE(window.ViewReport(call));
    const QString chosen = dir.filePath(QStringLiteral("mine/report.pdf"));
    QDir().mkpath(dir.filePath(QStringLiteral("mine")));
    prompter.fileAnswers = {chosen, QString()};
    window.cmdExport_Click(QStringLiteral("PDF"));
    EXPECT_EQ(QFileInfo(prompter.lastFileDir).absolutePath(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    window.cmdExport_Click(QStringLiteral("PDF"));
    EXPECT_EQ(QFileInfo(prompter.lastFileDir).absolutePath(), dir.filePath(QStringLiteral("mine")));
}

TEST(CancelReportBox, MarqueeWrapsAndTheButtonStopsTheRendering)
{
    frmSysGenReportCancel box;
    bool cancelled = false;
    box.SetOnCancel([&] { cancelled = true; });
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Cancel Report"));
    EXPECT_EQ(box.pbGenRep->format(), QStringLiteral("Report Generation In Progress..."));
    EXPECT_EQ(box.tmMoveProgress->interval(), 10);
    box.Start();
    EXPECT_TRUE(box.tmMoveProgress->isActive());
    // The ticks below are driven by hand; the running timer would add its own on a slow machine.
    box.tmMoveProgress->stop();
    box.lProgressPos = 100;
    box.Tick();
    EXPECT_EQ(box.pbGenRep->value(), 100);
    box.Tick();
    EXPECT_EQ(box.pbGenRep->value(), 0) << "past 100 the bar starts again";
    box.tmMoveProgress->start();
    box.cmdCancel->click();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(box.tmMoveProgress->isActive());
    EXPECT_FALSE(box.isVisible());
}

} // namespace

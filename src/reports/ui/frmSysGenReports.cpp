/*
 * Shows a rendered report page by page and sends the same pages to a printer or to files. The
 * ReportRun base holds the page model; this window gives it a printer sink, the cancel box and the
 * modal display, and draws from Pages() whenever the preview widget asks. The dialog, the preview
 * and the sink share one printer_, so a choice made in one counts for the others. Pages are
 * measured in twips and scaled to the device only when drawn. View, print and export runs each end
 * in Unload, which hides the window but keeps the object for the next run.
 */
#include "reports/ui/frmSysGenReports.h"

#include "app/CommonDialogs.h"
#include "app/Prompter.h"
#include "app/Twips.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPainter.h"
#include "reports/ui/frmSysGenReportCancel.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// When set, these stand in for the modal window and the print dialog, so a run can go through
// without waiting for a user.
std::function<void(frmSysGenReports&)> g_showHook;
std::function<bool(QPrinter&)> g_printDialogHook;

// Pages drawn on a printer (or the preview's picture of one), scaled from twips to its resolution.
void DrawOnPrinter(QPainter& painter, QPrinter& printer, const Page& page)
{
    // There are 1440 twips to the inch, so a 600 dpi printer gives about 0.4167. The inverse
    // passed to DrawPage, here 2.4, is the size of one device pixel in twips.
    const double scale = printer.resolution() / 1440.0;
    painter.save();
    painter.scale(scale, scale);
    ReportPainter::DrawPage(painter, page, 1.0 / scale);
    painter.restore();
}

void FitPrinter(QPrinter& printer, int pageWidth, int pageHeight)
{
    // Puts the origin at the paper's corner and not at the printable area's, so page positions
    // count from the edge. This and the layout are set before a painter starts on the printer.
    printer.setFullPage(true);
    printer.setPageLayout(ReportPageLayout(pageWidth, pageHeight));
}

// Prints pages as they arrive: begin once, page for each one, then finish. The painter stays
// active between the calls, and a false result leaves its reason in error().
class PrinterPageSink final : public PageSink
{
public:
    explicit PrinterPageSink(QPrinter& printer)
        : printer_(printer)
    { }
    bool begin(int w, int h) override
    {
        FitPrinter(printer_, w, h);
        if (!painter_.begin(&printer_)) {
            error_ = QStringLiteral("The printer '%1' cannot be started.").arg(printer_.printerName());
            return false;
        }
        return true;
    }
    bool page(const Page& p) override
    {
        // Starting the painter already opened the first sheet, so newPage comes only before the
        // second and later pages; otherwise the job would begin with a blank sheet.
        if (!first_ && !printer_.newPage()) {
            error_ = QStringLiteral("The printer '%1' stopped.").arg(printer_.printerName());
            return false;
        }
        first_ = false;
        DrawOnPrinter(painter_, printer_, p);
        return true;
    }
    bool finish(bool complete) override
    {
        // An unfinished job is aborted before the painter ends, since ending it normally would let
        // the partial job print. If begin failed the painter is inactive and both steps are
        // skipped.
        if (!complete && painter_.isActive())
            printer_.abort();
        if (painter_.isActive())
            painter_.end();
        return complete;
    }
    QString error() const override { return error_; }

private:
    // Held by reference, so the printer must outlive the sink.
    QPrinter& printer_;
    QPainter painter_;
    bool first_ = true;
    QString error_;
};

} // namespace

frmSysGenReports::frmSysGenReports(QWidget* parent)
    : QDialog(parent)
    , ReportRun(this)
{
    setObjectName(QStringLiteral("frmSysGenReports"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(Twips::toPixels(10050), Twips::toPixels(9390));

    pbExpOptions = new QWidget(this);
    pbExpOptions->setObjectName(QStringLiteral("pbExpOptions"));
    auto* strip = new QHBoxLayout(pbExpOptions);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(new QLabel(QStringLiteral("Export As:"), pbExpOptions));
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pbExpOptions);
        b->setObjectName(QLatin1String(name));
        strip->addWidget(b);
        return b;
    };
    cmdEEMF = button("cmdEEMF", QStringLiteral("EMF"));
    cmdEPDF = button("cmdEPDF", QStringLiteral("PDF"));
    cmdEHTML = button("cmdEHTML", QStringLiteral("HTML"));
    cmdERTF = button("cmdERTF", QStringLiteral("RTF"));

    // The widget works on the window's own printer_, so its paintRequested signal and its print()
    // use the settings ChoosePrinter changes.
    vspReport = new QPrintPreviewWidget(&printer_, this);
    vspReport->setObjectName(QStringLiteral("vspReport"));
    vspReport->setViewMode(QPrintPreviewWidget::SinglePageView);
    vspReport->setZoomMode(QPrintPreviewWidget::FitToWidth);

    // The usual print preview's tools: print, zoom and the way through the pages.
    tbPreview = new QToolBar(this);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds one tool, with its shortcut if there is one. The slot parameter is auto, so each button
    // can pass its own lambda.
    auto action = [&](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = tbPreview->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actPrint = action("actPrint", QStringLiteral("Print..."), QKeySequence::Print, [this] { PrintShownPages(); });
    tbPreview->addSeparator();
    action("actFirstPage", QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { ShowPage(1); });
    action("actPreviousPage", QStringLiteral("<"), QKeySequence(Qt::Key_PageUp),
        [this] { ShowPage(vspReport->currentPage() - 1); });
    lblPage = new QLabel(tbPreview);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setContentsMargins(6, 0, 6, 0);
    tbPreview->addWidget(lblPage);
    action("actNextPage", QStringLiteral(">"), QKeySequence(Qt::Key_PageDown),
        [this] { ShowPage(vspReport->currentPage() + 1); });
    action("actLastPage", QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End),
        [this] { ShowPage(vspReport->pageCount()); });
    tbPreview->addSeparator();
    action("actZoomIn", QStringLiteral("Zoom In"), QKeySequence::ZoomIn, [this] { vspReport->zoomIn(); });
    action("actZoomOut", QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, [this] { vspReport->zoomOut(); });
    action("actFitWidth", QStringLiteral("Fit Width"), QKeySequence(),
        [this] { vspReport->setZoomMode(QPrintPreviewWidget::FitToWidth); });
    action("actWholePage", QStringLiteral("Whole Page"), QKeySequence(),
        [this] { vspReport->setZoomMode(QPrintPreviewWidget::FitInView); });
    // Keeps the page label right when the widget changes pages by itself, for example when the
    // user scrolls.
    connect(vspReport, &QPrintPreviewWidget::previewChanged, this, &frmSysGenReports::ShowPageNumber);

    sbReport = new QStatusBar(this);
    sbReport->setObjectName(QStringLiteral("sbReport"));
    sbReport->setSizeGripEnabled(true);
    statusPanel_ = new QLabel(sbReport);
    statusPanel_->setObjectName(QStringLiteral("sbReportPanel1"));
    statusPanel_->setTextFormat(Qt::PlainText);
    sbReport->addWidget(statusPanel_, 1);

    auto* top = new QHBoxLayout;
    // Room at the right so the last button's frame is not cut by the window's edge.
    top->setContentsMargins(0, 0, 6, 0);
    top->addStretch(1);
    top->addWidget(pbExpOptions);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    // The preview's tools have a row of their own: beside the export strip they would not fit the
    // window's width.
    layout->addWidget(tbPreview);
    layout->addWidget(vspReport, 1);
    layout->addWidget(sbReport);

    cancel_ = new frmSysGenReportCancel(this);
    // Stops the rendering and hides the preview; the box then hides itself. Capturing this is
    // sound because the box is a child of the window and goes with it.
    cancel_->SetOnCancel([this] {
        CancelRendering();
        hide();
    });

    connect(vspReport, &QPrintPreviewWidget::paintRequested, this, &frmSysGenReports::paintPreview);
    connect(cmdEEMF, &QPushButton::clicked, this, &frmSysGenReports::cmdEEMF_Click);
    connect(cmdEPDF, &QPushButton::clicked, this, [this] { cmdExport_Click(QStringLiteral("PDF")); });
    connect(cmdEHTML, &QPushButton::clicked, this, [this] { cmdExport_Click(QStringLiteral("HTML")); });
    connect(cmdERTF, &QPushButton::clicked, this, [this] { cmdExport_Click(QStringLiteral("RTF")); });
}

frmSysGenReports::~frmSysGenReports() = default;

frmSysGenReports& frmSysGenReports::Instance()
{
    // Created on first use, which needs a running QApplication. Being held by a pointer, the
    // window is not destroyed with the other statics at exit, when the application object may be
    // gone.
    static frmSysGenReports* instance = new frmSysGenReports(nullptr);
    return *instance;
}

void frmSysGenReports::SetShowHook(std::function<void(frmSysGenReports&)> hook)
{
    g_showHook = std::move(hook);
}

void frmSysGenReports::SetPrintDialogHook(std::function<bool(QPrinter&)> hook)
{
    g_printDialogHook = std::move(hook);
}

void frmSysGenReports::SetRepStatusMsg(const QString& message)
{
    statusPanel_->setText(message);
}

void frmSysGenReports::ShowCancelBox()
{
    cancel_->Start();
}

void frmSysGenReports::HideCancelBox()
{
    cancel_->Stop();
}

// Each call replaces the earlier sink. The window keeps ownership, so the returned pointer is good
// until PrinterDone or the next call.
PageSink* frmSysGenReports::PrinterSink()
{
    printerSink_ = std::make_unique<PrinterPageSink>(printer_);
    return printerSink_.get();
}

void frmSysGenReports::PrinterDone()
{
    printerSink_.reset();
}

// Draws the whole model each time the widget asks, for the screen as well as for print(). With no
// pages it returns before a painter is started.
void frmSysGenReports::paintPreview(QPrinter* printer)
{
    const PageModel& model = Pages();
    if (model.pages.isEmpty())
        return;
    FitPrinter(*printer, model.pageWidth, model.pageHeight);
    QPainter painter(printer);
    for (qsizetype i = 0; i < model.pages.size(); ++i) {
        // The painter opens the first page, so a break is needed only before the later ones.
        if (i > 0)
            printer->newPage();
        DrawOnPrinter(painter, *printer, model.pages[i]);
    }
}

void frmSysGenReports::updateButtons()
{
    // Printed form copies export as PDF only: the same file Print To PDF writes. HTML and RTF
    // would not hold the form's layout.
    const bool plain = LastFromSource() != u"FORMS";
    cmdEPDF->setEnabled(true);
    cmdEHTML->setEnabled(plain);
    cmdERTF->setEnabled(plain);
    cmdEEMF->setEnabled(true);
}

void frmSysGenReports::showEvent(QShowEvent* event)
{
    updateButtons();
    vspReport->updatePreview();
    ShowPageNumber();
    QDialog::showEvent(event);
}

// Hides and resets without deleting: the shared window is used again by the next run.
void frmSysGenReports::Unload()
{
    cancel_->Stop();
    hide();
    SetRepStatusMsg(QString());
}

void frmSysGenReports::ShowPage(int page)
{
    // Callers may step past either end: Previous on page 1 asks for 0 and stays on 1, Next on page
    // 5 of 5 asks for 6 and stays on 5. The inner max keeps the upper limit at 1 when there are no
    // pages, as std::clamp needs a low limit not above the high one.
    vspReport->setCurrentPage(std::clamp(page, 1, std::max(1, vspReport->pageCount())));
    ShowPageNumber();
}

void frmSysGenReports::ShowPageNumber()
{
    lblPage->setText(QStringLiteral("Page %1 of %2").arg(vspReport->currentPage()).arg(vspReport->pageCount()));
}

void frmSysGenReports::PrintShownPages()
{
    // The order matters: with no pages the printer dialog does not open. Cancelling the dialog
    // prints nothing.
    if (Pages().pages.isEmpty() || !ChoosePrinter())
        return;
    // The widget answers with paintRequested, so paintPreview draws the pages again on the chosen
    // printer.
    vspReport->print();
}

// The dialog writes the user's choice straight into printer_; the result only says whether it was
// accepted.
bool frmSysGenReports::ChoosePrinter()
{
    if (g_printDialogHook)
        return g_printDialogHook(printer_);
    QPrintDialog dialog(&printer_, this);
    return dialog.exec() == QDialog::Accepted;
}

void frmSysGenReports::ShowModal()
{
    // Repeated here although showEvent does the same, because a hook may never show the window and
    // would otherwise find stale pages and buttons.
    updateButtons();
    vspReport->updatePreview();
    ShowPageNumber();
    if (g_showHook) {
        g_showHook(*this);
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Blocks until the window closes, so the code that asked for the preview goes on only
    // afterwards.
    exec();
}

bool frmSysGenReports::ViewReport(const ReportCall& call)
{
    // The base class gets the display as a callback and decides when to run it. Unload follows
    // whatever the result, so a failed run leaves no window or status text behind; printing and
    // exporting do the same.
    const bool ok = View(call, [this] { ShowModal(); });
    Unload();
    return ok;
}

bool frmSysGenReports::PrintReport(const ReportCall& call)
{
    const bool ok = Print(call, [this] { return ChoosePrinter(); });
    Unload();
    return ok;
}

bool frmSysGenReports::ExportReport(const ReportCall& call, const QString& sFileType, const QString& sFileName)
{
    const bool ok = Export(call, sFileType, sFileName);
    Unload();
    return ok;
}

void frmSysGenReports::cmdExport_Click(const QString& type)
{
    // An empty path means there is nowhere to write, and the report stays on show.
    const QString path = ShowSaveDialog(type, QString(), true);
    if (path.isEmpty())
        return;
    ExportLast(type, path);
}

// Writes one picture per page. The user confirms the number of files first, since one chosen name
// turns into as many files as there are pages.
void frmSysGenReports::cmdEEMF_Click()
{
    const PageModel& model = Pages();
    const int n = int(model.pages.size());
    if (!Prompter::current().yesNo(QString(),
            QStringLiteral("This process creates individual high resolution vector image "
                           "files for each ")
                + QStringLiteral("item displayed in this report. If you proceed your ") + QString::number(n)
                + QStringLiteral(" image files will be created in the directory you "
                                 "specified. Do you wish to continue?")))
        return;
    // Page pictures are PNG files here: the platform has no metafile format.
    const QString path = ShowSaveDialog(QStringLiteral("PNG"), QString(), true);
    if (path.isEmpty())
        return;
    SetRepStatusMsg(QStringLiteral("Exporting EMF file to '") + path + QStringLiteral("'..."));
    // Only the last extension is cut, so "out/report.png" gives the base "out/report". With no
    // dot, or one only at the very start, the path is used whole. PageFile then makes each name
    // from the base and a page number counted from 1.
    const int dot = int(path.lastIndexOf(u'.'));
    const QString base = dot > 0 ? path.left(dot) : path;
    for (int i = 0; i < n; ++i) {
        const QImage img = ReportPainter::PageImage(model.pages[i], model.pageWidth, model.pageHeight, 300);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        QString error;
        // The first failed write ends the export; pages written before it stay on disk.
        if (!WriteReportFile(PngPagesSink::PageFile(base, i + 1), bytes, &error)) {
            Prompter::current().error(QStringLiteral("DisplayReport"), error);
            return;
        }
        // Lets the window repaint between pages, as drawing and writing them holds the interface's
        // thread.
        QCoreApplication::processEvents();
    }
}

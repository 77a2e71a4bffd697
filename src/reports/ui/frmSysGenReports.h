#pragma once

#include "reports/ReportRun.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QToolBar;
class QPrintPreviewWidget;
class QPushButton;
class QStatusBar;
class QWidget;
class frmSysGenReportCancel;

// The report preview window: the one renderer of every report and printed copy. It keeps the
// rendering front (ReportRun: RenderReport and the settings FromSource, FormID, EnvID, Canceled,
// c8949Dict), shows the pages, prints them and exports the last report ("Export As:" EMF, PDF,
// HTML, RTF). One instance serves the whole run (Instance()).
//
// Callers run a report with ViewReport, PrintReport or ExportReport, which follow the whole calling
// order (definition check, busy main window, status texts) and unload the window afterwards.
class frmSysGenReports : public QDialog, private ReportRunHost, public ReportRun
{
    Q_OBJECT
public:
    explicit frmSysGenReports(QWidget* parent = nullptr);
    ~frmSysGenReports() override;

    static frmSysGenReports& Instance();

    bool ViewReport(const ReportCall& call);
    // Asks for the printer first; Canceled tells afterwards whether the user stopped it.
    bool PrintReport(const ReportCall& call);
    bool ExportReport(const ReportCall& call, const QString& sFileType, const QString& sFileName);

    // The printer the print runs go to (a caller may point it at a PDF file).
    QPrinter& Printer() { return printer_; }
    // The printer dialog over Printer(); false when the user cancels it.
    bool ChoosePrinter();
    // Shows the rendered pages modally, centred on the screen, until the user closes the window.
    void ShowModal();

    void SetRepStatusMsg(const QString& message) override;

    // Closes the window; the settings and the last report stay for the next use.
    void Unload();

    // The buttons of the export strip.
    void cmdEEMF_Click();
    void cmdExport_Click(const QString& type);

    // Seams for tests: instead of showing the preview modally / the printer dialog.
    static void SetShowHook(std::function<void(frmSysGenReports&)> hook);
    static void SetPrintDialogHook(std::function<bool(QPrinter&)> hook);

    // Prints the pages the window shows, after the printer dialog.
    void PrintShownPages();
    // Goes to a page of the preview (held within the first and the last).
    void ShowPage(int page);

    QPrintPreviewWidget* vspReport = nullptr;
    QToolBar* tbPreview = nullptr;
    QAction* actPrint = nullptr;
    QLabel* lblPage = nullptr;
    QStatusBar* sbReport = nullptr;
    QWidget* pbExpOptions = nullptr;
    QPushButton* cmdEEMF = nullptr;
    QPushButton* cmdEPDF = nullptr;
    QPushButton* cmdEHTML = nullptr;
    QPushButton* cmdERTF = nullptr;
    frmSysGenReportCancel* cancelBox() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowCancelBox() override;
    void HideCancelBox() override;
    PageSink* PrinterSink() override;
    void PrinterDone() override;
    void paintPreview(QPrinter* printer);
    void ShowPageNumber();
    void updateButtons();

    QPrinter printer_ {QPrinter::HighResolution};
    QLabel* statusPanel_ = nullptr;
    frmSysGenReportCancel* cancel_ = nullptr;
    std::unique_ptr<PageSink> printerSink_;
};

#pragma once

#include "reports/PageModel.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFixupContext.h"
#include "reports/ReportFixupTable.h"

#include <QString>
#include <memory>

// The window side of a rendering, which the preview window implements; the core's default shows
// nothing.
class ReportRunHost
{
public:
    virtual ~ReportRunHost() = default;
    // The preview window's own status line.
    virtual void SetRepStatusMsg(const QString& message) { (void)message; }
    virtual void ShowCancelBox() { }
    virtual void HideCancelBox() { }
    // Where a rendering goes when the preview switch is off: the printer. nullptr: no printer.
    virtual PageSink* PrinterSink() { return nullptr; }
    // After the rendering sent to the printer ended; the sink may be released.
    virtual void PrinterDone() { }
};

// One caller's report, as the calling order takes it (see ReportRun::View / Print / Export).
struct ReportCall
{
    ReportQuery rows;
    QString file; // the definition file
    QString name; // the report in it
    QString fromSource; // "FORMS", "REPORTS" or empty: which per-row fix-ups run
    QString formID;
    QString envID;
    C8949Dict c8949Dict;
    // Shown (under the program's title) when the data folder's ReportDefs folder, or the file,
    // is missing; nothing is rendered then.
    QString missingFolderMessage;
    QString missingFileMessage;
};

// A call of one of the plain reports in the data folder's "ReportDefs/TWKReports.xml": the
// "REPORTS" fix-ups, and the messages for a missing definition folder or file.
ReportCall PlainReportCall(const QString& name, ReportQuery rows);

// The rendering front without its windows: loads a definition into the engine, binds the rows,
// runs the per-row fix-ups chosen by the caller's report source, and renders into the preview's
// pages, to the printer or to a PDF, HTML or RTF file.
//
// FromSource, FormID, EnvID and c8949Dict hold for one call of RenderReport: every call takes them
// and then clears them, so a caller that sets nothing gets no fix-ups and never inherits the
// previous caller's envelope. The export buttons render the last successful report again with the
// settings it was rendered with.
class ReportRun : private ReportEvents
{
public:
    explicit ReportRun(ReportRunHost* host = nullptr);
    ~ReportRun() override;

    QString FromSource;
    QString FormID;
    QString EnvID;
    bool Canceled = false;
    C8949Dict c8949Dict;

    // On: renderings that are not exports go into the preview's pages; off: to the printer.
    bool Preview = true;

    bool RenderReport(const ReportQuery& rows, const QString& sReportFile, const QString& sReportName,
        bool bToFile = false, const QString& sFileType = {}, const QString& sFileName = {});

    // The export buttons: the last successful report again, to a file of the type.
    bool ExportLast(const QString& sFileType, const QString& sFileName);
    bool HasLast() const { return bool(last_); }
    QString LastFromSource() const { return last_ ? last_->FromSource : QString(); }
    QString LastReportName() const { return last_ ? last_->name : QString(); }

    // The calling order of every caller, with the main window's busy state and status texts.
    // View renders into the preview; on success the host shows it (showPreview) before the main
    // window's status is cleared. Print sends it to the printer after the printer dialog.
    bool View(const ReportCall& call, const std::function<void()>& showPreview);
    bool Print(const ReportCall& call, const std::function<bool()>& printerDialog);
    bool Export(const ReportCall& call, const QString& sFileType, const QString& sFileName);

    ReportEngine& Engine() { return engine_; }
    // The preview's pages of the last rendering into the preview.
    const PageModel& Pages() const { return pages_; }
    // The fix-ups by source; tests replace them.
    ReportFixupTable& Fixups() { return fixups_; }

    // Sets the engine's cancel flag (the Cancel Report button).
    void CancelRendering() { engine_.SetCancel(true); }

private:
    struct Last
    {
        ReportQuery rows;
        QString file;
        QString name;
        QString FromSource;
        QString FormID;
        QString EnvID;
        C8949Dict c8949Dict;
    };

    void OnReportStart(ReportEngine&) override;
    void OnSectionFormat(ReportEngine&, int section) override;
    void OnCurrency(ReportEngine&) override;
    void OnEnd(ReportEngine&) override;
    // Runs a per-row fix-up with the settings of the rendering under way; what it throws is dropped.
    void runFixup(ReportEngine& engine, const ReportFixup& fixup);
    bool render(const Last& call, bool bToFile, const QString& sFileType, const QString& sFileName);
    bool checkDefinition(const ReportCall& call) const;
    void take(const ReportCall& call);
    std::unique_ptr<PageSink> fileSink(const QString& type, const QString& path, const QString& title) const;

    ReportRunHost defaultHost_;
    ReportRunHost* host_;
    ReportEngine engine_;
    ReportFixupTable fixups_;
    PageModel pages_;
    std::unique_ptr<Last> last_;
    const Last* current_ = nullptr; // the settings of the rendering under way
    bool exporting_ = false;
};

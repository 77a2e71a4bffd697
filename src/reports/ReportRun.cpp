#include "reports/ReportRun.h"

#include "app/AppGlobals.h"
#include "app/Desktop.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "reports/ReportExport.h"
#include "reports/ReportOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool is8949(const QString& name)
{
    return name == u"8949_Long" || name == u"8949_Short";
}

} // namespace

ReportCall PlainReportCall(const QString& name, ReportQuery rows)
{
    ReportCall call;
    call.rows = std::move(rows);
    call.file = sDataFolder + QStringLiteral("ReportDefs/TWKReports.xml");
    call.name = name;
    call.fromSource = QStringLiteral("REPORTS");
    call.missingFolderMessage
        = QStringLiteral("Missing report definition folder. Please reinstall Tarnwick or contact support!");
    call.missingFileMessage
        = QStringLiteral("Missing report definition file. Please reinstall Tarnwick or contact support!");
    return call;
}

ReportRun::ReportRun(ReportRunHost* host)
    : host_(host ? host : &defaultHost_)
    , fixups_(ReportFixupTable::Standard())
{
    engine_.SetEvents(this);
}

ReportRun::~ReportRun() = default;

void ReportRun::take(const ReportCall& call)
{
    FromSource = call.fromSource;
    FormID = call.formID;
    EnvID = call.envID;
    c8949Dict = call.c8949Dict;
}

bool ReportRun::RenderReport(const ReportQuery& rows, const QString& sReportFile, const QString& sReportName,
    bool bToFile, const QString& sFileType, const QString& sFileName)
{
    if (engine_.Busy())
        return false;
    // The caller's settings hold for this call only.
    Last call {rows, sReportFile, sReportName, FromSource, FormID, EnvID, c8949Dict};
    FromSource.clear();
    FormID.clear();
    EnvID.clear();
    c8949Dict.clear();
    return render(call, bToFile, sFileType, sFileName);
}

bool ReportRun::ExportLast(const QString& sFileType, const QString& sFileName)
{
    if (!last_ || engine_.Busy())
        return false;
    const Last again = *last_;
    exporting_ = true;
    const bool ok = render(again, true, sFileType, sFileName);
    exporting_ = false;
    return ok;
}

std::unique_ptr<PageSink> ReportRun::fileSink(const QString& type, const QString& path, const QString& title) const
{
    if (type == u"PDF")
        return std::make_unique<PdfFileSink>(path, title);
    if (type == u"HTML")
        return std::make_unique<HtmlFileSink>(path, title);
    if (type == u"RTF")
        return std::make_unique<RtfFileSink>(path);
    return nullptr;
}

bool ReportRun::render(const Last& call, bool bToFile, const QString& sFileType, const QString& sFileName)
{
    Canceled = false;
    engine_.SetCancel(false);
    engine_.SetDoEvents(true);
    if (!bToFile) {
        pages_.pages.clear();
        engine_.Clear();
    }
    engine_.SetDefaultFont(QStringLiteral("Arial"), is8949(call.name) ? 8 : 9);

    DbError error;
    auto failed = [&] {
        Prompter::current().error(QStringLiteral("DisplayReport"), error.errorLine());
        host_->SetRepStatusMsg(QString());
        if (!bToFile)
            host_->HideCancelBox();
        return false;
    };

    if (!QFileInfo::exists(call.file)) {
        Prompter::current().info(
            QString(), QStringLiteral("Report: ") + call.file + QStringLiteral(" does not exist. Please try again!"));
        return false;
    }
    if (!engine_.Load(call.file, call.name, &error))
        return failed();
    engine_.SetRows(call.rows);

    current_ = &call;
    struct Done
    {
        const Last*& current;
        ~Done() { current = nullptr; }
    } done {current_};

    if (bToFile) {
        host_->SetRepStatusMsg(QStringLiteral("Exporting ") + sFileType + QStringLiteral(" file to '") + sFileName
            + QStringLiteral("'..."));
        std::unique_ptr<PageSink> sink = fileSink(sFileType, sFileName, call.name);
        if (!sink) {
            // An export type we cannot write is a failure, never a silent success without a file.
            error = DbError::own(QStringLiteral("\"%1\" is not a type the report can be exported as.").arg(sFileType));
            return failed();
        }
        if (!engine_.Render(*sink, &error))
            return failed();
        if (!Canceled && !is8949(call.name))
            Desktop::current().openFile(sFileName);
        host_->SetRepStatusMsg(QString());
    } else if (Preview) {
        host_->ShowCancelBox();
        if (!engine_.Render(pages_, &error))
            return failed();
    } else {
        PageSink* printer = host_->PrinterSink();
        if (!printer) {
            error = DbError::own(QStringLiteral("No printer is available."));
            return failed();
        }
        const bool ok = engine_.Render(*printer, &error);
        host_->PrinterDone();
        if (!ok)
            return failed();
    }
    last_ = std::make_unique<Last>(call);
    return true;
}

void ReportRun::OnReportStart(ReportEngine& engine)
{
    for (int i = 0; i < engine.FieldCount(); ++i)
        engine.Field(i)->SetFontName(QStringLiteral("Arial"));
}

void ReportRun::runFixup(ReportEngine& engine, const ReportFixup& fixup)
{
    if (!fixup || !current_)
        return;
    ReportFixupContext context {engine, current_->FromSource, current_->FormID, current_->EnvID, current_->c8949Dict,
        current_->rows.connection() ? current_->rows.connection() : adbDB1};
    try {
        fixup(context);
    } catch (const std::exception&) {
        // A fix-up that cannot finish leaves the row as its fields stand; the report goes on.
    }
}

void ReportRun::OnSectionFormat(ReportEngine& engine, int section)
{
    if (section == 3 && current_) {
        runFixup(engine, fixups_.PageHeader());
        return;
    }
    if (section != 0 || !current_)
        return;
    runFixup(engine, fixups_.Section(current_->FromSource));
    if (engine.DoEvents())
        StatusReporter::current().ProcessEvents();
}

void ReportRun::OnCurrency(ReportEngine& engine)
{
    runFixup(engine, fixups_.Currency());
}

void ReportRun::OnEnd(ReportEngine& engine)
{
    if (!exporting_)
        host_->HideCancelBox();
    if (engine.Cancel())
        Canceled = true;
}

bool ReportRun::checkDefinition(const ReportCall& call) const
{
    const QString folder = QFileInfo(call.file).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        Prompter::current().info(
            QString(), call.missingFolderMessage.isEmpty() ? call.missingFileMessage : call.missingFolderMessage);
        return false;
    }
    if (!QFileInfo::exists(call.file)) {
        Prompter::current().info(QString(), call.missingFileMessage);
        return false;
    }
    return true;
}

bool ReportRun::View(const ReportCall& call, const std::function<void()>& showPreview)
{
    if (!checkDefinition(call))
        return false;
    {
        BusyGuard busy(QStringLiteral("Collecting database records..."));
        take(call);
        Preview = true;
        busy.status(QStringLiteral("Generating report, please be patient..."));
        if (!RenderReport(call.rows, call.file, call.name))
            return false;
    }
    // The main window is usable again while the preview shows.
    StatusReporter::current().SetStatusText(QStringLiteral("Report generation complete..."));
    if (showPreview)
        showPreview();
    StatusReporter::current().SetStatusText(QString());
    return true;
}

bool ReportRun::Print(const ReportCall& call, const std::function<bool()>& printerDialog)
{
    if (!checkDefinition(call))
        return false;
    BusyGuard busy(QStringLiteral("Collecting database records..."));
    take(call);
    Preview = false;
    if (printerDialog && !printerDialog()) {
        FromSource.clear();
        FormID.clear();
        EnvID.clear();
        c8949Dict.clear();
        Preview = true;
        return false;
    }
    busy.status(QStringLiteral("Printing forms, please be patient..."));
    const bool ok = RenderReport(call.rows, call.file, call.name);
    Preview = true;
    if (ok)
        busy.status(QStringLiteral("Printing forms complete..."));
    return ok;
}

bool ReportRun::Export(const ReportCall& call, const QString& sFileType, const QString& sFileName)
{
    if (!checkDefinition(call))
        return false;
    BusyGuard busy(QStringLiteral("Collecting database records..."));
    take(call);
    return RenderReport(call.rows, call.file, call.name, true, sFileType, sFileName);
}

#include "reports/ReportRunOutput.h"

#include "data/cTWK.h"
#include "reports/ReportRun.h"

ReportRunOutput::ReportRunOutput(ReportRun& run)
    : run_(run)
{ }

void ReportRunOutput::SetSource(const QString& fromSource, const QString& formID, const QString& envID)
{
    run_.FromSource = fromSource;
    run_.FormID = formID;
    run_.EnvID = envID;
}

bool ReportRunOutput::Render(const SqlStatement& rows, const QString& reportFile, const QString& reportName,
    Method method, const QString& pdfPath)
{
    const ReportQuery query = ReportRows::FromStatement(cTWK::Instance().SharedConnection(), rows);
    if (method == Method::Pdf)
        return run_.RenderReport(query, reportFile, reportName, true, QStringLiteral("PDF"), pdfPath);
    // The preview switch is this rendering's only: off sends the copies to the chosen printer.
    run_.Preview = method == Method::Preview;
    const bool ok = run_.RenderReport(query, reportFile, reportName);
    run_.Preview = true;
    return ok;
}

bool ReportRunOutput::Canceled() const
{
    return run_.Canceled;
}

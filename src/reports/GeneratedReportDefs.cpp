#include "reports/ReportDefsInstaller.h"

QList<GeneratedReportDefinition> GeneratedReportDefinitions()
{
    return {};
}

/*
 * Lists one report file for each shipped year, pairing its name with a function that builds the
 * contents when called.
 */
#include "reports/PrintCopies.h"
#include "reports/RecipientFormsFile.h"
#include "reports/ReportDefsInstaller.h"

QList<GeneratedReportDefinition> GeneratedReportDefinitions()
{
    QList<GeneratedReportDefinition> files;
    // The year is captured by value because the function outlives the loop variable.
    for (const QString& year : PrintCopies::ShippedYears())
        files.append({RecipientFormsFile::FileName(year), [year] { return RecipientFormsFile::Contents(year); }});
    return files;
}

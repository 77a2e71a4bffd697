#include "reports/ReportFixupTable.h"

#include "reports/FormFixups.h"
#include "reports/ReportFixups.h"

ReportFixupTable ReportFixupTable::Standard()
{
    ReportFixupTable t;
    t.SetSection(QStringLiteral("FORMS"), FormatFormSection);
    t.SetSection(QStringLiteral("REPORTS"), FormatReportSection);
    t.SetCurrency(FixCurrency);
    t.SetPageHeader(FormatReportPageHeader);
    return t;
}

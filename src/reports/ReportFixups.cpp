#include "reports/ReportFixups.h"

void FormatReportSection(ReportFixupContext& context)
{
    (void)context;
}

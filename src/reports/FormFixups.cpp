#include "reports/FormFixups.h"

void FormatFormSection(ReportFixupContext& context)
{
    (void)context;
}

void FixCurrency(ReportFixupContext& context)
{
    (void)context;
}

#pragma once

#include "reports/ReportFixupContext.h"

// The per-row fix-up of plain reports ("REPORTS"): deciphered names and TINs, the TIN mask, the
// Form 8949 page.
void FormatReportSection(ReportFixupContext& context);
// Every page header of a rendering: the payer's EIN dashed.
void FormatReportPageHeader(ReportFixupContext& context);

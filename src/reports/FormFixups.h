#pragma once

#include "reports/ReportFixupContext.h"

// The per-row fix-ups of printed form copies ("FORMS"): the engine's fields handed to
// PrintedFormFixups, which runs envelope placement,
// the payer's contact line, the recipient fields, the zero amounts.
void FormatFormSection(ReportFixupContext& context);
// Zero amounts print as "0.00"; also run by itself on the engine's currency notification.
void FixCurrency(ReportFixupContext& context);

#pragma once

#include "reports/DefinitionWriter.h"

// Pieces the plain reports share: the report element's page attributes, a title strip and the
// page footer with the print date and "Page n of m".
namespace ReportParts {

inline constexpr int kLine = 240; // one line of 9-point text, twips

void beginReport(DefinitionWriter& w, const QString& name, bool landscape, int margin = 720);
// A bold title at the left and the print date at the right, over the width.
void title(DefinitionWriter& w, const QString& text, int width, int top = 0);
// The page footer section: a rule, the print date and "Page n of m".
void pageFooter(DefinitionWriter& w, int width);
// A column heading: bold, underlined by the section's rule.
void heading(DefinitionWriter& w, const QString& text, DefinitionWriter::Box at, const char* align = "left");

} // namespace ReportParts

#pragma once

#include <QString>

class DefinitionWriter;

// The plain reports of TWKReports.xml: the recipient list and the recipients by area, the two
// label sheets, a totals report per form (from the form catalogue and the panels' box captions),
// the order detail and receipt, and the two Form 8949 pages. Generated here so that a box caption
// or a field name the fix-ups address is written once.
namespace TWKReportsDefinition {

// The whole file.
QString Xml();

// Its parts, one per source file.
void WriteRecipientReports(DefinitionWriter& w);
void WriteLabelReports(DefinitionWriter& w);
void WriteTotalsReports(DefinitionWriter& w);
void WriteOrderReports(DefinitionWriter& w);
void Write8949Reports(DefinitionWriter& w);

// Attributes every report shares.
inline constexpr int kMargin = 720; // twips: half an inch
inline constexpr int kPortraitWidth = 12240 - 2 * kMargin;
inline constexpr int kLandscapeWidth = 15840 - 2 * kMargin;

} // namespace TWKReportsDefinition

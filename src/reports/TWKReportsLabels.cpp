#include "reports/ReportParts.h"
#include "reports/TWKReportsDefinition.h"

namespace TWKReportsDefinition {

namespace {

// An Avery sheet of address labels, two across: labels 4 inches wide with 3/16 inch between the
// columns and 5/32 inch at the sides; rows follow each other without a gap.
struct LabelSheet
{
    const char* name;
    int labelHeight; // twips
    int topMargin; // and bottom
};

constexpr int kLabelWidth = 5760;
constexpr int kColumnGap = 270;
constexpr int kSideMargin = 225;

void writeSheet(DefinitionWriter& w, const LabelSheet& sheet)
{
    using ReportParts::kLine;
    w.beginReport(QLatin1String(sheet.name),
        {{"paper", QStringLiteral("Letter")}, {"orientation", QStringLiteral("portrait")},
            {"marginLeft", Num(kSideMargin)}, {"marginTop", Num(sheet.topMargin)}, {"marginRight", Num(kSideMargin)},
            {"marginBottom", Num(sheet.topMargin)}, {"fontName", QStringLiteral("Arial")}, {"fontSize", QStringLiteral("9")}});
    w.beginSection("Detail", sheet.labelHeight,
        {{"columns", QStringLiteral("2")}, {"columnWidth", Num(kLabelWidth + kColumnGap)}, {"keepTogether", QStringLiteral("1")}});
    // Four lines centred in the label's height (five for a 1042-S recipient abroad, whose country
    // follows the city line), a little in from its left edge.
    const int left = 240, width = kLabelWidth - 2 * left;
    const int top = (sheet.labelHeight - 5 * kLine) / 2;
    w.field(QStringLiteral("RecipientName1"), {left, top, width, kLine}, {{"bind", QStringLiteral("Name1")}});
    w.field(QStringLiteral("RecipientName2"), {left, top + kLine, width, kLine}, {{"bind", QStringLiteral("Name2")}});
    w.field(QStringLiteral("RecipientAddress1"), {left, top + 2 * kLine, width, kLine}, {{"bind", QStringLiteral("Address1")}});
    w.field(QStringLiteral("RecipientCity"), {left, top + 3 * kLine, 3300, kLine}, {{"bind", QStringLiteral("City")}});
    w.field(QStringLiteral("RecipientState"), {left + 3350, top + 3 * kLine, 450, kLine}, {{"bind", QStringLiteral("State")}});
    w.field(QStringLiteral("RecipientZipCode"), {left + 3850, top + 3 * kLine, width - 3850, kLine},
        {{"bind", QStringLiteral("ZipCode")}});
    w.field(QStringLiteral("RecipientCountry"), {left, top + 4 * kLine, width, kLine}, {{"bind", QStringLiteral("CountryCode")}});
    w.field(QStringLiteral("Encrypted"), {0, 0, 10, 10}, {{"bind", QStringLiteral("Encrypted")}, {"visible", QStringLiteral("0")}});
    w.endSection();
    w.endReport();
}

} // namespace

void WriteLabelReports(DefinitionWriter& w)
{
    // 5161: 1 inch high, ten rows, half an inch top and bottom: 20 labels a sheet.
    writeSheet(w, {"RecipientLabels5161", 1440, 720});
    // 5162: 1 1/3 inches high, seven rows: 14 labels a sheet.
    writeSheet(w, {"RecipientLabels5162", 1920, 1200});
}

} // namespace TWKReportsDefinition

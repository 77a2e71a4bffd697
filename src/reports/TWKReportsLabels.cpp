#include "reports/ReportParts.h"
#include "reports/TWKReportsDefinition.h"

#include <algorithm>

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
            {"marginBottom", Num(sheet.topMargin)}, {"fontName", QStringLiteral("Arial")},
            {"fontSize", QStringLiteral("9")}});
    w.beginSection("Detail", sheet.labelHeight,
        {{"columns", QStringLiteral("2")}, {"columnWidth", Num(kLabelWidth + kColumnGap)},
            {"keepTogether", QStringLiteral("1")}});
    // Up to six lines centred in the label's height, a little in from its left edge: the two name
    // lines and the street, then the lines the fix-ups compose from the row (a 1042-S recipient's
    // additional line, the city line with ZIP+4 or the province, the country abroad), without
    // gaps for those it lacks.
    const int left = 240, width = kLabelWidth - 2 * left;
    const int pitch = std::min(kLine, (sheet.labelHeight - 120) / 6);
    const int top = (sheet.labelHeight - 6 * pitch) / 2;
    const std::pair<const char*, const char*> shown[] = {{"RecipientName1", "Name1"}, {"RecipientName2", "Name2"},
        {"RecipientAddress1", "Address1"}, {"RecipientLine4", ""}, {"RecipientLine5", ""}, {"RecipientLine6", ""}};
    for (int i = 0; i < 6; ++i) {
        const auto& [name, bind] = shown[i];
        if (*bind)
            w.field(QLatin1String(name), {left, top + i * pitch, width, pitch}, {{"bind", QLatin1String(bind)}});
        else
            w.field(QLatin1String(name), {left, top + i * pitch, width, pitch}, {});
    }
    // The parts of the composed lines.
    const char* parts[][2] = {{"RecipientAddress2", "Address2"}, {"RecipientCity", "City"}, {"RecipientState", "State"},
        {"RecipientProvince", "Province"}, {"RecipientZipCode", "ZipCode"}, {"RecipientCountry", "CountryCode"}};
    for (const auto& [name, bind] : parts)
        w.field(QLatin1String(name), {0, 0, 10, 10}, {{"bind", QLatin1String(bind)}, {"visible", QStringLiteral("0")}});
    w.field(QStringLiteral("Encrypted"), {0, 0, 10, 10},
        {{"bind", QStringLiteral("Encrypted")}, {"visible", QStringLiteral("0")}});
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

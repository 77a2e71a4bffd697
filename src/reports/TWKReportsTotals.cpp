#include "forms/FormCatalogue.h"
#include "forms/PanelLayout.h"
#include "reports/GenReportsQueries.h"
#include "reports/ReportParts.h"
#include "reports/TWKReportsDefinition.h"
#include "reports/TotalsBoxes.h"

namespace TWKReportsDefinition {

namespace {

using ReportParts::kLine;
constexpr int W = kLandscapeWidth;
// The recipient at the left, then the form's amount boxes in rows of eight.
constexpr int kTinWidth = 1250, kNameX = 1300, kGridX = 4200, kPerRow = 8;
constexpr int kCell = (W - kGridX) / kPerRow;
constexpr int kCaptionRow = 720; // four lines of 7-point captions
constexpr int kCaptionLine = 175; // one line of a 7-point bold caption
// A wide letter of it: the rows are sized from the captions' letters, so that the generated file
// does not depend on the fonts of the machine that writes it, and the estimate never runs short.
constexpr int kCaptionChar = 88;

// The height of a row of captions: four lines, or as many as the longest caption of the form needs.
int captionRow(const std::vector<TotalsBox>& boxes)
{
    int lines = 0;
    for (const TotalsBox& b : boxes)
        lines = std::max(lines, PanelLayout::captionLines(b.caption.toStdString(), kCell - 60, kCaptionChar));
    return std::max(kCaptionRow, lines * kCaptionLine + 60);
}

int gridRows(std::size_t boxes)
{
    return std::max(1, int((boxes + kPerRow - 1) / kPerRow));
}

DefinitionWriter::Box cell(std::size_t i, int top, int rowHeight)
{
    return {kGridX + int(i % kPerRow) * kCell, top + int(i / kPerRow) * rowHeight, kCell - 60, kLine};
}

const QString kAmountFormat = QStringLiteral("#,##0.00");
// 999,999,999.99 fits a cell at 8 points.
const QString kAmountSize = QStringLiteral("8");

// The sums of every box, in the grid, for the section they sit in (a state, or the whole report).
void sums(DefinitionWriter& w, const std::vector<TotalsBox>& boxes, const QString& prefix, int top)
{
    for (std::size_t i = 0; i < boxes.size(); ++i)
        w.field(prefix + boxes[i].key, cell(i, top, kLine),
            {{"calc", QStringLiteral("Sum(%1)").arg(boxes[i].key)}, {"format", kAmountFormat},
                {"align", QStringLiteral("right")}, {"bold", QStringLiteral("1")}, {"fontSize", kAmountSize}});
}

void totalsFooter(DefinitionWriter& w, const char* element, const std::vector<TotalsBox>& boxes, bool perState)
{
    const int rows = gridRows(boxes.size());
    w.beginSection(element, rows * kLine + kLine + 200, {{"keepTogether", QStringLiteral("1")}});
    w.line(kGridX, 40, W, 40, 10);
    if (perState) {
        w.label(QStringLiteral("Totals for state"), {0, 100, 1400, kLine}, {{"bold", QStringLiteral("1")}});
        w.field(QStringLiteral("FooterState"), {1400, 100, 500, kLine},
            {{"bind", QStringLiteral("State")}, {"bold", QStringLiteral("1")}});
    } else {
        w.label(QStringLiteral("Totals for all states"), {0, 100, 2400, kLine}, {{"bold", QStringLiteral("1")}});
    }
    w.label(QStringLiteral("Recipients:"), {0, 100 + kLine, 1100, kLine});
    w.field(perState ? QStringLiteral("StateCount") : QStringLiteral("ReportCount"), {1100, 100 + kLine, 1000, kLine},
        {{"calc", QStringLiteral("Count()")}});
    sums(w, boxes, perState ? QStringLiteral("StateSum") : QStringLiteral("TotalSum"), 100);
    w.endSection();
}

void writeTotals(DefinitionWriter& w, const FormEntry& form)
{
    const QString formId = FormCatalogue::toQString(form.formId);
    const std::vector<TotalsBox> boxes = TotalsBoxes::Of(formId);
    const int rows = gridRows(boxes.size());
    const int captionHeight = captionRow(boxes);

    ReportParts::beginReport(w, formId + QStringLiteral("_Totals"), true);
    // The title and the payer on every page, then the captions of the boxes.
    constexpr int kHeadings = 440 + kLine + 80;
    w.beginSection("PageHeader", kHeadings + rows * captionHeight + 80);
    ReportParts::title(w, QStringLiteral("Form %1 Totals").arg(FormCatalogue::toQString(form.caption)), W);
    w.label(QStringLiteral("Payer:"), {0, 440, 700, kLine}, {{"bold", QStringLiteral("1")}});
    w.field(QStringLiteral("CompanyName1"), {700, 440, 6000, kLine}, {{"bind", QStringLiteral("CompanyName1")}});
    w.field(QStringLiteral("CompanyTaxID"), {6800, 440, 2500, kLine}, {{"bind", QStringLiteral("CompanyTaxID")}});
    ReportParts::heading(w, QStringLiteral("Tax ID"), {0, kHeadings, kTinWidth, kLine});
    ReportParts::heading(w, QStringLiteral("Recipient"), {kNameX, kHeadings, kGridX - kNameX - 60, kLine});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        DefinitionWriter::Box at = cell(i, kHeadings, captionHeight);
        at.height = captionHeight - 40;
        w.label(boxes[i].caption, at,
            {{"fontSize", QStringLiteral("7")}, {"bold", QStringLiteral("1")}, {"wrap", QStringLiteral("1")},
                {"align", QStringLiteral("right")}});
    }
    w.line(0, kHeadings + rows * captionHeight + 20, W, kHeadings + rows * captionHeight + 20);
    w.endSection();

    // A totals report sums by state.
    w.beginGroup(QStringLiteral("ByState"), QStringLiteral("State"), {{"keepTogether", QStringLiteral("0")}});
    w.beginSection("GroupHeader", kLine + 120);
    w.label(QStringLiteral("State:"), {0, 60, 700, kLine}, {{"bold", QStringLiteral("1")}});
    w.field(QStringLiteral("GroupState"), {700, 60, 600, kLine},
        {{"bind", QStringLiteral("State")}, {"bold", QStringLiteral("1")}});
    w.endSection();
    totalsFooter(w, "GroupFooter", boxes, true);
    w.endGroup();

    w.beginSection("Detail", rows * kLine + 60, {{"keepTogether", QStringLiteral("1")}});
    w.field(QStringLiteral("RecipientTaxID"), {0, 20, kTinWidth, kLine}, {{"bind", QStringLiteral("TaxID")}});
    w.field(QStringLiteral("RecipientName1"), {kNameX, 20, kGridX - kNameX - 60, kLine},
        {{"bind", QStringLiteral("Name1")}});
    for (std::size_t i = 0; i < boxes.size(); ++i)
        w.field(boxes[i].key, cell(i, 20, kLine),
            {{"bind", boxes[i].key}, {"format", kAmountFormat}, {"align", QStringLiteral("right")},
                {"fontSize", kAmountSize}});
    w.field(QStringLiteral("Encrypted"), {0, 0, 10, 10},
        {{"bind", QStringLiteral("Encrypted")}, {"visible", QStringLiteral("0")}});
    w.endSection();

    totalsFooter(w, "ReportFooter", boxes, false);
    ReportParts::pageFooter(w, W);
    w.endReport();
}

} // namespace

void WriteTotalsReports(DefinitionWriter& w)
{
    for (const QString& formId : GenReportsQueries::TotalsFormIDs())
        writeTotals(w, *FormCatalogue::find(formId));
}

} // namespace TWKReportsDefinition

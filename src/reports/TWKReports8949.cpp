#include "reports/ReportParts.h"
#include "reports/TWKReportsDefinition.h"

namespace TWKReportsDefinition {

namespace {

constexpr int W = kPortraitWidth;
constexpr int kRows = 39;
constexpr int kHeadTop = 1400, kHeadHeight = 680, kRowsTop = kHeadTop + kHeadHeight, kRowHeight = 250;
constexpr int kTotalsTop = kRowsTop + kRows * kRowHeight;

struct PageColumn
{
    char letter;
    const char* heading;
    int x;
    int width;
    bool amount;
};

// The columns of the page; the fields of row n are the letter and n ("A1" .. "G39").
constexpr PageColumn kColumns[] = {
    {'A', "(a) Description of property", 0, 3000, false},
    {'B', "(b) CUSIP number", 3000, 1300, false},
    {'C', "(c) Date acquired", 4300, 1000, false},
    {'D', "(d) Date sold", 5300, 1000, false},
    {'E', "(e) Sales price", 6300, 1500, true},
    {'F', "(f) Cost or other basis", 7800, 1500, true},
    {'G', "(g) Adjustments to gain or loss", 9300, 1500, true},
};

void page(DefinitionWriter& w, const QString& name, const QString& part)
{
    const QString bold = QStringLiteral("1");
    ReportParts::beginReport(w, name, false);
    w.beginSection("Detail", kTotalsTop + 500, {{"newPageAfter", QStringLiteral("1")}});
    w.label(QStringLiteral("Form 8949"), {0, 0, 1900, 380}, {{"fontSize", QStringLiteral("14")}, {"bold", bold}});
    w.label(QStringLiteral("Sales and Other Dispositions of Capital Assets"), {2000, 40, 6800, 320},
        {{"fontSize", QStringLiteral("11")}, {"bold", bold}, {"align", QStringLiteral("center")}});
    w.label(QStringLiteral("2012"), {W - 1000, 0, 1000, 380},
        {{"fontSize", QStringLiteral("14")}, {"bold", bold}, {"align", QStringLiteral("right")}});
    w.line(0, 440, W, 440, 20);
    w.label(part, {0, 500, W, 260}, {{"fontSize", QStringLiteral("9")}, {"bold", bold}});

    w.label(QStringLiteral("Name(s) shown on return"), {0, 820, 7000, 200});
    w.field(QStringLiteral("RecipNameBlock"), {0, 1020, 7600, 240}, {{"fontSize", QStringLiteral("9")}});
    w.label(QStringLiteral("Social security number"), {7800, 820, 3000, 200});
    w.field(QStringLiteral("RecipSSN"), {7800, 1020, 3000, 240}, {{"fontSize", QStringLiteral("9")}});
    w.line(0, 1300, W, 1300, 10);

    // Headings, rules and the 39 rows.
    for (const PageColumn& c : kColumns) {
        w.label(QLatin1String(c.heading), {c.x + 40, kHeadTop + 20, c.width - 80, kHeadHeight - 40},
            {{"bold", bold}, {"wrap", QStringLiteral("1")}, {"align", QStringLiteral("center")}});
        // The rules of the amount columns run on through the totals line.
        if (c.x > 0)
            w.line(c.x, kHeadTop, c.x, c.letter >= 'E' ? kTotalsTop + 300 : kTotalsTop, 10);
    }
    w.line(0, kHeadTop, W, kHeadTop, 10);
    w.line(0, kRowsTop, W, kRowsTop, 10);
    for (int n = 1; n <= kRows; ++n) {
        const int top = kRowsTop + (n - 1) * kRowHeight;
        for (const PageColumn& c : kColumns) {
            const QString field = QLatin1Char(c.letter) + QString::number(n);
            if (c.amount)
                w.field(
                    field, {c.x + 40, top + 20, c.width - 80, kRowHeight - 30}, {{"align", QStringLiteral("right")}});
            else
                w.field(field, {c.x + 40, top + 20, c.width - 80, kRowHeight - 30});
        }
        w.line(0, top + kRowHeight, W, top + kRowHeight, 5);
    }

    // The page's totals under the amount columns.
    w.label(QStringLiteral("Totals. Add the amounts in columns (e), (f), and (g)"), {0, kTotalsTop + 40, 6240, 240},
        {{"bold", bold}});
    for (const PageColumn& c : kColumns) {
        if (!c.amount)
            continue;
        w.field(QStringLiteral("%1Total").arg(QLatin1Char(c.letter)), {c.x + 40, kTotalsTop + 40, c.width - 80, 240},
            {{"align", QStringLiteral("right")}});
    }
    w.line(0, kTotalsTop + 300, W, kTotalsTop + 300, 20);
    w.endSection();
    w.endReport();
}

} // namespace

void Write8949Reports(DefinitionWriter& w)
{
    page(w, QStringLiteral("8949_Short"),
        QStringLiteral("Part I    Short-Term Capital Gains and Losses - Assets Held One Year or Less"));
    page(w, QStringLiteral("8949_Long"),
        QStringLiteral("Part II    Long-Term Capital Gains and Losses - Assets Held More Than One Year"));
}

} // namespace TWKReportsDefinition

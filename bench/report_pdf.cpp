// Ten thousand one-page copies to one PDF: the whole rendering (rows bound into fields, a per-row
// fix-up, layout, drawing) beside drawing the same laid-out page the same number of times with no
// binding at all. Pages go to the PDF as they are finished, so memory stays flat: the resident
// size growth over the run is reported per thousand pages.
#include "support/BenchTarget.h"
#include "support/PdfPagesBench.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCopies = 10000;

static const BenchTarget kTarget = BenchTarget::ratio("PdfOfCopies", "PdfBareDrawing", 0.5);

// A copy the size of a recipient form: payer and recipient blocks, twenty amount boxes with their
// captions, lines between the boxes.
QByteArray CopyDefinition()
{
    QByteArray items;
    auto field = [&](const QByteArray& name, const QByteArray& bind, int left, int top, int width,
                     const QByteArray& extra = {}) {
        items += "<Field name=\"" + name + "\" bind=\"" + bind + "\" left=\"" + QByteArray::number(left) + "\" top=\""
            + QByteArray::number(top) + "\" width=\"" + QByteArray::number(width) + "\" height=\"260\" " + extra
            + "/>\n";
    };
    field("CompanyName1", "CName1", 200, 400, 5000);
    field("CompanyAddress1", "CAddress1", 200, 700, 5000);
    field("CompanyCityStateZip", "CCity", 200, 1000, 5000);
    field("RecipientTaxID", "TaxID", 200, 2000, 2500);
    field("RecipientName1", "Name1", 200, 2600, 5000);
    field("RecipientAddress1", "Address1", 200, 2900, 5000);
    field("RecipientCityStateZip", "City", 200, 3200, 5000);
    for (int i = 0; i < 20; ++i) {
        const int left = 5600 + (i % 2) * 2800;
        const int top = 400 + (i / 2) * 700;
        items += "<Label text=\"" + QByteArray::number(i + 1) + " Amount box caption\" left=\""
            + QByteArray::number(left) + "\" top=\"" + QByteArray::number(top)
            + "\" width=\"2700\" height=\"200\" fontSize=\"6\"/>\n";
        field("Amount" + QByteArray::number(i + 1), "Amount" + QByteArray::number(i + 1), left, top + 220, 2600,
            "format=\"#,###.##\" align=\"right\"");
        items += "<Line x1=\"" + QByteArray::number(left - 60) + "\" y1=\"" + QByteArray::number(top + 650) + "\" x2=\""
            + QByteArray::number(left + 2700) + "\" y2=\"" + QByteArray::number(top + 650) + "\"/>\n";
    }
    items += "<Label text=\"Copy B For Recipient\" left=\"200\" top=\"7600\" width=\"4000\" height=\"300\" "
             "bold=\"1\"/>\n";
    items += "<Box left=\"100\" top=\"300\" width=\"11000\" height=\"7200\" lineWidth=\"20\"/>\n";
    return "<Reports><Report name=\"Copy\"><Detail height=\"14000\" newPageAfter=\"1\">\n" + items
        + "</Detail></Report></Reports>";
}

ReportRows CopyRows()
{
    QStringList columns {"CName1", "CAddress1", "CCity", "TaxID", "Name1", "Address1", "City"};
    for (int i = 1; i <= 20; ++i)
        columns << QStringLiteral("Amount%1").arg(i);
    QList<QVariantList> rows;
    rows.reserve(kCopies);
    for (int n = 0; n < kCopies; ++n) {
        QVariantList row {QStringLiteral("Acme Payer Incorporated"), QStringLiteral("100 Commerce Way"),
            QStringLiteral("Portland, OR 97201"), QStringLiteral("123-45-%1").arg(n % 10000, 4, 10, QChar(u'0')),
            QStringLiteral("Recipient Number %1").arg(n), QStringLiteral("%1 Main Street").arg(n % 9000),
            QStringLiteral("Albany, NY 12207")};
        for (int i = 1; i <= 20; ++i)
            row << (i % 3 == 0 ? QStringLiteral("0") : QStringLiteral("%1.%2").arg(n * i).arg(n % 100));
        rows << row;
    }
    return ReportRows::FromMemory(columns, rows);
}

// What the printed-form fix-ups do per row: look fields up by name, mask the TIN, walk the fields
// for zero amounts.
class CopyFixups final : public ReportEvents
{
public:
    void OnSectionFormat(ReportEngine& e, int section) override
    {
        if (section != 0)
            return;
        if (ReportField* tin = e.Field(QStringLiteral("RecipientTaxID")))
            tin->SetValue(QStringLiteral("XXX-XX-") + tin->Value().right(4));
        for (int i = 0; i < e.FieldCount(); ++i) {
            ReportField* f = e.Field(i);
            if (f->Format() == u"#,###.##" && !f->Value().isEmpty() && f->Value().toDouble() == 0)
                f->SetValue(QStringLiteral("0.00"));
        }
    }
};

void PdfOfCopies(benchmark::State& state)
{
    CopyFixups fixups;
    RenderToPdf(state, ReportDefinition::Parse(CopyDefinition(), QStringLiteral("bench.xml")), QStringLiteral("Copy"),
        CopyRows(), &fixups, kCopies);
}

void PdfBareDrawing(benchmark::State& state)
{
    QList<QVariantList> first;
    const ReportRows all = CopyRows();
    auto cursor = all.open(nullptr);
    cursor->next();
    first << cursor->row();
    CopyFixups fixups;
    DrawSamePage(state, ReportDefinition::Parse(CopyDefinition(), QStringLiteral("bench.xml")), QStringLiteral("Copy"),
        ReportRows::FromMemory(cursor->columns(), first), &fixups, kCopies);
}

BENCHMARK(PdfBareDrawing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PdfOfCopies)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

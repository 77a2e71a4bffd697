// Ten thousand 1099-MISC Copy B pages to one PDF from the shipped copy definition, with the rows
// bound and the printed-form fix-ups run per record (masking, contact line, composed lines, zero
// amounts), beside drawing the same laid-out page the same number of times with no binding.
// Pages stream to the PDF, so memory stays flat: the resident size growth is reported per
// thousand pages.
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "reports/CopyLayout.h"
#include "reports/FormFixups.h"
#include "reports/RecipientFormsFile.h"
#include "support/BenchTarget.h"
#include "support/PdfPagesBench.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCopies = 10000;
const QString kReport = QStringLiteral("2012_1099MISC_CopyB");

static const BenchTarget kTarget = BenchTarget::ratio("PdfOfRecipientCopies", "PdfOfTheSamePageUnbound", 0.5);

void MaskTaxIDs()
{
    cDefault mask;
    mask.DefaultID = QStringLiteral("MaskTaxID");
    mask.DValue = QStringLiteral("Y");
    cTWK::Instance().Defaults = {mask};
}

std::shared_ptr<ReportDefinition> Definition()
{
    return ReportDefinition::Parse(RecipientFormsFile::Contents(QStringLiteral("2012")), QStringLiteral("bench.xml"));
}

ReportRows Rows(int count)
{
    const CopyReport copy = CopyLayout::Build(
        QStringLiteral("2012"), QStringLiteral("1099MISC"), QStringLiteral("Copy B - For Recipient"));
    QStringList columns;
    for (const CopyItem& i : copy.items)
        if (!i.bind.isEmpty() && !columns.contains(i.bind))
            columns << i.bind;
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int n = 0; n < count; ++n) {
        QVariantList row;
        for (const QString& c : columns) {
            if (c == u"D.TaxID")
                row << QStringLiteral("12345%1").arg(n % 10000, 4, 10, QChar(u'0'));
            else if (c == u"TINType")
                row << QStringLiteral("2");
            else if (c == u"D.Name1")
                row << QStringLiteral("Recipient Number %1").arg(n);
            else if (c.startsWith(u"A."))
                row << QStringLiteral("Acme Payer");
            else if (c == u"TelephoneNumber")
                row << QStringLiteral("5035551212");
            else if (FormCatalogue::find("1099MISC")->field(c.toStdString()))
                row << (n % 3 == 0 ? QStringLiteral("0") : QStringLiteral("%1.%2").arg(n).arg(n % 100));
            else
                row << QString();
        }
        rows << row;
    }
    return ReportRows::FromMemory(columns, rows);
}

// The FORMS hook as the rendering front runs it.
class FormsEvents final : public ReportEvents
{
public:
    void OnSectionFormat(ReportEngine& e, int section) override
    {
        if (section != 0)
            return;
        ReportFixupContext context {e, QStringLiteral("FORMS"), QStringLiteral("1099MISC"), QString(), dict_, nullptr};
        try {
            FormatFormSection(context);
        } catch (const std::exception&) { }
    }

private:
    C8949Dict dict_;
};

void PdfOfRecipientCopies(benchmark::State& state)
{
    MaskTaxIDs();
    FormsEvents events;
    RenderToPdf(state, Definition(), kReport, Rows(kCopies), &events, kCopies);
}

void PdfOfTheSamePageUnbound(benchmark::State& state)
{
    MaskTaxIDs();
    FormsEvents events;
    DrawSamePage(state, Definition(), kReport, Rows(1), &events, kCopies);
}

BENCHMARK(PdfOfTheSamePageUnbound)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PdfOfRecipientCopies)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

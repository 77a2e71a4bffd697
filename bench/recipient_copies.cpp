// Ten thousand 1099-MISC Copy B pages to one PDF from the shipped copy definition, with the rows
// bound and the printed-form fix-ups run per record (masking, contact line, composed lines, zero
// amounts), beside drawing the same laid-out page the same number of times with no binding.
// Pages stream to the PDF, so memory stays flat: the resident size growth is reported per
// thousand pages.
#include "support/BenchTarget.h"

#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "reports/CopyLayout.h"
#include "reports/FormFixups.h"
#include "reports/RecipientFormsFile.h"
#include "reports/ReportEngine.h"
#include "reports/ReportOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int kCopies = 10000;
const QString kReport = QStringLiteral("2012_1099MISC_CopyB");

static const BenchTarget kTarget = BenchTarget::ratio("PdfOfRecipientCopies", "PdfOfTheSamePageUnbound", 0.5);

std::shared_ptr<ReportDefinition> Definition()
{
    return ReportDefinition::Parse(RecipientFormsFile::Contents(QStringLiteral("2012")), QStringLiteral("bench.xml"));
}

ReportRows Rows(int count)
{
    const CopyReport copy = CopyLayout::Build(QStringLiteral("2012"), QStringLiteral("1099MISC"),
        QStringLiteral("Copy B - For Recipient"));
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
        } catch (const std::exception&) {
        }
    }

private:
    C8949Dict dict_;
};

long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

class MeasuringSink final : public PageSink
{
public:
    explicit MeasuringSink(PageSink& inner) : inner_(inner) { }
    bool begin(int w, int h) override { return inner_.begin(w, h); }
    bool page(const Page& p) override
    {
        if (++pages_ == 1000)
            atThousand_ = ResidentKb();
        return inner_.page(p);
    }
    bool finish(bool complete) override
    {
        atEnd_ = ResidentKb();
        return inner_.finish(complete);
    }
    double growthKbPerThousand() const
    {
        return pages_ > 1000 ? double(atEnd_ - atThousand_) / ((pages_ - 1000) / 1000.0) : 0;
    }

private:
    PageSink& inner_;
    int pages_ = 0;
    long atThousand_ = 0;
    long atEnd_ = 0;
};

void PdfOfRecipientCopies(benchmark::State& state)
{
    cDefault mask;
    mask.DefaultID = QStringLiteral("MaskTaxID");
    mask.DValue = QStringLiteral("Y");
    cTWK::Instance().Defaults = {mask};
    QTemporaryDir dir;
    const auto def = Definition();
    const ReportRows rows = Rows(kCopies);
    FormsEvents events;
    double growth = 0;
    for (auto _ : state) {
        ReportEngine engine;
        engine.Load(def, kReport);
        engine.SetRows(rows);
        engine.SetEvents(&events);
        PdfFileSink pdf(dir.filePath(QStringLiteral("copies.pdf")));
        MeasuringSink sink(pdf);
        DbError error;
        if (!engine.Render(sink, &error) || engine.PageCount() != kCopies)
            state.SkipWithError(error.text.toStdString().c_str());
        growth = sink.growthKbPerThousand();
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
    state.counters["pages_per_second"] =
        benchmark::Counter(double(state.iterations() * kCopies), benchmark::Counter::kIsRate);
    state.counters["rss_growth_kb_per_1000_pages"] = growth;
}

void PdfOfTheSamePageUnbound(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto def = Definition();
    PageModel one;
    {
        ReportEngine engine;
        engine.Load(def, kReport);
        engine.SetRows(Rows(1));
        FormsEvents events;
        engine.SetEvents(&events);
        engine.Render(one);
    }
    for (auto _ : state) {
        PdfFileSink pdf(dir.filePath(QStringLiteral("bare.pdf")));
        pdf.begin(one.pageWidth, one.pageHeight);
        for (int i = 0; i < kCopies; ++i)
            pdf.page(one.pages[0]);
        pdf.finish(true);
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
    state.counters["pages_per_second"] =
        benchmark::Counter(double(state.iterations() * kCopies), benchmark::Counter::kIsRate);
}

BENCHMARK(PdfOfTheSamePageUnbound)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PdfOfRecipientCopies)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

#pragma once

// The two halves of a report-speed benchmark: a whole run (binding, per-row events, layout, PDF)
// of one report over many rows, and the same PDF writer drawing one already laid-out page as many
// times. Their ratio is what binding and layout cost on top of drawing.

#include "reports/ReportEngine.h"
#include "reports/ReportOutput.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

inline long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Counts resident memory after the first thousand pages and at the end.
class MeasuringSink final : public PageSink
{
public:
    explicit MeasuringSink(PageSink& inner)
        : inner_(inner)
    { }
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

inline void CountPages(benchmark::State& state, int pages)
{
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages_per_second"]
        = benchmark::Counter(double(state.iterations() * pages), benchmark::Counter::kIsRate);
}

// The whole run: one page per row expected.
inline void RenderToPdf(benchmark::State& state, std::shared_ptr<const ReportDefinition> def, const QString& report,
    const ReportRows& rows, ReportEvents* events, int pages)
{
    QTemporaryDir dir;
    double growth = 0;
    for (auto _ : state) {
        ReportEngine engine;
        engine.Load(def, report);
        engine.SetRows(rows);
        engine.SetEvents(events);
        PdfFileSink pdf(dir.filePath(QStringLiteral("copies.pdf")));
        MeasuringSink sink(pdf);
        DbError error;
        if (!engine.Render(sink, &error) || engine.PageCount() != pages)
            state.SkipWithError(error.text.toStdString().c_str());
        growth = sink.growthKbPerThousand();
    }
    CountPages(state, pages);
    state.counters["rss_growth_kb_per_1000_pages"] = growth;
}

// The reference: the first page of one run over `oneRow` drawn `pages` times.
inline void DrawSamePage(benchmark::State& state, std::shared_ptr<const ReportDefinition> def, const QString& report,
    const ReportRows& oneRow, ReportEvents* events, int pages)
{
    QTemporaryDir dir;
    PageModel one;
    {
        ReportEngine engine;
        engine.Load(def, report);
        engine.SetRows(oneRow);
        engine.SetEvents(events);
        engine.Render(one);
    }
    for (auto _ : state) {
        PdfFileSink pdf(dir.filePath(QStringLiteral("bare.pdf")));
        pdf.begin(one.pageWidth, one.pageHeight);
        for (int i = 0; i < pages; ++i)
            pdf.page(one.pages[0]);
        pdf.finish(true);
    }
    CountPages(state, pages);
}

// The warning of an order cancelled or taken out of its batch, BatchFiles::WrittenHolding (the
// written files that hold the order, and what went out of it), on a record of 20,000 transmitted
// runs of earlier batches (20 orders each, four years of a service's batches) against the same on a
// record of 20 runs, on SQLite and on the PostgreSQL server. Each time it is asked for two orders:
// one of the oldest run and one of the newest, each in its batch, which went out with that run.
// Target: with many runs the warning takes at most twice its time with few (it finds the runs that
// hold the order, not every run of every year).

#include "app/DbConnection.h"
#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchSeason.h"
#include "support/BenchTarget.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// `runs` transmitted runs, each of a batch of its own, the runs of one year after another's.
struct Record
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;
    QStringList asked; // the first order of the first run and of the last

    Record(DbEngine engine, int runs)
        : base(engine)
    {
        const QList<WrittenRun> written = SeedWrittenRuns(*db, runs, [](int) { return true; });
        asked << QString::number(written.first().orders.first()) << QString::number(written.last().orders.first());
        SettleWrites(*db);
    }
};

template<int Runs>
void WrittenHolding(benchmark::State& state, DbEngine engine)
{
    Record& f = CachedFixture<Record>(engine, Runs);
    for (auto _ : state) {
        for (const QString& order : f.asked) {
            DbError e;
            const std::optional<BatchFiles::Holding> holding
                = BatchFiles::WrittenHolding(*f.db, order, &e, &BatchKind::Fire());
            if (!holding || holding->wentOut.size() != 1) {
                state.SkipWithError("the file the order went out with was not found");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * f.asked.size());
}

const bool registered = RegisterOnBothEngines(
    {{"BM_WrittenHoldingFew", WrittenHolding<20>}, {"BM_WrittenHolding20000", WrittenHolding<20000>}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

// The record of many runs against the one of few, on both engines.
const bool lines = [] {
    for (const std::string suffix : {"", "_PostgreSQL"})
        BenchTarget::ratio("BM_WrittenHolding20000" + suffix, "BM_WrittenHoldingFew" + suffix, 0.5);
    return true;
}();

} // namespace

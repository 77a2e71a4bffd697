// The check a batch's file run begins with, BatchFiles::EarlierFiles (the written files of other
// batches that hold one of its orders), for a batch of 200 orders on a record of 2,000, 5,000 and
// 10,000 written runs of earlier batches (20 orders each, four years of a service's batches) against
// the same on a record of 20 runs, on SQLite and on the PostgreSQL server. Two of the batch's
// orders are held by an earlier run. Targets: with many runs the check takes at most twice its time
// with few (it finds the runs that hold the orders, not every run of every year).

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

constexpr int kOrders = 200;

// `runs` written runs of other batches, each a batch of its own, the runs of one year after
// another's; one in twenty was never sent.
struct Record
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;
    QStringList asked; // the batch's orders: the first of the first run and of the last, and new ones

    Record(DbEngine engine, int runs)
        : base(engine)
    {
        const QList<WrittenRun> written = SeedWrittenRuns(*db, runs, [](int k) { return k % 20 != 19; });
        asked << QString::number(written.first().orders.first()) << QString::number(written.last().orders.first());
        for (int n = 1; asked.size() < kOrders; ++n)
            asked << QString::number(n);
    }
};

template<int Runs>
void EarlierFiles(benchmark::State& state, DbEngine engine)
{
    Record& f = CachedFixture<Record>(engine, Runs);
    for (auto _ : state) {
        DbError e;
        const std::optional<QList<BatchFiles::EarlierFile>> earlier
            = BatchFiles::EarlierFiles(*f.db, BatchKind::Fire(), "BENCH", f.asked, &e);
        if (!earlier || earlier->size() != 2) {
            state.SkipWithError("the earlier files were not found");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kOrders);
}

const bool registered = RegisterOnBothEngines(
    {{"BM_EarlierFilesFew", EarlierFiles<20>}, {"BM_EarlierFiles2000", EarlierFiles<2000>},
        {"BM_EarlierFiles5000", EarlierFiles<5000>}, {"BM_EarlierFiles10000", EarlierFiles<10000>}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

// Each record of many runs against the one of few, on both engines.
const bool lines = [] {
    for (const std::string suffix : {"", "_PostgreSQL"})
        for (const char* many : {"BM_EarlierFiles2000", "BM_EarlierFiles5000", "BM_EarlierFiles10000"})
            BenchTarget::ratio(many + suffix, "BM_EarlierFilesFew" + suffix, 0.5);
    return true;
}();

} // namespace

// The FIRE file of a production batch of 200 orders holding 100,000 payees in all (500 each),
// written from the batch screen's output path, beside the FIRE engine writing one order of the
// same 100,000 payees, on SQLite and on the PostgreSQL server; and that one order written through
// the batch's path, and one of 25,000 payees. Targets: the batch takes at most 1.5 times the
// engine's time, and so does the order of 100,000 through the batch's path; four times the payees
// take the batch's path at most 4.5 times as long (it grows with the order, not with its square);
// on the server the batch takes at most twice its SQLite time. On the server a run also records
// its 100,000 payees, whose floor (the same rows sent by COPY into the record with its keys) is a
// figure of its own: there the batch and the order through the batch's path each take at most
// the engine's time and that floor together, divided by 0.9.

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "processing/BatchOutputs.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchRecordFloor.h"
#include "support/BenchSeason.h"
#include "support/BenchTarget.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kOrders = 200;
constexpr int kPayees = 100000;

// `orders` order companies sharing `payees` 1099-MISC payees evenly, the members of FIRE batch BENCH.
struct Fixture
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;
    QList<BatchMember> members;

    Fixture(DbEngine engine, int orders, int payees)
        : base(engine)
    {
        TransactionScope tx(*db);
        const int each = payees / orders;
        for (int n = 1; n <= orders; ++n) {
            const QString company = QString("P%1").arg(n);
            SeedMiscPayer(*db, {company, QString::number(123000000 + n), "ORDERP", QString::number(n)}, each);
            DbError e;
            if (!db->exec({"INSERT INTO \"TWKOrders\" (\"OrderID\", \"CompanyID\", \"OrderType\") VALUES (?, ?, ?)",
                              {n, company, "SOFTWARE"}},
                    &e))
                qFatal("seeding failed: %s", qPrintable(e.message()));
            if (!db->exec({"INSERT INTO \"TWKFBOrders\" (\"BatchID\", \"Seq\", \"OrderID\", \"WhoStamp\", "
                           "\"DateStamp\") VALUES ('BENCH', ?, ?, 'BENCH', '2013-01-15 10:30:00')",
                              {n, n}},
                    &e))
                qFatal("seeding failed: %s", qPrintable(e.message()));
            members << BatchMember {"BENCH", QString::number(n), QString::number(n), "BENCH", "2013-01-15 10:30:00"};
        }
        DbError e;
        if (!db->exec(
                {"INSERT INTO \"TWKFBatches\" (\"BatchID\", \"BatchDescription\") VALUES ('BENCH', 'bench')", {}}, &e))
            qFatal("%s", qPrintable(e.message()));
        tx.commit();
    }
};

// The engine alone: one order holding all the payees.
void EngineFireFile(benchmark::State& state, DbEngine engine)
{
    TimeFireEngine(state, *CachedFixture<Fixture>(engine, 1, kPayees).db, {1}, kPayees);
}

// The batch's file of `Orders` orders holding `Payees` payees, their quantity processed recorded.
template<int Orders, int Payees>
void BatchFireFile(benchmark::State& state, DbEngine engine)
{
    Fixture& f = CachedFixture<Fixture>(engine, Orders, Payees);
    // The operator's output folder, the same run after run as his is; what a run wrote there is
    // removed after it, outside its time.
    QTemporaryDir out;
    FolderPrompter prompter;
    prompter.folder = out.path();
    Prompter::install(&prompter);
    for (auto _ : state) {
        int payees = 0;
        if (BatchOutputs::GenerateFireFile(*f.db, "BENCH", f.members, BenchTransmitter(), "BENCH", &payees)
                != BatchOutputs::Outcome::Written
            || payees != Payees)
            state.SkipWithError("the batch's FIRE file was not written");
        // The batch as before its run, so that every iteration makes the batch's first.
        state.PauseTiming();
        EmptyFolder(out.path());
        ForgetRuns(*f.db, "BENCH");
        VacuumRecord(*f.db);
        state.ResumeTiming();
    }
    Prompter::install(nullptr);
    state.SetBytesProcessed(state.iterations() * Payees * 750);
}

// The floor under the record the batch's path writes of the same payees, on the server.
template<int Orders, int Payees>
void RecordFloor(benchmark::State& state, DbEngine engine)
{
    Fixture& f = CachedFixture<Fixture>(engine, Orders, Payees);
    QList<qint64> orders;
    for (int n = 1; n <= Orders; ++n)
        orders << n;
    TimeRecordFloor(state, *f.db, orders);
}

const bool registered = RegisterOnBothEngines(
    {{"BM_EngineFireFile", EngineFireFile}, {"BM_BatchFireFile", BatchFireFile<kOrders, kPayees>},
        {"BM_BatchFireOrder", BatchFireFile<1, kPayees>}, {"BM_BatchFireOrder25k", BatchFireFile<1, kPayees / 4>}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });
const bool registeredFloors = RegisterOnServer(
    {{"BM_RecordFloor", RecordFloor<kOrders, kPayees>}, {"BM_RecordFloorOrder", RecordFloor<1, kPayees>}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

// The run and the figures it is held against are measured in turns, each the median of five.
const bool inTurns = MeasureInTurns(5);

const BenchTarget batchVsEngine = BenchTarget::ratio("BM_BatchFireFile", "BM_EngineFireFile", 1.0 / 1.5);
const BenchTarget serverBatchVsEngine = BenchTarget::againstSum(
    "BM_BatchFireFile_PostgreSQL", "BM_EngineFireFile_PostgreSQL", "BM_RecordFloor_PostgreSQL", 0.9);
const BenchTarget serverVsFile = BenchTarget::ratio("BM_BatchFireFile_PostgreSQL", "BM_BatchFireFile", 0.5);

// One order of 100,000 payees: the batch's path beside the engine on the same order, and its growth
// from an order of 25,000 (per payee, at most 4.5/4 of that order's time).
const BenchTarget orderVsEngine = BenchTarget::ratio("BM_BatchFireOrder", "BM_EngineFireFile", 0.67);
const BenchTarget serverOrderVsEngine = BenchTarget::againstSum(
    "BM_BatchFireOrder_PostgreSQL", "BM_EngineFireFile_PostgreSQL", "BM_RecordFloorOrder_PostgreSQL", 0.9);
const BenchTarget orderGrowth = BenchTarget::ratio("BM_BatchFireOrder", "BM_BatchFireOrder25k", 4.0 / 4.5);
const BenchTarget serverOrderGrowth
    = BenchTarget::ratio("BM_BatchFireOrder_PostgreSQL", "BM_BatchFireOrder25k_PostgreSQL", 4.0 / 4.5);

} // namespace

// The FIRE run of a batch late in the season (BatchOutputs::GenerateFireFile) beside the same run
// as the season's first, on SQLite and on the PostgreSQL server. Each month the same 10 payers send
// an order of 1,000 new payees each, and each month's batch of their 10 orders is written: the run
// of month 21 finds the 20 earlier runs' 200,000 payees filed as originals, which its check of the
// payees filed before for another order reads. Target, on either engine: that run takes at most 1.5
// times the first run's time on an empty record (the checks grow with what the run files, not with
// the season). On the server the record of the run's 10,000 payees also has a floor of its own (the
// same rows sent by COPY into the record with its keys): the run of month 21 takes at most the FIRE
// engine's time on the month's orders and that floor together, divided by 0.8, a guard of what a
// run pays beside them (reading the batch as shown, holding it, beginning its record, claiming its
// file names and checking again under its holds).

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

constexpr int kPayers = 10;
constexpr int kPayeesEach = 1000;
constexpr int kEarlierRuns = 20;
constexpr int kPayees = kPayers * kPayeesEach;

// The batch of month `month`: "M<month>", its orders month * 100 + 1 .. + kPayers.
QString BatchOf(int month)
{
    return QStringLiteral("M%1").arg(month);
}

QList<BatchMember> MembersOf(int month)
{
    QList<BatchMember> members;
    for (int n = 1; n <= kPayers; ++n)
        members << BatchMember {
            BatchOf(month), QString::number(n), QString::number(month * 100 + n), "BENCH", "2013-01-15 10:30:00"};
    return members;
}

// The month's orders and batch: each payer's order holds payees no other month's does.
void SeedMonth(DbConnection& db, int month)
{
    TransactionScope tx(db);
    for (int n = 1; n <= kPayers; ++n) {
        const int order = month * 100 + n;
        const QString company = QStringLiteral("M%1P%2").arg(month).arg(n);
        SeedMiscPayer(db,
            {company, QString::number(123000000 + n), "ORDERP", QString::number(order), false,
                100000000 + month * kPayeesEach},
            kPayeesEach);
        FixtureExec(db,
            {"INSERT INTO \"TWKOrders\" (\"OrderID\", \"CompanyID\", \"OrderType\") VALUES (?, ?, 'SOFTWARE')",
                {order, company}});
        FixtureExec(db,
            {"INSERT INTO \"TWKFBOrders\" (\"BatchID\", \"Seq\", \"OrderID\", \"WhoStamp\", \"DateStamp\") "
             "VALUES (?, ?, ?, 'BENCH', '2013-01-15 10:30:00')",
                {BatchOf(month), n, order}});
    }
    FixtureExec(
        db, {"INSERT INTO \"TWKFBatches\" (\"BatchID\", \"BatchDescription\") VALUES (?, 'bench')", {BatchOf(month)}});
    tx.commit();
}

// Writes the month's batch into the folder the prompter answers with.
bool WriteBatch(DbConnection& db, int month)
{
    int payees = 0;
    return BatchOutputs::GenerateFireFile(db, BatchOf(month), MembersOf(month), BenchTransmitter(), "BENCH", &payees)
        == BatchOutputs::Outcome::Written
        && payees == kPayees;
}

// The season up to the run measured: `earlier` months written before month `earlier`.
struct Fixture
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;
    int month;

    Fixture(DbEngine engine, int earlier)
        : base(engine)
        , month(earlier)
    {
        QTemporaryDir out;
        FolderPrompter prompter;
        prompter.folder = out.path();
        Prompter::install(&prompter);
        for (int m = 0; m <= earlier; ++m)
            SeedMonth(*db, m);
        for (int m = 0; m < earlier; ++m) {
            if (!WriteBatch(*db, m))
                qFatal("the batch of month %d was not written", m);
            EmptyFolder(out.path());
        }
        Prompter::install(nullptr);
        // The season's writes reach the disk before the month measured, as they would in the weeks
        // between two runs, and not while it is timed; the server's record is vacuumed as its
        // autovacuum would have by then.
        VacuumRecord(*db);
        SettleWrites(*db);
    }

    // The month's batch as before its run, so that every iteration makes the same run.
    void forgetRun()
    {
        ForgetRuns(*db, BatchOf(month));
        VacuumRecord(*db);
    }
};

template<int Earlier>
void SeasonRun(benchmark::State& state, DbEngine engine)
{
    Fixture& f = CachedFixture<Fixture>(engine, Earlier);
    // The operator's output folder, the same month after month as his is; what a run wrote there
    // is removed after it, outside its time.
    QTemporaryDir out;
    FolderPrompter prompter;
    prompter.folder = out.path();
    Prompter::install(&prompter);
    for (auto _ : state) {
        if (!WriteBatch(*f.db, f.month))
            state.SkipWithError("the batch's FIRE file was not written");
        state.PauseTiming();
        EmptyFolder(out.path());
        f.forgetRun();
        state.ResumeTiming();
    }
    Prompter::install(nullptr);
    state.SetBytesProcessed(state.iterations() * kPayees * 750);
}

QList<qint64> OrdersOf(int month)
{
    QList<qint64> orders;
    for (int n = 1; n <= kPayers; ++n)
        orders << month * 100 + n;
    return orders;
}

// The FIRE engine alone on the orders of the run measured.
void SeasonEngine(benchmark::State& state, DbEngine engine)
{
    Fixture& f = CachedFixture<Fixture>(engine, kEarlierRuns);
    TimeFireEngine(state, *f.db, OrdersOf(f.month), kPayees);
}

// The floor under the record that run writes of its payees.
void SeasonRecordFloor(benchmark::State& state, DbEngine engine)
{
    Fixture& f = CachedFixture<Fixture>(engine, kEarlierRuns);
    TimeRecordFloor(state, *f.db, OrdersOf(f.month));
}

const bool registered
    = RegisterOnBothEngines({{"BM_SeasonFirstRun", SeasonRun<0>}, {"BM_SeasonRunAfter20", SeasonRun<kEarlierRuns>}},
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });
const bool registeredFloor
    = RegisterOnServer({{"BM_SeasonEngine", SeasonEngine}, {"BM_SeasonRecordFloor", SeasonRecordFloor}},
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

// The run and the figures it is held against are measured in turns, each the median of five.
const bool inTurns = MeasureInTurns(5);

const BenchTarget afterVsFirst = BenchTarget::ratio("BM_SeasonRunAfter20", "BM_SeasonFirstRun", 1.0 / 1.5);
const BenchTarget serverAfterVsFirst
    = BenchTarget::ratio("BM_SeasonRunAfter20_PostgreSQL", "BM_SeasonFirstRun_PostgreSQL", 1.0 / 1.5);
const BenchTarget serverAfterVsFloor = BenchTarget::againstSum(
    "BM_SeasonRunAfter20_PostgreSQL", "BM_SeasonEngine_PostgreSQL", "BM_SeasonRecordFloor_PostgreSQL", 0.8);

} // namespace

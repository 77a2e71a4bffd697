// FIRE file of one 1099-MISC payer with many payees, against only reading the same payee rows
// through the same statement, on SQLite and on the PostgreSQL server. Targets: the file takes at
// most twice the reading; on the server the file takes at most twice its SQLite time; and the
// run's peak memory does not grow with the number of payees on either engine.

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "fire/FirePayeeQuery.h"
#include "fire/cFIREFormat.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {

long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A database with one company, one order and `payees` 1099-MISC recipients with detail rows,
// written in one transaction as an order intake writes them, the FIRE file following at once.
struct Fixture
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;

    Fixture(DbEngine engine, int payees)
        : base(engine)
    {
        TransactionScope tx(*db);
        SeedMiscPayer(*db, {}, payees);
        DbError e;
        if (!db->exec({"INSERT INTO \"TWKOrders\" (\"OrderID\", \"CompanyID\", \"OrderType\") VALUES (?, ?, ?)",
                          {1, "C1", "SOFTWARE"}},
                &e))
            qFatal("%s", qPrintable(e.message()));
        tx.commit();
    }
};

void ReadPayeeRows(benchmark::State& state, DbEngine engine)
{
    Fixture& f = CachedFixture<Fixture>(engine, int(state.range(0)));
    for (auto _ : state) {
        const auto st = FirePayeeQuery::GetRecipQuery(*f.db, "C1", "1099MISC", "1099MISC_Base");
        auto q = f.db->select(*st);
        const int columns = q->record().count();
        qsizetype bytes = 0;
        while (q->next())
            for (int i = 0; i < columns; ++i)
                bytes += q->value(i).toString().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 750); // a payee record's worth per row
}

void FireFile(benchmark::State& state, DbEngine engine)
{
    Fixture& f = CachedFixture<Fixture>(engine, int(state.range(0)));
    FolderPrompter prompter;
    Prompter::install(&prompter);
    const long before = peakRssKb();
    for (auto _ : state) {
        QTemporaryDir out;
        prompter.folder = out.path();
        cFIREFormat fire(*f.db, BenchTransmitter());
        if (!fire.WriteSpecFiles(
                {1}, "BENCH", out.filePath("IRST-BENCH.irs"), out.filePath("IRST-BENCH-Correction.irs")))
            state.SkipWithError("the FIRE file was not written");
    }
    Prompter::install(nullptr);
    state.counters["peak_rss_growth_kb"] = double(peakRssKb() - before);
    state.SetBytesProcessed(state.iterations() * state.range(0) * 750);
}

const bool registered = RegisterOnBothEngines(
    {{"BM_ReadPayeeRows", ReadPayeeRows}, {"BM_FireFile", FireFile}}, [](benchmark::internal::Benchmark* b) {
        b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
    });

// The figure of the last argument (100,000 payees) stands for each benchmark.
const BenchTarget fileVsReading = BenchTarget::ratio("BM_FireFile", "BM_ReadPayeeRows", 0.5);
const BenchTarget serverFileVsReading
    = BenchTarget::ratio("BM_FireFile_PostgreSQL", "BM_ReadPayeeRows_PostgreSQL", 0.5);
const BenchTarget serverVsFile = BenchTarget::ratio("BM_FireFile_PostgreSQL", "BM_FireFile", 0.5);

} // namespace

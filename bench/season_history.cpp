// The operator's work late in a season beside the same work on a database without the season, on
// SQLite and on the PostgreSQL server. The season is four earlier years of FIRE runs made by SQL
// in the fixture (BenchSeason.h): a record of every payee filed of 10 million rows and a ledger
// of what each payer filed of 9.5 million, 19,000 standing companies and 1,000 runs.
//
// - A returning customer: the FIRE file of one order of 100,000 payees, each of which its payer
//   filed in each of the four earlier years, written through the batch screen's output path; and
//   the same for a batch of 200 orders of 500 payees. Targets: on the season the run takes at
//   most 1.5 times its time on an empty record and its peak memory (the growth of the process's
//   resident memory during the run, peak_growth_MB) at most twice.
// - A run of a new customer's 10,000 payees (a batch of 20 orders) on the season's record against
//   the same run on an empty record: on the server at most 1.3 times as long.
// - A company delete (500 recipients, what its payer filed in the ledger) on the season's ledger,
//   whose rows are other companies', against the same on a ledger of 10,000 rows: at most twice as
//   long.
//
// Seeding a season takes minutes: it is made once on each engine, and put on disk before anything
// is timed (SettleWrites). The runs of 100,000 payees on it run once.

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/RecordKind.h"
#include "data/cTWK.h"
#include "support/BenchDatabase.h"
#include "support/BenchMemory.h"
#include "support/BenchPayees.h"
#include "support/BenchSeason.h"
#include "support/BenchTarget.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

// The customers whose batches are written: one order of 100,000 payees, a batch of 200 orders of
// 500, both filed in the four earlier years; and a new one, whose payees no other payer paid.
const BenchCustomer kOrder {"O", "BENCH-O", 1, 100000, 1, 123000001, 100000000};
const BenchCustomer kBatch {"B", "BENCH-B", 200, 500, 101, 124000001, 100100000};
const BenchCustomer kNew {"N", "BENCH-N", 20, 500, 1001, 125000001, 600000000};

// 4,600 other payers: 9.2 million rows of theirs, 0.8 million of the two returning customers.
constexpr int kOtherPayers = 4600;

// The customers' orders, with the season before them or on a database of their own.
struct Season
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;

    Season(DbEngine engine, bool history)
        : base(engine)
    {
        QElapsedTimer clock;
        clock.start();
        for (const BenchCustomer* customer : {&kOrder, &kBatch, &kNew})
            SeedCustomer(*db, *customer);
        std::fprintf(
            stderr, "customers seeded on %s in %.0f s\n", EngineSuffix(engine), double(clock.elapsed()) / 1000);
        if (history)
            SeedSeason(*db, {kOtherPayers, {kOrder, kBatch}});
        SettleWrites(*db);
    }
};

// A ledger of 10,000 rows: five payers' four years.
struct SmallLedger
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;

    explicit SmallLedger(DbEngine engine)
        : base(engine)
    {
        SeedSeason(*db, {5, {}});
        SettleWrites(*db);
    }
};

// The customer's batch written on the record with or without the season; the run's peak memory
// counted apart from the fixture's.
template<const BenchCustomer& Customer, bool History>
void CustomerRun(benchmark::State& state, DbEngine engine)
{
    Season& f = CachedFixture<Season>(engine, History);
    FolderPrompter prompter;
    Prompter::install(&prompter);
    const PeakGrowth memory(state);
    for (auto _ : state) {
        if (!memory.measured())
            break;
        if (!WriteCustomerBatch(*f.db, Customer, prompter))
            state.SkipWithError("the batch's FIRE file was not written");
        state.PauseTiming();
        ForgetRuns(*f.db, Customer.batchId);
        state.ResumeTiming();
    }
    Prompter::install(nullptr);
    state.counters["peak_growth_MB"] = memory.megabytes();
    state.SetBytesProcessed(state.iterations() * Customer.payees() * 750);
}

constexpr int kGonePayees = 500;

// Deletes company GONE, made again (with its ledger rows) before each delete.
void TimeCompanyDelete(benchmark::State& state, const std::shared_ptr<DbConnection>& db)
{
    cTWK& twk = cTWK::Instance();
    twk.SetConnection(db);
    twk.CurrentUser = cUser::BuiltIn();
    ReleaseProgramAtExit();
    FolderPrompter prompter;
    Prompter::install(&prompter);
    for (auto _ : state) {
        state.PauseTiming();
        {
            TransactionScope tx(*db);
            tx.writeInBulk();
            SeedMiscPayer(*db, {"GONE", "126000001", {}, {}, false, 700000000}, kGonePayees);
            FixtureExec(*db,
                {"INSERT INTO \"FiledPayees\" (\"PayerTIN\", \"PayYear\", \"FormID\", \"PayeeTIN\", "
                 "\"Encrypted\", \"Account\", \"CompanyID\", \"Seq\", \"WhoStamp\", \"DateStamp\", \"BatchID\") "
                 "SELECT '126000001', '2012', \"FormID\", \"TaxID\", 'N', '', \"CompanyID\", \"Seq\", 'OPER', "
                 "'2013-02-15 10:30:00', \"BatchID\" FROM \"Recipient\" WHERE \"CompanyID\" = ?",
                    {"GONE"}});
            tx.commit();
        }
        std::optional<cCompany> company = twk.GetCompany("GONE");
        state.ResumeTiming();
        const bool deleted = company && twk.Delete(*company, RecordKind::Company, false);
        state.PauseTiming();
        FixtureExec(*db, {"DELETE FROM \"FiledPayees\" WHERE \"CompanyID\" = ?", {"GONE"}});
        state.ResumeTiming();
        if (!deleted) {
            state.SkipWithError("the company was not deleted");
            break;
        }
    }
    Prompter::install(nullptr);
    cTWK::Release();
    state.SetItemsProcessed(state.iterations() * kGonePayees);
}

void CompanyDeleteSmallLedger(benchmark::State& state, DbEngine engine)
{
    TimeCompanyDelete(state, CachedFixture<SmallLedger>(engine).db);
}

void CompanyDeleteSeasonLedger(benchmark::State& state, DbEngine engine)
{
    TimeCompanyDelete(state, CachedFixture<Season>(engine, true).db);
}

// The runs of 100,000 payees once each: between runs the benchmark's reset (ForgetRuns) deletes
// the 100,000 rows the run recorded, and on SQLite the third and later runs on the season took
// about 1.5 times the first two (3.7 to 4.0 s against 2.4 to 2.6 s), whichever customer ran: they
// would measure the resets as much as the run. The shorter ones three times. Each fixture is made
// by the first benchmark that needs it, outside its time.
const bool registeredLong = RegisterOnBothEngines(
    {{"BM_FirstCustomerOrder", CustomerRun<kOrder, false>}, {"BM_FirstCustomerBatch", CustomerRun<kBatch, false>},
        {"BM_ReturningCustomerOrder", CustomerRun<kOrder, true>},
        {"BM_ReturningCustomerBatch", CustomerRun<kBatch, true>}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1); });
const bool registeredShort = RegisterOnBothEngines(
    {{"BM_Run10kEmptyRecord", CustomerRun<kNew, false>}, {"BM_Run10kSeasonRecord", CustomerRun<kNew, true>},
        {"BM_CompanyDeleteSmallLedger", CompanyDeleteSmallLedger},
        {"BM_CompanyDeleteSeasonLedger", CompanyDeleteSeasonLedger}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3); });

// A returning customer's run against a first one's, on both engines: its time at most 1.5 times,
// its peak memory at most twice.
bool AgainstFirst(const std::string& returning, const std::string& first)
{
    for (const std::string suffix : {"", "_PostgreSQL"}) {
        BenchTarget::ratio(returning + suffix, first + suffix, 1.0 / 1.5);
        BenchTarget::counterAtMost(returning + suffix, first + suffix, "peak_growth_MB", 2.0);
    }
    return true;
}
const bool orderLines = AgainstFirst("BM_ReturningCustomerOrder", "BM_FirstCustomerOrder");
const bool batchLines = AgainstFirst("BM_ReturningCustomerBatch", "BM_FirstCustomerBatch");

const BenchTarget serverRun10k
    = BenchTarget::ratio("BM_Run10kSeasonRecord_PostgreSQL", "BM_Run10kEmptyRecord_PostgreSQL", 1.0 / 1.3);

const BenchTarget companyDelete
    = BenchTarget::ratio("BM_CompanyDeleteSeasonLedger", "BM_CompanyDeleteSmallLedger", 0.5);
const BenchTarget serverCompanyDelete
    = BenchTarget::ratio("BM_CompanyDeleteSeasonLedger_PostgreSQL", "BM_CompanyDeleteSmallLedger_PostgreSQL", 0.5);

} // namespace

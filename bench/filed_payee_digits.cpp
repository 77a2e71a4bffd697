// The fill of the enciphered digits of the ledger of filed payees (FiledPayees::FillDigits), which
// the encryption password starts once after the upgrade that gave the ledger its digits, on SQLite
// and on the PostgreSQL server: 100,000 ledger rows enciphered without their digits (a customer's
// 25,000 payees filed in each of four years while recipient encryption was on), beside a season
// of other payers' clear rows made by SQL (BenchSeason.h) that have their digits, as the upgrade
// gives them. The figure is the fill's time; its peak memory is counted too (peak_growth_MB).
//
// Each run finds the rows as the upgrade leaves them: their digits are taken away again before it,
// outside its time.

#include "app/DbConnection.h"
#include "app/FieldCipherKey.h"
#include "app/TransactionScope.h"
#include "data/FiledPayees.h"
#include "data/SessionFieldCipher.h"
#include "support/BenchDatabase.h"
#include "support/BenchMemory.h"
#include "support/BenchPayees.h"
#include "support/BenchSeason.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kPayees = 25000;
constexpr int kYears = 4;
constexpr int kOtherPayers = 500; // a season of 950,000 clear ledger rows beside them

struct EncipheredLedger
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;
    SessionFieldCipher cipher;

    explicit EncipheredLedger(DbEngine engine)
        : base(engine)
    {
        QElapsedTimer clock;
        clock.start();
        SeedSeason(*db, {kOtherPayers, {}});
        // The season's rows are clear: the upgrade gave them their digits, which are their TINs.
        FixtureExec(*db, {"UPDATE \"FiledPayees\" SET \"PayeeDigits\" = \"PayeeTIN\" WHERE \"Encrypted\" = 'N'", {}});
        FieldCipherKey::open(QStringLiteral("bench encryption password"), FieldCipherKey::makeSalt());
        // The customer's payees, each TIN stored as typed ("700-00-0001") and enciphered, as the
        // recipients were; every value bound, the server taking them many rows to a statement.
        TransactionScope tx(*db);
        tx.writeInBulk();
        for (int p = 1; p <= kPayees; ++p) {
            const QString digits = QString::number(700000000 + p);
            const QString stored = cipher.Encrypt(digits.left(3) + u'-' + digits.mid(3, 2) + u'-' + digits.mid(5));
            for (int y = 0; y < kYears; ++y)
                FixtureExec(*db,
                    {"INSERT INTO \"FiledPayees\" (\"PayerTIN\", \"PayYear\", \"FormID\", \"PayeeTIN\", "
                     "\"Encrypted\", \"Account\", \"OrderID\", \"CompanyID\", \"Seq\", \"WhoStamp\", \"DateStamp\") "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {"127000001", QString::number(2008 + y), "1099MISC", stored, "Y", "", 30000000 + y,
                            QStringLiteral("ENC%1").arg(2008 + y), p, "OPER", "2012-02-15 10:30:00"}});
        }
        DbError e;
        if (!tx.commit(&e))
            qFatal("seeding failed: %s", qPrintable(e.message()));
        if (engine == DbEngine::PostgreSQL)
            FixtureExec(*db, {"VACUUM ANALYZE \"FiledPayees\"", {}});
        std::fprintf(
            stderr, "enciphered ledger seeded on %s in %.0f s\n", EngineSuffix(engine), double(clock.elapsed()) / 1000);
    }

    // The enciphered rows as the upgrade leaves them, put on disk.
    void forgetDigits()
    {
        FixtureExec(*db, {"UPDATE \"FiledPayees\" SET \"PayeeDigits\" = NULL WHERE \"Encrypted\" = 'Y'", {}});
        SettleWrites(*db);
    }

    qint64 filled()
    {
        DbError e;
        auto q = db->select(
            {"SELECT COUNT(*) FROM \"FiledPayees\" WHERE \"Encrypted\" = 'Y' AND \"PayeeDigits\" IS NOT NULL", {}}, &e);
        if (!q || !q->next())
            qFatal("%s", qPrintable(e.message()));
        return q->value(0).toLongLong();
    }
};

void FillPayeeDigits(benchmark::State& state, DbEngine engine)
{
    EncipheredLedger& f = CachedFixture<EncipheredLedger>(engine);
    const PeakGrowth memory(state);
    for (auto _ : state) {
        if (!memory.measured())
            break;
        state.PauseTiming();
        f.forgetDigits();
        state.ResumeTiming();
        DbError e;
        if (!FiledPayees::FillDigits(*f.db, f.cipher, &e)) {
            state.SkipWithError(qPrintable(e.message()));
            break;
        }
        state.PauseTiming();
        const bool whole = f.filled() == qint64(kPayees) * kYears;
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the fill left rows without their digits");
            break;
        }
    }
    state.counters["peak_growth_MB"] = memory.megabytes();
    state.SetItemsProcessed(state.iterations() * kPayees * kYears);
}

const bool registered = RegisterOnBothEngines({{"BM_FillPayeeDigits", FillPayeeDigits}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1); });

} // namespace

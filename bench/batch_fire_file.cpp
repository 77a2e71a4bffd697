// The FIRE file of a production batch of 200 orders holding 100,000 payees in all (500 each),
// written from the batch screen's output path, beside the FIRE engine writing one order of the
// same 100,000 payees. Target: the batch takes at most 1.5 times the engine's time.

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "fire/cFIREFormat.h"
#include "processing/BatchOutputs.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchTarget.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kOrders = 200;
constexpr int kPayees = 100000;

// `orders` order companies sharing `kPayees` 1099-MISC payees evenly.
struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<DbConnection> db;
    QList<BatchMember> members;

    explicit Fixture(int orders)
    {
        db = FreshSQLiteDatabase(dir);
        if (!db)
            qFatal("the benchmark database was not made");
        TransactionScope tx(*db);
        QSqlQuery o(db->database());
        o.prepare("INSERT INTO \"TWKOrders\" (\"OrderID\", \"CompanyID\", \"OrderType\") VALUES (?, ?, ?)");
        const int each = kPayees / orders;
        for (int n = 1; n <= orders; ++n) {
            const QString company = QString("P%1").arg(n);
            SeedMiscPayer(*db, {company, QString::number(123000000 + n), "ORDERP", QString::number(n)}, each);
            for (const QVariant& v : QVariantList {n, company, "SOFTWARE"})
                o.addBindValue(v);
            if (!o.exec())
                qFatal("seeding failed");
            members << BatchMember {"BENCH", QString::number(n), QString::number(n), "BENCH", "2013-01-15 10:30:00"};
        }
        DbError e;
        if (!db->exec({"INSERT INTO \"TWKFBatches\" (\"BatchID\", \"BatchDescription\") VALUES ('BENCH', 'bench')", {}}, &e))
            qFatal("%s", qPrintable(e.message()));
        tx.commit();
    }
};

// The engine alone: one order holding all the payees.
void BM_EngineFireFile(benchmark::State& state)
{
    Fixture& f = CachedFixture<Fixture>(1);
    FolderPrompter prompter;
    Prompter::install(&prompter);
    for (auto _ : state) {
        QTemporaryDir out;
        prompter.folder = out.path();
        cFIREFormat fire(*f.db, BenchTransmitter());
        if (!fire.ProcessSpecFile({1}, "BENCH"))
            state.SkipWithError("the FIRE file was not written");
    }
    Prompter::install(nullptr);
    state.SetBytesProcessed(state.iterations() * kPayees * 750);
}

// The batch's file: 200 orders, their quantity processed recorded.
void BM_BatchFireFile(benchmark::State& state)
{
    Fixture& f = CachedFixture<Fixture>(kOrders);
    FolderPrompter prompter;
    Prompter::install(&prompter);
    for (auto _ : state) {
        QTemporaryDir out;
        prompter.folder = out.path();
        int payees = 0;
        if (!BatchOutputs::GenerateFireFile(*f.db, "BENCH", f.members, BenchTransmitter(), &payees) || payees != kPayees)
            state.SkipWithError("the batch's FIRE file was not written");
    }
    Prompter::install(nullptr);
    state.SetBytesProcessed(state.iterations() * kPayees * 750);
}

BENCHMARK(BM_EngineFireFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchFireFile)->Unit(benchmark::kMillisecond);

const BenchTarget batchVsEngine = BenchTarget::ratio("BM_BatchFireFile", "BM_EngineFireFile", 1.0 / 1.5);

} // namespace

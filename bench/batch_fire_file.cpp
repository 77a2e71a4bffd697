// The FIRE file of a production batch of 200 orders holding 100,000 payees in all (500 each),
// written from the batch screen's output path, beside the FIRE engine writing one order of the
// same 100,000 payees. Target: the batch takes at most 1.5 times the engine's time.

#include "app/DbConnection.h"
#include "app/DbSchema.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "fire/cFIREFormat.h"
#include "processing/BatchOutputs.h"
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

class FolderPrompter final : public Prompter
{
public:
    QString folder;
    void info(const QString&, const QString&) override { }
    void warning(const QString&, const QString&) override { }
    void error(const QString&, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool yesNo(const QString&, const QString&) override { return false; }
    std::optional<bool> yesNoCancel(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return folder; }
};

// `orders` order companies sharing `kPayees` 1099-MISC payees evenly.
struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<DbConnection> db;
    QList<BatchMember> members;

    explicit Fixture(int orders)
    {
        const QString path = dir.filePath("bench.db");
        DbError e;
        if (!DbSchema::createSQLiteFile(path, &e) || !(db = DbConnection::openSQLite(path, &e)))
            qFatal("%s", qPrintable(e.message()));
        TransactionScope tx(*db);
        QSqlQuery c(db->database()), o(db->database()), b(db->database()), r(db->database()), d(db->database());
        c.prepare("INSERT INTO \"Company\" (\"CompanyID\", \"TaxID\", \"Name1\", \"Address1\", \"City\", \"State\","
                  " \"ZipCode\", \"FormYear\", \"RecordType\", \"TWKOrderID\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        o.prepare("INSERT INTO \"TWKOrders\" (\"OrderID\", \"CompanyID\", \"OrderType\") VALUES (?, ?, ?)");
        b.prepare("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES (?, ?, ?)");
        r.prepare("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", \"TINType\","
                  " \"Name1\", \"Address1\", \"City\", \"State\", \"ZipCode\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        d.prepare("INSERT INTO \"1099MISCDetail\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"Rents\","
                  " \"NonemployeeComp\", \"StateIncTaxWith\") VALUES (?, ?, ?, ?, ?, ?, ?)");
        const auto run = [](QSqlQuery& q, const QVariantList& values) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (!q.exec())
                qFatal("seeding failed");
        };
        static const char* states[] = {"OH", "NJ", "CA", "TX", "WI", "NY"};
        const int each = kPayees / orders;
        for (int n = 1; n <= orders; ++n) {
            const QString company = QString("P%1").arg(n);
            run(c, {company, QString::number(123000000 + n), "Bench Payer", "1 Main St", "Columbus", "OH", "43215",
                       "2012", "ORDERP", QString::number(n)});
            run(o, {n, company, "SOFTWARE"});
            run(b, {company, "1099MISC", "1099MISC_Base"});
            for (int seq = 1; seq <= each; ++seq) {
                run(r, {company, "1099MISC", "1099MISC_Base", seq, QString::number(100000000 + seq), "2",
                           QString("Payee %1").arg(seq), "1 Main St", "Town", states[seq % 6], "12345"});
                run(d, {company, "1099MISC", "1099MISC_Base", seq,
                           QString("%1.%2").arg(seq % 5000).arg(seq % 100, 2, 10, QChar('0')), "600.00", "12.50"});
            }
            members << BatchMember {"BENCH", QString::number(n), QString::number(n), "BENCH", "2013-01-15 10:30:00"};
        }
        if (!db->exec({"INSERT INTO \"TWKFBatches\" (\"BatchID\", \"BatchDescription\") VALUES ('BENCH', 'bench')", {}}, &e))
            qFatal("%s", qPrintable(e.message()));
        tx.commit();
    }
};

Fixture& fixture(int orders)
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    static const bool closeWithQt = [] {
        qAddPostRoutine([] { made.clear(); });
        return true;
    }();
    (void)closeWithQt;
    auto& f = made[orders];
    if (!f)
        f = std::make_unique<Fixture>(orders);
    return *f;
}

FireTransmitter transmitter()
{
    FireTransmitter t;
    for (const FireTransmitter::Setting& s : FireTransmitter::settings())
        t.set(s.name, "BENCH");
    t.set("T_TransTIN", "123456789");
    t.set("T_CompanyZipCode", "43215");
    t.set("T_VendZipCode", "43215");
    return t;
}

// The engine alone: one order holding all the payees.
void BM_EngineFireFile(benchmark::State& state)
{
    Fixture& f = fixture(1);
    FolderPrompter prompter;
    Prompter::install(&prompter);
    for (auto _ : state) {
        QTemporaryDir out;
        prompter.folder = out.path();
        cFIREFormat fire(*f.db, transmitter());
        if (!fire.ProcessSpecFile({1}, "BENCH"))
            state.SkipWithError("the FIRE file was not written");
    }
    Prompter::install(nullptr);
    state.SetBytesProcessed(state.iterations() * kPayees * 750);
}

// The batch's file: 200 orders, their quantity processed recorded.
void BM_BatchFireFile(benchmark::State& state)
{
    Fixture& f = fixture(kOrders);
    FolderPrompter prompter;
    Prompter::install(&prompter);
    for (auto _ : state) {
        QTemporaryDir out;
        prompter.folder = out.path();
        int payees = 0;
        if (!BatchOutputs::GenerateFireFile(*f.db, "BENCH", f.members, transmitter(), &payees) || payees != kPayees)
            state.SkipWithError("the batch's FIRE file was not written");
    }
    Prompter::install(nullptr);
    state.SetBytesProcessed(state.iterations() * kPayees * 750);
}

BENCHMARK(BM_EngineFireFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchFireFile)->Unit(benchmark::kMillisecond);

const BenchTarget batchVsEngine = BenchTarget::ratio("BM_BatchFireFile", "BM_EngineFireFile", 1.0 / 1.5);

} // namespace

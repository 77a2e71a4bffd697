// The operator's Check Recipient Integrity beside Check Invalid TaxID over the same 100,000
// recipients of 100 order companies (six forms, one recipient in a hundred without its detail row
// and one in a hundred with a short TaxID), on SQLite and on the PostgreSQL server. Target: the
// integrity check takes at most three times the TaxID check on each engine.
#include "app/DbConnection.h"
#include "app/TransactionScope.h"
#include "processing/OperatorAudit.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchTarget.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecipients = 100000;
constexpr int kCompanies = 100;
const QStringList kForms = {"1099MISC", "1099INT", "1099DIV", "1098", "W2G", "1099R"};

struct AuditDatabase
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;

    explicit AuditDatabase(DbEngine engine)
        : base(engine)
    {
        TransactionScope tx(*db);
        const auto run = [&](const QString& sql, const QVariantList& binds = {}) {
            DbError e;
            if (!db->exec({sql, binds}, &e))
                qFatal("seeding the audit database failed: %s", qPrintable(e.message()));
        };
        // Row n belongs to company n % 100 and form (n / 100) % 6, with Seq n + 1.
        const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i + 1 < ?) ");
        run(QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\") ") + numbers
                + QStringLiteral("SELECT 'ORDERP' || (1000 + i) || '-ACME' FROM n"),
            {kCompanies});
        QStringList forms;
        for (int k = 0; k < kForms.size(); ++k)
            forms << QStringLiteral("(%1, '%2')").arg(k).arg(kForms[k]);
        const QString formTable = QStringLiteral(", f(k, id) AS (VALUES ") + forms.join(u',') + QStringLiteral(") ");
        run(QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") ") + numbers + formTable
                + QStringLiteral("SELECT 'ORDERP' || (1000 + n.i) || '-ACME', f.id, f.id || '_Base' FROM n, f"),
            {kCompanies});
        run(QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", "
                           "\"Name1\", \"DateStamp\") ")
                + numbers + formTable
                + QStringLiteral("SELECT 'ORDERP' || (1000 + n.i % 100) || '-ACME', f.id, f.id || '_Base', n.i + 1, "
                                 "CASE WHEN n.i % 100 = 7 THEN '12345' ELSE CAST(100000000 + n.i AS TEXT) END, "
                                 "'Payee ' || n.i, '2013-01-15 10:30:00' FROM n JOIN f ON f.k = (n.i / 100) % 6"),
            {kRecipients});
        for (const QString& form : kForms)
            run(QStringLiteral("INSERT INTO \"%1Detail\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\") "
                               "SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\" FROM \"Recipient\" "
                               "WHERE \"FormID\" = ? AND \"Seq\" % 100 <> 42")
                    .arg(form),
                {form});
        tx.commit();
    }
};

using Check = OperatorAudit::Outcome (*)(DbConnection&, const QString&, const QDateTime&);

void RunCheck(benchmark::State& state, DbEngine engine, Check check)
{
    DbConnection& db = *CachedFixture<AuditDatabase>(engine).db;
    QTemporaryDir folder;
    // Each run's report has a name of its own: a report is never written over.
    QDateTime start(QDate(2013, 2, 1), QTime(8, 0));
    int findings = 0;
    for (auto _ : state) {
        const OperatorAudit::Outcome outcome = check(db, folder.path(), start);
        start = start.addSecs(1);
        if (!outcome.error.isEmpty()) {
            state.SkipWithError(qPrintable(outcome.error));
            break;
        }
        findings = outcome.findings;
    }
    if (findings != kRecipients / 100)
        state.SkipWithError("the check did not find the seeded faults");
    state.SetItemsProcessed(state.iterations() * kRecipients);
}

void CheckInvalidTaxIDs(benchmark::State& state, DbEngine engine)
{
    RunCheck(state, engine, OperatorAudit::CheckInvalidTaxIDs);
}

void CheckRecipientIntegrity(benchmark::State& state, DbEngine engine)
{
    RunCheck(state, engine, OperatorAudit::CheckRecipientIntegrity);
}

const bool registered = RegisterOnBothEngines(
    {{"BM_CheckInvalidTaxIDs", CheckInvalidTaxIDs}, {"BM_CheckRecipientIntegrity", CheckRecipientIntegrity}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

// At most three times the TaxID check over the same rows: a third of its rate.
const BenchTarget integrityTarget = BenchTarget::ratio("BM_CheckRecipientIntegrity", "BM_CheckInvalidTaxIDs", 1.0 / 3);
const BenchTarget serverIntegrityTarget
    = BenchTarget::ratio("BM_CheckRecipientIntegrity_PostgreSQL", "BM_CheckInvalidTaxIDs_PostgreSQL", 1.0 / 3);

} // namespace

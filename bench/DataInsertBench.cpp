/*
 * Times 10,000 recipients written through cTWK::Insert, singly or in bulk, against the same rows
 * written by hand-prepared INSERTs, on SQLite and on PostgreSQL. The recipients are built once per
 * benchmark call, before the loop. Each iteration then gets a database of its own, created and
 * dropped while the clock is stopped, so the figure covers the writing and not the setup. For the
 * cTWK runs the connection is handed to the shared cTWK instance before the clock starts, and the
 * instance is released before the database goes. A failed insert turns the result into an error
 * instead of a figure.
 */
#include "app/DbConnection.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
#include "support/BenchDatabase.h"
#include "support/BenchTarget.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecipients = 10000;

const QByteArray& Picture()
{
    // Rendered once and shared by all recipients, so drawing barcodes adds nothing to the cost per
    // row. If rendering yields no value, the picture is an empty array.
    static const QByteArray png = cRecipientBarcode::RenderPostnet(
        cRecipientBarcode::BarcodeData(QStringLiteral("627011234"), QStringLiteral("1234 Elm St")))
                                      .value_or(QByteArray());
    return png;
}

cBatch MakeRecipient(int seq)
{
    cBatch b;
    b.CompanyID = QStringLiteral("ACME");
    b.FormID = QStringLiteral("1099MISC");
    b.BatchID = QStringLiteral("1099MISC_Base");
    b.BatchName = QStringLiteral("1099MISC Base Batch");
    b.WhoStamp = QStringLiteral("BENCH");
    b.DateStamp = QStringLiteral("2013-01-15 10:30:00");
    // The batch's key and stamps are filled in before this call; InsertPlain later reads them off
    // the recipient, where this function does not set them itself.
    cRecipient& r = b.StartRecipient(seq);
    // Nine digits for the whole range: seq 1 gives 100000001 and seq 10000 gives 100010000.
    r.TaxID = QString::number(100000000 + seq);
    r.TINType = QStringLiteral("2");
    r.Name1 = QStringLiteral("Payee %1").arg(seq);
    r.Address1 = QStringLiteral("1234 Elm St");
    r.City = QStringLiteral("Springfield");
    r.State = QStringLiteral("IL");
    r.ZipCode = QStringLiteral("627011234");
    r.EFileStatus = r.PrintingStatus = r.MailingStatus = r.BTINStatus = QStringLiteral("P");
    r.SysValidated = QStringLiteral("N");
    r.IRSForm = cIRSForm::Create(u"1099MISC");
    r.IRSForm->SetField(u"Rents", QStringLiteral("1500.00"));
    // Varies by payee, so seq 25 gets 25.00, while Rents is the same for all.
    r.IRSForm->SetField(u"NonemployeeComp", QStringLiteral("%1.00").arg(seq));
    r.BarCode.Image = Picture();
    // Slot 0 here is the column Data1 in InsertPlain's MiscInfo statement.
    r.MiscInfo.Data[0] = QStringLiteral("note");
    return b;
}

// A fresh database with company ACME, on SQLite in a temporary folder or on TARNWICK_PG.
struct BenchDatabase : BenchEngineDatabase
{
    explicit BenchDatabase(DbEngine engine)
        : BenchEngineDatabase(engine)
    {
        db->exec({QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\") VALUES ('ACME')"), {}});
    }
};

std::vector<cBatch> MakeRecipients()
{
    std::vector<cBatch> rows;
    for (int seq = 1; seq <= kRecipients; ++seq)
        rows.push_back(MakeRecipient(seq));
    return rows;
}

// Each recipient through cTWK::Insert inside one transaction: as a screen's writes do, each in a
// unit of its own; or, with bulk, as the imports write, the rows held back and sent in bulk.
void InsertThroughTWK(benchmark::State& state, DbEngine engine, bool bulk = false)
{
    if (ServerMissing(state, engine))
        return;
    std::vector<cBatch> rows = MakeRecipients();
    for (auto _ : state) {
        // Building the schema and the company row would otherwise count as insert time. A new
        // database also means the same keys can be inserted again in the next iteration.
        state.PauseTiming();
        auto base = std::make_unique<BenchDatabase>(engine);
        cTWK::Instance().SetConnection(base->db);
        state.ResumeTiming();
        TransactionScope tx(*base->db);
        if (bulk)
            tx.writeInBulk();
        bool failed = false;
        // Insert stands to the left of ||, so it runs for every recipient even after a failure: if
        // the third fails, the fourth is still tried and failed stays true.
        for (cBatch& b : rows)
            failed = !cTWK::Instance().Insert(b, RecordKind::Recipient, true) || failed;
        failed = !tx.commit() || failed;
        state.PauseTiming();
        // The cTWK instance was given this database's connection, so it is released before the
        // database is dropped.
        cTWK::Release();
        base.reset();
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    // Counts recipients, not rows, in both functions, so their rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * kRecipients);
}

// The same rows written by prepared INSERTs of our own, one prepared statement per table.
void InsertPlain(benchmark::State& state, DbEngine engine)
{
    if (ServerMissing(state, engine))
        return;
    const std::vector<cBatch> rows = MakeRecipients();
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<BenchDatabase>(engine);
        state.ResumeTiming();
        bool failed = false;
        {
            // The handle and the queries live in this inner block so that they are gone before
            // base.reset() drops the database; Qt expects no query to outlive its connection.
            QSqlDatabase qdb = base->db->database();
            qdb.transaction();
            // One query object per table, because preparing another statement on the same object
            // would discard the one it holds.
            QSqlQuery batch(qdb), recipient(qdb), detail(qdb), barcode(qdb), misc(qdb);
            batch.prepare(
                QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\", \"BatchName\", "
                               "\"WhoStamp\", \"DateStamp\") VALUES (?, ?, ?, ?, ?, ?)"));
            // Encrypted is the literal 'N', so the 19 columns take 18 bound values: four from the
            // key and 14 from the list passed to run.
            recipient.prepare(QStringLiteral(
                "INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"Encrypted\", \"TaxID\", "
                "\"TINType\", \"Name1\", \"Address1\", \"City\", \"State\", \"ZipCode\", \"BTINStatus\", "
                "\"MailingStatus\", \"PrintingStatus\", \"EFileStatus\", \"SysValidated\", \"WhoStamp\", "
                "\"DateStamp\") "
                "VALUES (?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            detail.prepare(QStringLiteral("INSERT INTO \"1099MISCDetail\" (\"CompanyID\", \"FormID\", \"BatchID\", "
                                          "\"Seq\", \"Rents\", \"NonemployeeComp\", \"WhoStamp\", \"DateStamp\") "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            barcode.prepare(
                QStringLiteral("INSERT INTO \"RecipientBarcode\" (\"CompanyID\", \"FormID\", \"BatchID\", "
                               "\"Seq\", \"Image\", \"WhoStamp\", \"DateStamp\") VALUES (?, ?, ?, ?, ?, ?, ?)"));
            misc.prepare(QStringLiteral("INSERT INTO \"MiscInfo\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                                        "\"Data1\", \"WhoStamp\", \"DateStamp\") VALUES (?, ?, ?, ?, ?, ?, ?)"));
            // All recipients share one batch, so its row is written once, from the first of them,
            // and ahead of the rows that carry its key. One iteration thus writes 1 + 4 * 10,000 =
            // 40,001 rows.
            const cBatch& first = rows.front();
            const QVariantList batchValues {
                first.CompanyID, first.FormID, first.BatchID, first.BatchName, first.WhoStamp, first.DateStamp};
            for (int i = 0; i < batchValues.size(); ++i)
                batch.bindValue(i, batchValues[i]);
            failed = !batch.exec();
            for (const cBatch& b : rows) {
                const cRecipient& r = *b.Recipient;
                const QVariantList key {r.CompanyID, r.FormID, r.BatchID, r.Seq};
                // Binds by position, the four key values at 0 to 3 and the table's own from 4 on.
                // Each list passed in must therefore follow the column order of its statement; a
                // swapped pair would go into the wrong columns.
                auto run = [&](QSqlQuery& q, const QVariantList& values) {
                    const QVariantList all = key + values;
                    for (int i = 0; i < all.size(); ++i)
                        q.bindValue(i, all[i]);
                    failed = !q.exec() || failed;
                };
                run(recipient,
                    {r.TaxID, r.TINType, r.Name1, r.Address1, r.City, r.State, r.ZipCode, r.BTINStatus, r.MailingStatus,
                        r.PrintingStatus, r.EFileStatus, r.SysValidated, r.WhoStamp, r.DateStamp});
                // Field's result is dereferenced, which relies on MakeRecipient having set both
                // fields.
                run(detail,
                    {*r.IRSForm->Field(u"Rents"), *r.IRSForm->Field(u"NonemployeeComp"), r.WhoStamp, r.DateStamp});
                run(barcode, {*r.BarCode.Image, r.WhoStamp, r.DateStamp});
                run(misc, {r.MiscInfo.Data[0], r.WhoStamp, r.DateStamp});
            }
            qdb.commit();
        }
        state.PauseTiming();
        base.reset();
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("plain insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecipients);
}

void BM_DataInsertTWK_SQLite(benchmark::State& state)
{
    InsertThroughTWK(state, DbEngine::SQLite);
}
void BM_DataInsertPlain_SQLite(benchmark::State& state)
{
    InsertPlain(state, DbEngine::SQLite);
}
void BM_DataInsertTWK_PostgreSQL(benchmark::State& state)
{
    InsertThroughTWK(state, DbEngine::PostgreSQL);
}
// Same rows and path as BM_DataInsertTWK_SQLite; the only difference is the call to
// tx.writeInBulk().
void BM_DataInsertBulk_SQLite(benchmark::State& state)
{
    InsertThroughTWK(state, DbEngine::SQLite, true);
}
void BM_DataInsertBulk_PostgreSQL(benchmark::State& state)
{
    InsertThroughTWK(state, DbEngine::PostgreSQL, true);
}
void BM_DataInsertPlain_PostgreSQL(benchmark::State& state)
{
    InsertPlain(state, DbEngine::PostgreSQL);
}

// Wall-clock time is used because the server works in another process and disk waits use no CPU
// here; CPU time would miss both. The fixed iteration counts keep the library from repeating these
// long runs until it is satisfied with the timing.
BENCHMARK(BM_DataInsertTWK_SQLite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_DataInsertPlain_SQLite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_DataInsertTWK_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DataInsertPlain_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DataInsertBulk_SQLite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_DataInsertBulk_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 0.7 allows cTWK about 1.43 times the plain time: if the plain run takes 700 ms, up to 1000 ms
// passes.
const BenchTarget kSQLiteTarget = BenchTarget::ratio("BM_DataInsertTWK_SQLite", "BM_DataInsertPlain_SQLite", 0.7);
const BenchTarget kServerTarget
    = BenchTarget::ratio("BM_DataInsertTWK_PostgreSQL", "BM_DataInsertPlain_PostgreSQL", 0.7);
// The bulk figures carry no target of their own: with nothing else to do per recipient, the
// server's own work for four rows (their keys, indexes and foreign-key checks) is what they
// measure. The imports hold the server to twice the SQLite time with the whole of their work.

} // namespace

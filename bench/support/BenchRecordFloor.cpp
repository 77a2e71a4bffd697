#include "support/BenchRecordFloor.h"

#include "app/DbConnection.h"
#include "app/ServerConnection.h"
#include "processing/BatchFiles.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace {

// The record's COPY text of the run `run`: each row its id, then the row's own values.
QByteArray RecordText(const QList<QByteArray>& tails, const QByteArray& run)
{
    QByteArray text;
    text.reserve(tails.size() * (run.size() + 64));
    for (const QByteArray& tail : tails)
        text += run + tail;
    return text;
}

// The payee rows of the orders as a run records them, each in COPY's text form from the tab after
// its run's id.
QList<QByteArray> RecordRows(DbConnection& db, const QList<qint64>& orders, int& rows)
{
    QStringList marks;
    QVariantList binds;
    for (const qint64 order : orders) {
        marks << QStringLiteral("?");
        binds << QString::number(order); // TWKOrderID is stored as text
    }
    DbError e;
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT C.\"TWKOrderID\", C.\"TaxID\", C.\"FormYear\", R.\"FormID\", R.\"TaxID\", "
                        "COALESCE(R.\"AccountNum\", '') FROM \"Company\" C JOIN \"Recipient\" R ON R.\"CompanyID\" = "
                        "C.\"CompanyID\" WHERE C.\"TWKOrderID\" IN (%1) AND R.\"BatchID\" = R.\"FormID\" || '_Base' "
                        "ORDER BY C.\"CompanyID\", R.\"Seq\"")
                .arg(marks.join(QStringLiteral(", "))),
            binds},
        &e);
    if (!q)
        qFatal("the record's rows were not read: %s", qPrintable(e.message()));
    QList<QByteArray> tails;
    rows = 0;
    while (q->next()) {
        QByteArray line;
        for (int i = 0; i < 6; ++i) {
            const QByteArray value = q->value(i).toString().toUtf8();
            if (value.contains('\t') || value.contains('\n') || value.contains('\\'))
                qFatal("a value of the record's rows needs escaping: %s", value.constData());
            line += '\t' + value;
        }
        tails << line + "\tN\n";
        ++rows;
    }
    return tails;
}

// Runs `sql`, its values bound to $1, $2 ... (none for a statement without any).
bool Run(PGconn* conn, const char* sql, ExecStatusType wanted = PGRES_COMMAND_OK, const QList<QByteArray>& values = {})
{
    std::vector<const char*> params;
    for (const QByteArray& value : values)
        params.push_back(value.constData());
    PGresult* result = values.isEmpty()
        ? PQexec(conn, sql)
        : PQexecParams(conn, sql, int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == wanted;
    if (!ok)
        std::fprintf(stderr, "%s: %s", sql, PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

// The run's row as a run's stands when its close begins: begun, and the files it claimed set as a
// run sets them, each committed. The server checks every record row's key against it, and against a
// row that has been updated, as every run's has by then, those checks cost more than against one
// just inserted.
bool BeginRun(DbConnection& db, PGconn* conn, const QByteArray& runId, int payees)
{
    const char* run
        = "INSERT INTO \"TWKBatchFiles\" (\"RunID\", \"Kind\", \"BatchID\", \"Seq\", \"State\", \"Files\", "
          "\"Payees\", \"Members\", \"Started\", \"WhoStamp\") VALUES ($1, 'FIRE', 'FLOOR', 1, 'W', '', $2, '', "
          "'2013-01-15 10:30:00', 'BENCH')";
    bool gone = false;
    return Run(conn, run, PGRES_COMMAND_OK, {runId, QByteArray::number(payees)})
        && BatchFiles::SetFiles(db, QString::fromLatin1(runId), {QStringLiteral("IRST-FLOOR.irs")}, gone, nullptr);
}

// The run recorded as written and its payees by COPY, committed; rolled back if any of it fails,
// so that the connection is left outside a transaction either way.
bool CopyRun(PGconn* conn, const QByteArray& runId, const QByteArray& rows)
{
    if (!Run(conn, "BEGIN"))
        return false;
    bool ok
        = Run(conn,
              "UPDATE \"TWKBatchFiles\" SET \"State\" = 'D', \"Finished\" = '2013-01-15 10:31:00' WHERE \"RunID\" = $1",
              PGRES_COMMAND_OK, {runId})
        && Run(conn,
            "COPY \"TWKBatchFilePayees\" (\"RunID\", \"OrderID\", \"PayerTIN\", \"PayYear\", \"FormID\", "
            "\"PayeeTIN\", \"Account\", \"Encrypted\") FROM STDIN",
            PGRES_COPY_IN);
    if (ok) {
        ok = PQputCopyData(conn, rows.constData(), int(rows.size())) == 1 && PQputCopyEnd(conn, nullptr) == 1;
        while (PGresult* result = PQgetResult(conn)) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK) {
                std::fprintf(stderr, "COPY: %s", PQresultErrorMessage(result));
                ok = false;
            }
            PQclear(result);
        }
    }
    return Run(conn, ok ? "COMMIT" : "ROLLBACK") && ok;
}

} // namespace

void TimeRecordFloor(benchmark::State& state, DbConnection& db, const QList<qint64>& orders)
{
    PGconn* conn = ServerConnection::Of(db.database());
    if (!conn) {
        state.SkipWithError("the record's floor is a server's");
        return;
    }
    int payees = 0;
    const QList<QByteArray> tails = RecordRows(db, orders, payees);
    // Each iteration records a run of a new id, as every run does: the record's keys begin with the
    // run's id, and one id used again would put each iteration's keys into the room the last one's
    // left in the index, where no run's go.
    QByteArray runId;
    QByteArray rows;
    const auto next = [&] {
        runId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
        rows = RecordText(tails, runId);
        return BeginRun(db, conn, runId, payees);
    };
    const auto forget = [&] { return BatchFiles::Drop(db, QString::fromLatin1(runId), nullptr); };
    bool begun = next();
    for (auto _ : state) {
        const bool copied = begun && CopyRun(conn, runId, rows);
        state.PauseTiming();
        const bool forgotten = forget();
        VacuumRecord(db);
        begun = next();
        state.ResumeTiming();
        if (!copied || !forgotten) {
            state.SkipWithError("the record's rows were not copied");
            break;
        }
    }
    // The run begun for an iteration that did not come is not left in the record.
    if (begun)
        forget();
    state.SetItemsProcessed(state.iterations() * payees);
}

void VacuumRecord(DbConnection& db)
{
    if (db.engine() != DbEngine::PostgreSQL)
        return;
    DbError e;
    if (!db.exec({QStringLiteral("VACUUM \"TWKBatchFilePayees\", \"TWKBatchFileOrders\", \"TWKBatchFiles\""), {}}, &e))
        qFatal("the record was not vacuumed: %s", qPrintable(e.message()));
}

#include "support/BenchDatabase.h"

#include "app/DbConnection.h"
#include "app/DbSchema.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::shared_ptr<DbConnection> FreshSQLiteDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    QFile::remove(path);
    DbError e;
    DbSchema::createSQLiteFile(path, &e);
    return DbConnection::openSQLite(path, &e);
}

double PeakMegabytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::atol(line + 6);
    std::fclose(status);
    return double(kb) / 1024.0;
}

PlainInsert::PlainInsert(const QSqlDatabase& db, const QString& table, const QStringList& columns)
    : query_(db)
{
    QStringList quoted, marks;
    for (const QString& name : columns) {
        quoted << u'"' + name + u'"';
        marks << QStringLiteral("?");
    }
    failed_ = !query_.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                  .arg(table, quoted.join(u','), marks.join(u',')));
}

void PlainInsert::run(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query_.bindValue(i, values.at(i));
    failed_ = !query_.exec() || failed_;
}

void TimePlainInserts(benchmark::State& state, int n,
                      const std::function<std::shared_ptr<DbConnection>()>& freshDatabase,
                      const std::function<bool(const QSqlDatabase&)>& insertRows)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<DbConnection> db = freshDatabase();
        state.ResumeTiming();
        bool ok = false;
        {
            QSqlDatabase qdb = db->database();
            qdb.transaction();
            ok = insertRows(qdb);
            qdb.commit();
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("plain insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

/*
 * Supplies benchmarks with databases, registers their bodies per engine and times the plain INSERT
 * that imports are compared with. BenchEngineDatabase makes either a SQLite file in its own
 * temporary folder or a database on the server that TARNWICK_PG describes, and FreshEngineDatabase
 * ties its lifetime to the connection handed out. Bodies are registered before main runs, so
 * whether a server is configured is asked only when a benchmark starts. A database that cannot be
 * made ends the process, while a missing server or a failed plain insert marks just the one
 * benchmark.
 */
#include "support/BenchDatabase.h"

#include "app/DbConnection.h"
#include "app/PgSettings.h"
#include "data/DbSchema.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void FixtureExec(DbConnection& db, const SqlStatement& st, int* rows)
{
    DbError e;
    if (!db.exec(st, &e, rows))
        qFatal("seeding failed: %s\n%s", qPrintable(e.message()), qPrintable(st.sql.left(300)));
}

std::shared_ptr<DbConnection> FreshSQLiteDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    QFile::remove(path);
    DbError e;
    DbSchema::createSQLiteFile(path, &e);
    return DbConnection::openSQLite(path, &e);
}

namespace {

PgSettings ServerSettings(const QString& database)
{
    // Everything but the database name comes from TARNWICK_PG, so one setting reaches both
    // "postgres" and the benchmark's own database.
    PgSettings settings = PgSettings::fromConnectionText(qEnvironmentVariable("TARNWICK_PG"));
    settings.database = database;
    return settings;
}

} // namespace

BenchEngineDatabase::BenchEngineDatabase(DbEngine engine)
{
    DbError e;
    if (engine == DbEngine::SQLite) {
        db = FreshSQLiteDatabase(dir_);
    } else {
        // A random number in hexadecimal, as in tw_bench_1a2b3c4d, makes it unlikely that runs
        // sharing a server meet. For SQLite the name stays empty, which is how the destructor
        // tells the engines apart.
        pgName_ = QStringLiteral("tw_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
        auto admin = DbConnection::openPostgreSQL(ServerSettings(QStringLiteral("postgres")), &e);
        if (!admin || !admin->exec({QStringLiteral("CREATE DATABASE \"%1\"").arg(pgName_), {}}, &e))
            qFatal("the benchmark server database was not made: %s", qPrintable(e.message()));
        db = DbConnection::openPostgreSQL(ServerSettings(pgName_), &e);
        // Without its tables the connection is dropped, so a failed schema ends in the same qFatal
        // below as a failed open.
        if (db && !DbSchema::create(*db, &e))
            db.reset();
    }
    if (!db)
        qFatal("the benchmark database was not made: %s", qPrintable(e.message()));
}

BenchEngineDatabase::~BenchEngineDatabase()
{
    if (pgName_.isEmpty())
        return;
    // PostgreSQL refuses to drop a database that still has sessions, so this one is closed before
    // the DROP goes out through "postgres".
    db->close();
    db.reset();
    if (auto admin = DbConnection::openPostgreSQL(ServerSettings(QStringLiteral("postgres"))))
        admin->exec({QStringLiteral("DROP DATABASE \"%1\"").arg(pgName_), {}});
}

std::shared_ptr<DbConnection> FreshEngineDatabase(DbEngine engine)
{
    auto base = std::make_shared<BenchEngineDatabase>(engine);
    DbConnection* connection = base->db.get();
    // The aliasing constructor: the result points at the connection but owns the whole
    // BenchEngineDatabase. The raw pointer is taken beforehand because base is moved from here.
    return std::shared_ptr<DbConnection>(std::move(base), connection);
}

bool ServerMissing(benchmark::State& state, DbEngine engine)
{
    if (engine != DbEngine::PostgreSQL || !qEnvironmentVariable("TARNWICK_PG").isEmpty())
        return false;
    state.SkipWithError("TARNWICK_PG is not set");
    return true;
}

namespace {

bool Register(std::initializer_list<DbEngine> engines,
    std::initializer_list<std::pair<const char*, EngineBenchmark>> bodies,
    const std::function<void(benchmark::internal::Benchmark*)>& setUp)
{
    for (const DbEngine engine : engines) {
        for (const auto& [name, body] : bodies) {
            const std::string full = engine == DbEngine::SQLite ? std::string(name) : name + std::string("_PostgreSQL");
            // body and engine are captured by value, as the lambda runs after this loop has ended.
            setUp(benchmark::RegisterBenchmark(full.c_str(), [body, engine](benchmark::State& state) {
                if (!ServerMissing(state, engine))
                    body(state, engine);
            }));
        }
    }
    return true;
}

} // namespace

bool RegisterOnBothEngines(std::initializer_list<std::pair<const char*, EngineBenchmark>> bodies,
    const std::function<void(benchmark::internal::Benchmark*)>& setUp)
{
    return Register({DbEngine::SQLite, DbEngine::PostgreSQL}, bodies, setUp);
}

bool RegisterOnServer(std::initializer_list<std::pair<const char*, EngineBenchmark>> bodies,
    const std::function<void(benchmark::internal::Benchmark*)>& setUp)
{
    return Register({DbEngine::PostgreSQL}, bodies, setUp);
}

const char* EngineSuffix(DbEngine engine)
{
    return engine == DbEngine::PostgreSQL ? "PostgreSQL" : "SQLite";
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
    // The kernel gives VmHWM in kB, so 204800 becomes 200. Without such a line the result is 0.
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
    // Columns A and B of table T give INSERT INTO "T" ("A","B") VALUES (?,?). The quotes matter on
    // PostgreSQL, which folds unquoted names to lower case.
    failed_ = !query_.prepare(
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, quoted.join(u','), marks.join(u',')));
}

// Values are bound by position, so they must follow the column order given to the constructor.
void PlainInsert::run(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query_.bindValue(i, values.at(i));
    // exec() stands first so that it runs for every row; behind a true failed_ the || would skip
    // it.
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
            // The commit is timed too, as it is part of the cost of storing the rows.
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

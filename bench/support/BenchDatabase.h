#pragma once

#include "app/DbEngine.h"
#include "app/SqlStatement.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace benchmark {
class State;
namespace internal {
class Benchmark;
}
} // namespace benchmark

class DbConnection;
class QTemporaryDir;

// Runs a statement of a fixture: a failure ends the benchmark, naming the error and the
// statement's beginning. `rows`, when given, gets the count of rows written.
void FixtureExec(DbConnection& db, const SqlStatement& st, int* rows = nullptr);

// A new, empty program database "bench.sqlite" in dir (an older one there is replaced).
std::shared_ptr<DbConnection> FreshSQLiteDatabase(const QTemporaryDir& dir);

// A new, empty program database on either engine: a SQLite file in a temporary folder, or a
// database of its own on the TARNWICK_PG server, dropped again with this object.
class BenchEngineDatabase
{
public:
    explicit BenchEngineDatabase(DbEngine engine);
    ~BenchEngineDatabase();
    BenchEngineDatabase(const BenchEngineDatabase&) = delete;
    BenchEngineDatabase& operator=(const BenchEngineDatabase&) = delete;

    std::shared_ptr<DbConnection> db;

private:
    QTemporaryDir dir_;
    QString pgName_;
};

// A new, empty program database of the engine, for one iteration: the connection keeps its
// database alive, and a server database is dropped when the last copy of it goes.
std::shared_ptr<DbConnection> FreshEngineDatabase(DbEngine engine);

// Benchmarks named "..._PostgreSQL" run on the TARNWICK_PG server; without one they are skipped
// with that reason (returns true).
bool ServerMissing(benchmark::State& state, DbEngine engine);

// A benchmark body that runs on the engine it is given.
using EngineBenchmark = void (*)(benchmark::State&, DbEngine);
// Registers each body as "<name>" on SQLite, then each again as "<name>_PostgreSQL" on the
// server (skipped without one), in the order given; `setUp` sets every one of them up alike (unit,
// arguments, iterations). Returns true, for a constant at namespace scope.
bool RegisterOnBothEngines(std::initializer_list<std::pair<const char*, EngineBenchmark>> bodies,
    const std::function<void(benchmark::internal::Benchmark*)>& setUp);

// Registers each body as "<name>_PostgreSQL" on the server alone (skipped without one): a figure
// that only the server has. Returns true, as RegisterOnBothEngines does.
bool RegisterOnServer(std::initializer_list<std::pair<const char*, EngineBenchmark>> bodies,
    const std::function<void(benchmark::internal::Benchmark*)>& setUp);

// The engine's name as the benchmarks end their names: "SQLite" or "PostgreSQL".
const char* EngineSuffix(DbEngine engine);

// The process's peak resident memory so far, in MB.
double PeakMegabytes();

// One prepared INSERT of the named columns of a table: the reference an import's rate is held
// against. Every failed row is remembered.
class PlainInsert
{
public:
    PlainInsert(const QSqlDatabase& db, const QString& table, const QStringList& columns);
    void run(const QVariantList& values);
    bool failed() const { return failed_; }

private:
    QSqlQuery query_;
    bool failed_ = false;
};

// The reference figure of an import benchmark: each iteration makes a database with
// `freshDatabase` (not timed) and runs `insertRows` in one transaction (timed); `insertRows` says
// whether every row went in. Counts n rows per iteration.
void TimePlainInserts(benchmark::State& state, int n,
    const std::function<std::shared_ptr<DbConnection>()>& freshDatabase,
    const std::function<bool(const QSqlDatabase&)>& insertRows);

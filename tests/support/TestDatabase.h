#pragma once

// A throwaway database with the whole schema, for one test, on either engine.
//
//   class CompanyRows : public ::testing::TestWithParam<DbEngine> {};
//
//   TEST_P(CompanyRows, InsertThenRead)
//   {
//       TestDatabase tdb(GetParam());          // fresh schema; throws (failing the test) if it can't
//       DbConnection& db = tdb.db();           // or tdb.connection() for a shared_ptr to hand over
//       ASSERT_TRUE(db.exec({"INSERT ...", {...}}));
//       auto second = tdb.openAnother();       // a second user on the same database
//   }
//
//   INSTANTIATE_TEST_SUITE_P(Engines, CompanyRows, TestEngines(), TestEngineName);
//
// TestEngines() is SQLite and PostgreSQL, whatever the environment, so that every list of the
// cases (CTest's too) holds both. The PostgreSQL cases run while TARNWICK_PG holds a libpq
// connection text (scripts/test sets it); without it they are skipped (SkipServerCasesWithoutServer).
// SQLite databases are files in a temporary folder; on PostgreSQL each TestDatabase creates a
// database with a unique name on that server and drops it again.

#include "app/DbConnection.h"
#include "app/DbEngine.h"
#include "data/DbSchema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class TestDatabase
{
public:
    // schemaVersion below the current one: the database a program of that version made, through
    // OlderSchema (support/OlderSchema.h); opening it is the test's own step.
    explicit TestDatabase(DbEngine engine, int schemaVersion = DbSchema::CurrentVersion);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    DbEngine engine() const { return engine_; }
    DbConnection& db() { return *connection_; }
    std::shared_ptr<DbConnection> connection() const { return connection_; }

    // Another connection to the same database, as a second user would have.
    std::shared_ptr<DbConnection> openAnother() const;

    // SQLite: the database file's path. PostgreSQL: the database's name.
    QString location() const { return location_; }

    // The server of TARNWICK_PG, or nullopt when it is not set.
    static std::optional<PgSettings> server();

private:
    DbEngine engine_;
    QTemporaryDir dir_;
    QString location_;
    std::shared_ptr<DbConnection> connection_;
};

// One row from (column, value) pairs, the values bound; a failure fails the test with the
// database's message.
void InsertRow(DbConnection& db, const QString& table, const QList<std::pair<QString, QVariant>>& values);

// The engine's plan of a statement with its values bound, as text: SQLite's EXPLAIN QUERY PLAN
// lines; PostgreSQL's EXPLAIN lines with sequential scans ruled out, so that a small test table
// shows which index the planner can use for the statement (text values, at most eight). A failure
// fails the test and gives an empty text.
QString QueryPlan(DbConnection& db, const SqlStatement& statement);

// The engines the database suites are listed for: both, always.
void PrintTo(DbEngine engine, std::ostream* os);
std::vector<DbEngine> TestEngineList();
::testing::internal::ParamGenerator<DbEngine> TestEngines();
std::string TestEngineName(const ::testing::TestParamInfo<DbEngine>& info);

// While TARNWICK_PG names no server, every case of the PostgreSQL engine (a value-parameterised
// case whose parameter's name, as TestEngineName gives it, is "PostgreSQL" or begins with
// "PostgreSQL_") is skipped as it starts. GoogleTest still builds its fixture: a TestDatabase member
// of a skipped case stays without a connection instead of failing. Every test main installs it.
void SkipServerCasesWithoutServer();

/*
 * Makes a database for each TestDatabase, a file in a temporary folder for SQLite or a new
 * database on the configured server for PostgreSQL, and removes it with the object. The server
 * settings are read afresh at construction, in openAnother and at destruction, so TARNWICK_PG has
 * to name the same server throughout. The engine names that PrintTo writes become the test name
 * suffixes by which the listener finds the cases to skip. InsertRow and QueryPlan work on
 * whichever connection they are given and report their failures through GoogleTest.
 */
#include "support/TestDatabase.h"

#include "app/ServerConnection.h"
#include "app/SqlDialect.h"
#include "data/DbSchema.h"
#include "support/OlderSchema.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <stdexcept>

namespace {

// Runs one statement on the server's maintenance database (CREATE/DROP DATABASE cannot run
// inside a transaction or on the database itself).
bool onServer(const PgSettings& server, const QString& sql, DbError* error)
{
    // The copy keeps the other settings of the server and changes the database name alone. The
    // connection serves this one statement, which is not tried when the opening fails.
    PgSettings admin = server;
    admin.database = QStringLiteral("postgres");
    auto c = DbConnection::openPostgreSQL(admin, error);
    return c && c->exec({sql, {}}, error);
}

// Records the failure before throwing, so the message stands even if the exception is caught. A
// throw from the constructor means ~TestDatabase does not run, so what was made on the server has
// to be dropped before this is called.
[[noreturn]] void fail(const QString& what, const DbError& e)
{
    const std::string text = (what + QStringLiteral(": ") + e.message()).toStdString();
    ADD_FAILURE() << text;
    throw std::runtime_error(text);
}

// Skips a case of the server engine as it starts, before its fixture is set up.
class ServerCaseSkipper final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        if (!test.value_param())
            return;
        // "InsertThenRead/PostgreSQL" leaves "PostgreSQL", which is skipped, as "PostgreSQL_2"
        // would be. Without a slash, npos + 1 wraps to 0 and the whole name is compared.
        const std::string name = test.name();
        const std::string param = name.substr(name.rfind('/') + 1);
        if (param == "PostgreSQL" || param.rfind("PostgreSQL_", 0) == 0)
            GTEST_SKIP() << "a PostgreSQL case: TARNWICK_PG names no server";
    }
};

} // namespace

std::optional<PgSettings> TestDatabase::server()
{
    const QString text = qEnvironmentVariable("TARNWICK_PG");
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return PgSettings::fromConnectionText(text);
}

TestDatabase::TestDatabase(DbEngine engine, int schemaVersion)
    : engine_(engine)
{
    const bool current = schemaVersion == DbSchema::CurrentVersion;
    DbError e;
    if (engine == DbEngine::SQLite) {
        location_ = dir_.filePath(QStringLiteral("TWK2012.sqlite"));
        if (!(current ? DbSchema::createSQLiteFile(location_, &e)
                      : OlderSchema::CreateSQLiteFile(location_, schemaVersion, &e)))
            fail(QStringLiteral("Cannot create the test database"), e);
        connection_ = DbConnection::openSQLite(location_, &e);
        if (!connection_)
            fail(QStringLiteral("Cannot open the test database"), e);
        return;
    }
    const auto pg = server();
    // A fixture member is built even when the case was skipped as it started: the skipped case
    // never uses it, so it stays without a connection.
    if (!pg && ::testing::Test::IsSkipped())
        return;
    // A test that asks for PostgreSQL without being value-parameterised is not skipped by the
    // listener, so it fails here when there is no server.
    if (!pg)
        fail(QStringLiteral("PostgreSQL test without TARNWICK_PG"), DbError::own(QString()));
    // The process id and 64 random bits in hexadecimal keep test processes that share a server
    // from choosing the same name.
    location_ = QStringLiteral("tw_test_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->generate64(), 0, 16);
    if (!onServer(*pg, QStringLiteral("CREATE DATABASE \"%1\"").arg(location_), &e))
        fail(QStringLiteral("Cannot create the test database"), e);
    PgSettings mine = *pg;
    mine.database = location_;
    connection_ = DbConnection::openPostgreSQL(mine, &e);
    if (!connection_
        || !(current ? DbSchema::create(*connection_, &e) : OlderSchema::Create(*connection_, schemaVersion, &e))) {
        // PostgreSQL refuses to drop a database that has sessions, so our own goes first. The drop
        // gets no error object, which leaves the set-up's message in e for the failure below.
        connection_.reset();
        onServer(*pg, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(location_), nullptr);
        fail(QStringLiteral("Cannot set up the test database"), e);
    }
}

TestDatabase::~TestDatabase()
{
    if (connection_)
        connection_->close();
    connection_.reset();
    // An empty location_ means a skipped case that created nothing. FORCE ends sessions still open
    // on the database, such as one from openAnother, which would otherwise block the drop.
    if (engine_ == DbEngine::PostgreSQL && !location_.isEmpty()) {
        if (const auto pg = server())
            onServer(*pg, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(location_), nullptr);
    }
}

std::shared_ptr<DbConnection> TestDatabase::openAnother() const
{
    if (engine_ == DbEngine::SQLite)
        return DbConnection::openSQLite(location_);
    PgSettings mine = *server();
    mine.database = location_;
    return DbConnection::openPostgreSQL(mine);
}

void SkipServerCasesWithoutServer()
{
    // The variable is looked at once, here, so this has to run before the tests do. The listener
    // list takes ownership of the new object.
    if (!TestDatabase::server())
        ::testing::UnitTest::GetInstance()->listeners().Append(new ServerCaseSkipper);
}

std::vector<DbEngine> TestEngineList()
{
    return {DbEngine::SQLite, DbEngine::PostgreSQL};
}

::testing::internal::ParamGenerator<DbEngine> TestEngines()
{
    return ::testing::ValuesIn(TestEngineList());
}

std::string TestEngineName(const ::testing::TestParamInfo<DbEngine>& info)
{
    // The text comes from PrintTo below; ServerCaseSkipper compares against the same spelling, so
    // the two must change together.
    return ::testing::PrintToString(info.param);
}

void PrintTo(DbEngine engine, std::ostream* os)
{
    *os << (engine == DbEngine::SQLite ? "SQLite" : "PostgreSQL");
}

void InsertRow(DbConnection& db, const QString& table, const QList<std::pair<QString, QVariant>>& values)
{
    // The three lists grow together, so the n-th mark stands for the n-th column and its value:
    // two pairs give two columns, "?,?" and two binds.
    QStringList columns, marks;
    QVariantList binds;
    for (const auto& [column, value] : values) {
        columns << SqlDialect::quote(column);
        marks << QStringLiteral("?");
        binds << value;
    }
    DbError e;
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(SqlDialect::quote(table), columns.join(','), marks.join(',')),
                            binds},
        &e))
        << e.message().toStdString();
}

QString QueryPlan(DbConnection& db, const SqlStatement& statement)
{
    DbError e;
    SqlStatement explain = statement;
    if (db.engine() == DbEngine::SQLite) {
        explain.sql.prepend(QStringLiteral("EXPLAIN QUERY PLAN "));
    } else {
        // A statement with values cannot be explained as it stands on this server version, but a
        // function can explain it with its values, each the text it is.
        constexpr int kValues = 8;
        // The check does not stop the function; a ninth value would be left out by the loop that
        // fills the binds.
        EXPECT_LE(statement.binds.size(), kValues);
        QStringList params, values;
        for (int i = 1; i <= kValues; ++i) {
            params << QStringLiteral("v%1 text").arg(i);
            values << QStringLiteral("v%1").arg(i);
        }
        // A function in pg_temp belongs to this session and vanishes with it, and OR REPLACE
        // allows repeated calls on one connection. The enable_seqscan setting holds only while the
        // function runs.
        EXPECT_TRUE(db.exec({QStringLiteral("CREATE OR REPLACE FUNCTION pg_temp.tw_plan(statement text, %1) "
                                            "RETURNS SETOF text LANGUAGE plpgsql SET enable_seqscan = off AS $f$ "
                                            "DECLARE line text; BEGIN FOR line IN EXECUTE 'EXPLAIN ' || statement "
                                            "USING %2 LOOP RETURN NEXT line; END LOOP; END $f$")
                                    .arg(params.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                                {}},
            &e))
            << e.message().toStdString();
        // Nine marks: the statement's text and eight values. EXECUTE refers to its USING values as
        // $1, $2 and so on, hence the numbered marks. A statement with two values passes those two
        // and six nulls, since the function's parameters have no defaults.
        explain.sql = QStringLiteral("SELECT * FROM pg_temp.tw_plan(?%1)").arg(QStringLiteral(", ?").repeated(kValues));
        explain.binds = {ServerConnection::NumberedMarks(statement.sql)};
        for (int i = 0; i < kValues; ++i)
            explain.binds << (i < statement.binds.size() ? QVariant(statement.binds.at(i).toString())
                                                         : QVariant(QMetaType::fromType<QString>()));
    }
    std::optional<QSqlQuery> q = db.select(explain, &e);
    EXPECT_TRUE(q) << e.message().toStdString();
    QStringList lines;
    // SQLite's plan rows are id, parent, an unused column and the detail text, so the text is
    // column 3; the function returns a single column.
    const int detail = db.engine() == DbEngine::SQLite ? 3 : 0;
    while (q && q->next())
        lines << q->value(detail).toString();
    return lines.join(u'\n');
}

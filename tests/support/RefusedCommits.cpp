#include "support/RefusedCommits.h"

#include "app/SqlDialect.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

sqlite3* EngineOf(DbConnection& db)
{
    const QVariant handle = db.database().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.data());
    return nullptr;
}

// tw_refuse(): 1 when this row's transaction is to be refused.
void Refuse(sqlite3_context* context, int, sqlite3_value**)
{
    auto* count = static_cast<RefusedCommits::Count*>(sqlite3_user_data(context));
    const bool refuse = count->always || count->refused == 0;
    if (refuse)
        ++count->refused;
    sqlite3_result_int(context, refuse ? 1 : 0);
}

} // namespace

RefusedCommits::RefusedCommits(DbConnection& db, const QString& table, const QString& when, bool always)
    : db_(db)
    , table_(SqlDialect::quote(table))
{
    count_.always = always;
    if (db.engine() == DbEngine::PostgreSQL) {
        Exec(QStringLiteral("CREATE SEQUENCE tw_refused"))
            && Exec(QStringLiteral("CREATE FUNCTION tw_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "IF nextval('tw_refused') = 1 OR %1 THEN RAISE EXCEPTION '%2'; END IF; "
                                   "RETURN NULL; END $$")
                        .arg(always ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), QLatin1String(kServerText)))
            && Exec(QStringLiteral("CREATE CONSTRAINT TRIGGER tw_refuse AFTER UPDATE ON %1 DEFERRABLE INITIALLY "
                                   "DEFERRED FOR EACH ROW WHEN (%2) EXECUTE FUNCTION tw_refuse()")
                        .arg(table_, when));
        return;
    }
    sqlite3* engine = EngineOf(db);
    if (!engine) {
        why_ = QStringLiteral("no SQLite handle");
        return;
    }
    if (sqlite3_create_function_v2(
            engine, "tw_refuse", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, &count_, Refuse, nullptr, nullptr, nullptr)
        != SQLITE_OK) {
        why_ = QString::fromUtf8(sqlite3_errmsg(engine));
        return;
    }
    Exec(QStringLiteral("CREATE TABLE tw_refused_parent (id INTEGER PRIMARY KEY)"))
        && Exec(QStringLiteral("CREATE TABLE tw_refused (parent INTEGER REFERENCES tw_refused_parent (id) "
                               "DEFERRABLE INITIALLY DEFERRED)"))
        && Exec(QStringLiteral("CREATE TRIGGER tw_refuse AFTER UPDATE ON %1 FOR EACH ROW WHEN (%2) AND tw_refuse() "
                               "BEGIN INSERT INTO tw_refused VALUES (1); END")
                    .arg(table_, when));
}

RefusedCommits::~RefusedCommits()
{
    if (db_.engine() == DbEngine::PostgreSQL) {
        Exec(QStringLiteral("DROP TRIGGER IF EXISTS tw_refuse ON %1").arg(table_));
        return;
    }
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS tw_refuse"));
    if (sqlite3* engine = EngineOf(db_))
        sqlite3_create_function_v2(engine, "tw_refuse", 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool RefusedCommits::fired() const
{
    if (db_.engine() != DbEngine::PostgreSQL)
        return count_.refused > 0;
    std::optional<QSqlQuery> q = db_.select({QStringLiteral("SELECT is_called FROM tw_refused"), {}});
    return q && q->next() && q->value(0).toBool();
}

bool RefusedCommits::Exec(const QString& sql)
{
    DbError error;
    if (db_.exec({sql, {}}, &error))
        return true;
    if (why_.isEmpty())
        why_ = error.errorLine();
    return false;
}

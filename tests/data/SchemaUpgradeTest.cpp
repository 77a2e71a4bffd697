// A database of the first version, brought up to the current one as opening it does, has what a new
// database has: the same tables, columns, keys, indexes and triggers. A migration that is missing,
// misspelt or different from the schema shows here, not at a user's first save on an older database.
// Only the order of the columns may differ (a new database has a form's fields in the form's order,
// while an upgrade can only add a column at the end of its table), and the names the engine gives
// the indexes of keys (a table renamed by an upgrade keeps those of its first name).

#include "app/DbConnection.h"
#include "data/DbSchema.h"
#include "support/TestDatabase.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>
#include <span>

namespace {

// Each table's columns, keys, indexes and triggers as lines of text, by table; the server's
// functions under "(functions)".
using SchemaLines = QMap<QString, QStringList>;

// The column of each row of a statement, as one text per row: the values joined by " | ".
QStringList Rows(DbConnection& db, const QString& sql, const QVariantList& binds = {})
{
    DbError error;
    auto q = db.select({sql, binds}, &error);
    EXPECT_TRUE(q) << sql.toStdString() << ": " << error.text.toStdString();
    QStringList out;
    while (q && q->next()) {
        QStringList values;
        for (int i = 0; i < q->record().count(); ++i)
            values << (q->value(i).isNull() ? QStringLiteral("NULL") : q->value(i).toString());
        out << values.join(QStringLiteral(" | "));
    }
    return out;
}

// A statement's text with its blanks as one space: a migration and the schema may lay it out apart.
QString OneLine(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(blanks, QStringLiteral(" ")).trimmed();
}

// What a statement of the table's name reads of one table, and the word its lines start with.
struct Part
{
    const char* what;
    const char* sql;
};

const Part kSQLiteParts[] = {
    {"column",
        "SELECT name, upper(type), CASE \"notnull\" WHEN 1 THEN 'NOT NULL' ELSE 'null' END, dflt_value, pk "
        "FROM pragma_table_info(?)"},
    {"foreign key", "SELECT \"table\", \"from\", \"to\", on_update, on_delete FROM pragma_foreign_key_list(?)"},
    {"trigger", "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?"},
};

const Part kPostgreSQLParts[] = {
    {"column",
        "SELECT column_name, upper(data_type), character_maximum_length, "
        "CASE is_nullable WHEN 'NO' THEN 'NOT NULL' ELSE 'null' END, column_default "
        "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ?"},
    {"key",
        "SELECT c.contype, pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid "
        "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = current_schema() AND t.relname = ?"},
    // The indexes of keys are the keys' (above), under names the server gives them.
    {"index",
        "SELECT pg_get_indexdef(i.indexrelid) FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid "
        "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = current_schema() AND t.relname = ? "
        "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = i.indexrelid "
        "AND c.conrelid = i.indrelid AND c.contype IN ('p', 'u', 'x'))"},
    {"trigger",
        "SELECT pg_get_triggerdef(g.oid) FROM pg_trigger g JOIN pg_class t ON t.oid = g.tgrelid "
        "JOIN pg_namespace n ON n.oid = t.relnamespace "
        "WHERE NOT g.tgisinternal AND n.nspname = current_schema() AND t.relname = ?"},
};

// SQLite's indexes with their columns. The indexes it makes for a key have names of its own
// numbering: their columns say which they are.
QStringList SQLiteIndexes(DbConnection& db, const QString& table)
{
    QStringList out;
    for (const QString& index : Rows(db,
             QStringLiteral("SELECT name, origin, 'unique ' || \"unique\" || ' partial ' || partial "
                            "FROM pragma_index_list(?)"),
             {table})) {
        const QStringList parts = index.split(QStringLiteral(" | "));
        const QString columns
            = Rows(db, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {parts[0]}).join(u',');
        out << QStringLiteral("index %1 (origin %2) %3 (%4)")
                   .arg(parts[1] == u"c" ? parts[0] : QStringLiteral("of a key"), parts[1], parts[2], columns);
    }
    return out;
}

SchemaLines Describe(DbConnection& db)
{
    const bool server = db.engine() == DbEngine::PostgreSQL;
    const QStringList tables = server ? Rows(db,
                                   QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                  "WHERE table_schema = current_schema() "
                                                  "AND table_type = 'BASE TABLE'"))
                                      : Rows(db,
                                          QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    SchemaLines out;
    for (const QString& table : tables) {
        QStringList& lines = out[table];
        for (const Part& part : server ? std::span<const Part>(kPostgreSQLParts) : std::span<const Part>(kSQLiteParts))
            for (const QString& row : Rows(db, QString::fromLatin1(part.sql), {table}))
                lines << QString::fromLatin1(part.what) + u' ' + OneLine(row);
        if (!server)
            lines << SQLiteIndexes(db, table);
        lines.sort();
    }
    if (server)
        for (const QString& function : Rows(db,
                 QStringLiteral("SELECT p.proname, p.prosrc FROM pg_proc p "
                                "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = current_schema()")))
            out[QStringLiteral("(functions)")] << OneLine(function);
    return out;
}

// The lines of one description that the other lacks, each under its table.
QStringList Missing(const SchemaLines& from, const SchemaLines& in)
{
    QStringList out;
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        if (!in.contains(it.key())) {
            out << QStringLiteral("table \"%1\"").arg(it.key());
            continue;
        }
        for (const QString& line : it.value())
            if (!in.value(it.key()).contains(line))
                out << QStringLiteral("\"%1\": %2").arg(it.key(), line);
    }
    return out;
}

class SchemaUpgrade : public ::testing::TestWithParam<DbEngine>
{
};

TEST_P(SchemaUpgrade, AnUpgradedFirstVersionHasWhatANewDatabaseHas)
{
    TestDatabase upgraded(GetParam(), 1);
    DbError error;
    ASSERT_TRUE(DbSchema::check(upgraded.db(), &error)) << error.text.toStdString();
    auto version = upgraded.db().select({QStringLiteral("SELECT \"Version\" FROM \"SchemaVersion\""), {}});
    ASSERT_TRUE(version && version->next());
    EXPECT_EQ(version->value(0).toInt(), DbSchema::CurrentVersion);
    version.reset();

    TestDatabase fresh(GetParam());
    const SchemaLines made = Describe(fresh.db());
    const SchemaLines brought = Describe(upgraded.db());
    ASSERT_TRUE(made.contains(QStringLiteral("Recipient"))) << "the description reads no tables";
    EXPECT_EQ(Missing(made, brought).join(u'\n').toStdString(), "")
        << "a new database has these, a database upgraded from version 1 not: a migration "
           "(db/migrations/<version>.sql) is missing or differs from the schema";
    EXPECT_EQ(Missing(brought, made).join(u'\n').toStdString(), "")
        << "a database upgraded from version 1 has these, a new database not";
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgrade, TestEngines(), TestEngineName);

} // namespace

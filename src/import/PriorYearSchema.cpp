#include "import/PriorYearSchema.h"

#include "data/DbSchema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace PriorYearSchema {

namespace {

// A CREATE TABLE text cut at the commas of its outer parentheses: what comes before them, each
// column definition and table constraint, and what follows. Blanks are made single, as the engine
// itself does when it keeps a statement; words are compared as they stand.
struct TableShape
{
    QString head;
    QStringList parts;
    QString tail;
};

std::optional<TableShape> shapeOf(const QString& sql)
{
    TableShape shape;
    int depth = 0;
    QChar closing; // the end of the quoted name or text being read
    qsizetype partStart = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar(); // a doubled quote opens again at once: the same
            continue;
        }
        if (c == u'"' || c == u'\'' || c == u'`') {
            closing = c;
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'(') {
            if (depth++ == 0) {
                shape.head = sql.left(i).simplified();
                partStart = i + 1;
            }
        } else if (c == u')') {
            if (depth == 0)
                return std::nullopt;
            if (--depth == 0) {
                shape.parts << sql.mid(partStart, i - partStart).simplified();
                shape.tail = sql.mid(i + 1).simplified();
                return shape;
            }
        } else if (c == u',' && depth == 1) {
            shape.parts << sql.mid(partStart, i - partStart).simplified();
            partStart = i + 1;
        }
    }
    return std::nullopt;
}

// An index the engine makes for a table's own key has no text.
const QString kNoText = QStringLiteral("\x01");

QString objectKey(const QString& type, const QString& name, const QString& table)
{
    return type + u'\n' + name + u'\n' + table;
}

QString textOf(const QSqlQuery& q, int column)
{
    return q.value(column).isNull() ? kNoText : q.value(column).toString();
}

// Everything this program's schema makes on SQLite, at the current version and at the earlier
// ones: built in memory from the schema and the upgrades, as the engine keeps each text.
struct Reference
{
    QHash<QString, QStringList> objects; // index, trigger, view: objectKey -> the texts it may have
    QHash<QString, TableShape> tables;
    QHash<QString, QStringList> added; // table -> column definitions a later version adds

    void collect(const QSqlDatabase& db, bool withTables)
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
        while (q.next()) {
            const QString type = q.value(0).toString();
            if (type != QLatin1String("table")) {
                QStringList& texts = objects[objectKey(type, q.value(1).toString(), q.value(2).toString())];
                if (!texts.contains(textOf(q, 3)))
                    texts << textOf(q, 3);
            } else if (withTables) {
                if (const std::optional<TableShape> shape = shapeOf(q.value(3).toString()))
                    tables.insert(q.value(1).toString(), *shape);
            }
        }
    }
};

const Reference& reference()
{
    static const Reference ref = [] {
        Reference r;
        const QString name = QStringLiteral("own-schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase mem = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            mem.setDatabaseName(QStringLiteral(":memory:"));
            if (mem.open()) {
                for (const QString& statement : DbSchema::statements(DbEngine::SQLite))
                    QSqlQuery(mem).exec(statement);
                r.collect(mem, true);
                // The upgrades' indexes, triggers and views as an upgrade makes them, on the same
                // tables; the columns they add may be missing from a table of an older version.
                QStringList made;
                {
                    QSqlQuery q(mem);
                    q.exec(QStringLiteral(
                        "SELECT type, name FROM sqlite_master WHERE type <> 'table' AND sql IS NOT NULL"));
                    while (q.next())
                        made << QStringLiteral("DROP %1 \"%2\"")
                                    .arg(q.value(0).toString().toUpper(), q.value(1).toString());
                }
                for (const QString& drop : made)
                    QSqlQuery(mem).exec(drop);
                static const QRegularExpression addColumn(
                    QRegularExpression::anchoredPattern(
                        QStringLiteral(R"re(ALTER\s+TABLE\s+"([^"]+)"\s+ADD\s+(?:COLUMN\s+)?(.+))re")),
                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
                for (int v = 2; v <= DbSchema::CurrentVersion; ++v) {
                    for (const QString& statement : DbSchema::migrationStatements(v, DbEngine::SQLite)) {
                        const QString text = statement.trimmed();
                        if (text.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
                            QSqlQuery(mem).exec(text);
                        else if (const QRegularExpressionMatch m = addColumn.match(text); m.hasMatch())
                            r.added[m.captured(1)] << m.captured(2).simplified();
                    }
                }
                r.collect(mem, false);
            }
            mem.close();
        }
        QSqlDatabase::removeDatabase(name);
        // The engine's own statistics tables (ANALYZE) hold figures, never code.
        for (const char* stat :
            {"CREATE TABLE sqlite_stat1(tbl,idx,stat)", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"}) {
            const QString text = QString::fromLatin1(stat);
            r.tables.insert(text.section(u' ', 2, 2).section(u'(', 0, 0), *shapeOf(text));
        }
        return r;
    }();
    return ref;
}

// A table is the program's when its text is the program's text of that table, but for columns
// a later version adds, which an older one may lack.
bool ownTable(const QString& name, const QString& sql)
{
    const auto own = reference().tables.constFind(name);
    const std::optional<TableShape> shape = shapeOf(sql);
    if (own == reference().tables.cend() || !shape || shape->head != own->head || shape->tail != own->tail)
        return false;
    QStringList missing = own->parts;
    for (const QString& part : shape->parts) {
        if (!missing.removeOne(part))
            return false; // not the program's, or twice
    }
    const QStringList added = reference().added.value(name);
    for (const QString& part : std::as_const(missing)) {
        if (!added.contains(part))
            return false;
    }
    return true;
}

} // namespace

bool FindForeign(const QSqlDatabase& db, QString* foreign, DbError* error)
{
    foreign->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
        if (error)
            *error = DbError::from(q.lastError());
        return false;
    }
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        const bool own = type == QLatin1String("table")
            ? !q.value(3).isNull() && ownTable(name, q.value(3).toString())
            : reference().objects.value(objectKey(type, name, q.value(2).toString())).contains(textOf(q, 3));
        if (!own) {
            *foreign = QStringLiteral("the %1 \"%2\"").arg(type.left(16), name.left(64));
            return true;
        }
    }
    if (q.lastError().isValid()) {
        if (error)
            *error = DbError::from(q.lastError());
        return false;
    }
    return true;
}

} // namespace PriorYearSchema

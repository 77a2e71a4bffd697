#include "data/DbSchema.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "data/RecipientFiling.h"
#include "forms/DetailSchema.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool runAll(DbConnection& db, const QStringList& statements, DbError* error)
{
    for (const QString& sql : statements) {
        if (!db.exec({sql, {}}, error))
            return false;
    }
    return true;
}

const QString kVersionTable = QStringLiteral("SchemaVersion");

// A schema or upgrade text as the engine takes it: the dialect's parts, and the condition of a
// filed recipient that the query and its partial index must state alike.
QString ForEngine(DbEngine engine, const QString& text)
{
    return RecipientFiling::Substitute(SqlDialect::of(engine).substitute(text));
}

// A migration's SELECT is a check of what the upgrade cannot take over as it stands: each row it
// returns is the refusal's text (first column, the same on every row) and one line of what stops
// it (second column). Rows stop the upgrade before anything of it is kept; the user gets the text
// and the lines.
bool runMigration(DbConnection& db, int version, const QStringList& statements, DbError* error)
{
    for (const QString& sql : statements) {
        if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            if (!db.exec({sql, {}}, error))
                return false;
            continue;
        }
        auto q = db.select({sql, {}}, error);
        if (!q)
            return false;
        QString refusal;
        QStringList lines;
        while (q->next()) {
            refusal = q->value(0).toString();
            lines << q->value(1).toString();
        }
        if (!lines.isEmpty()) {
            if (error)
                *error = DbError::own(QStringLiteral("The database was not upgraded to schema version %1 and is "
                                                     "unchanged. %2\n%3")
                                          .arg(version)
                                          .arg(refusal, lines.join(QLatin1Char('\n'))));
            return false;
        }
    }
    return true;
}

} // namespace

QStringList DbSchema::split(const QString& text)
{
    QStringList out;
    QString current;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += raw.trimmed().isEmpty() ? QString() : raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QStringList DbSchema::statements(DbEngine engine)
{
    const QString text = ForEngine(engine, readResource(QStringLiteral(":/db/schema.sql")));
    // The detail rows hang on their Recipient row: a delete or a key change reaches them.
    return split(text) + DetailTableStatements(engine, DetailLink::CascadeFromRecipient);
}

QStringList DbSchema::migrationStatements(int version, DbEngine engine)
{
    const QString text = readResource(QStringLiteral(":/db/migrations/%1.sql").arg(version));
    return text.isEmpty() ? QStringList() : split(ForEngine(engine, text));
}

bool DbSchema::create(DbConnection& db, DbError* error)
{
    const QStringList all = statements(db.engine());
    if (all.isEmpty()) {
        if (error)
            *error = DbError::own(QStringLiteral("The database schema is missing from the program."));
        return false;
    }
    TransactionScope tx(db, error);
    return tx.ok() && runAll(db, all, error)
        && db.exec({QStringLiteral("INSERT INTO \"SchemaVersion\" (\"Version\") VALUES (?)"), {CurrentVersion}}, error)
        && tx.commit(error);
}

bool DbSchema::check(DbConnection& db, DbError* error)
{
    if (!db.hasTable(kVersionTable)) {
        if (error)
            *error = DbError::own(QStringLiteral("The database holds no Tarnwick tables."));
        return false;
    }
    auto q = db.select({QStringLiteral("SELECT MAX(\"Version\") FROM \"SchemaVersion\""), {}}, error);
    if (!q)
        return false;
    const int version = q->next() ? q->value(0).toInt() : 0;
    q.reset();
    if (version == CurrentVersion)
        return true;
    if (version > CurrentVersion || version < 1) {
        if (error)
            *error = DbError::own(QStringLiteral("The database has schema version %1; this program reads version %2.")
                                      .arg(version)
                                      .arg(CurrentVersion));
        return false;
    }
    return upgrade(db, version, CurrentVersion, error);
}

bool DbSchema::upgrade(DbConnection& db, int from, int to, DbError* error)
{
    const int target = std::min(to, int(CurrentVersion));
    TransactionScope tx(db, error);
    if (!tx.ok())
        return false;
    for (int v = from + 1; v <= target; ++v) {
        const QStringList statements = migrationStatements(v, db.engine());
        if (statements.isEmpty()) {
            if (error)
                *error = DbError::own(QStringLiteral("No upgrade to schema version %1.").arg(v));
            return false;
        }
        if (!runMigration(db, v, statements, error))
            return false;
    }
    return db.exec({QStringLiteral("UPDATE \"SchemaVersion\" SET \"Version\" = ?"), {target}}, error)
        && tx.commit(error);
}

bool DbSchema::createSQLiteFile(const QString& path, DbError* error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = DbError::own(QStringLiteral("A database file is already there: ") + path);
        return false;
    }
    const QString partial = path + QStringLiteral(".new");
    QFile::remove(partial);
    {
        QFile f(partial);
        if (!f.open(QIODevice::WriteOnly)) {
            if (error)
                *error = DbError::own(f.errorString() + QStringLiteral(": ") + partial);
            return false;
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    bool ok = false;
    {
        auto db = DbConnection::openSQLite(partial, error);
        ok = db && create(*db, error);
    }
    if (ok && !QFile::rename(partial, path)) {
        if (error)
            *error = DbError::own(QStringLiteral("Cannot move the new database into place: ") + path);
        ok = false;
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}

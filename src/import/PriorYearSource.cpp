#include "import/PriorYearSource.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/OwnerOnly.h"
#include "app/SqlDialect.h"
#include "data/DbSchema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

namespace {

bool fail(DbError* error, const DbError& e)
{
    if (error)
        *error = e;
    return false;
}

// A consistent copy of the file at source into target, written by the engine from a read-only
// connection: the source is never written, and a journal it has is read along.
bool copyReadOnly(const QString& source, const QString& target, DbError* error)
{
    const QString name = QStringLiteral("prior-year-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase src = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        src.setDatabaseName(source);
        src.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(DbConnection::kLockWaitMs));
        if (!src.open()) {
            fail(error, DbError::from(src.lastError()));
        } else {
            QSqlQuery(src).exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
            QSqlQuery q(src);
            if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) {
                fail(error, DbError::from(q.lastError()));
            } else {
                q.addBindValue(target);
                ok = q.exec();
                if (!ok)
                    fail(error, DbError::from(q.lastError()));
            }
            q.finish();
            src.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The triggers and views this program's schema makes on SQLite, by name, with their text as SQLite
// keeps it. A schema built in memory tells, so the list follows the schema.
const QHash<QString, QString>& ownTriggersAndViews()
{
    static const QHash<QString, QString> own = [] {
        QHash<QString, QString> found;
        const QString name = QStringLiteral("schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase mem = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            mem.setDatabaseName(QStringLiteral(":memory:"));
            if (mem.open()) {
                for (const QString& statement : DbSchema::statements(DbEngine::SQLite))
                    QSqlQuery(mem).exec(statement);
                QSqlQuery q(mem);
                q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type IN ('trigger', 'view')"));
                while (q.next())
                    found.insert(q.value(0).toString(), q.value(1).toString());
            }
            mem.close();
        }
        QSqlDatabase::removeDatabase(name);
        return found;
    }();
    return own;
}

// The copy is a file from elsewhere: before anything reads or writes it, its schema may hold
// nothing that runs code of its own when it is read or brought up to date (a trigger or view this
// program does not make, a computed column), and the functions its schema names may not reach
// beyond the row (trusted_schema off).
bool checkForeignSchema(DbConnection& db, const QString& path, DbError* error)
{
    const auto refuse = [&](const QString& what) {
        return fail(error, DbError::own(QStringLiteral("The database %1 cannot be used: it holds %2, which this "
                                                       "program does not make.")
                                            .arg(QDir::toNativeSeparators(path), what)));
    };
    DbError e;
    if (!db.exec({QStringLiteral("PRAGMA trusted_schema = OFF"), {}}, &e))
        return fail(error, e);
    std::optional<QSqlQuery> objects = db.select(
        {QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('trigger', 'view', 'table')"), {}}, &e);
    if (!objects)
        return fail(error, e);
    QStringList tables;
    while (objects->next()) {
        const QString type = objects->value(0).toString();
        const QString name = objects->value(1).toString();
        if (type == QLatin1String("table")) {
            tables.append(name);
            continue;
        }
        const auto own = ownTriggersAndViews().constFind(name);
        if (own == ownTriggersAndViews().cend() || own.value() != objects->value(2).toString())
            return refuse(QStringLiteral("the %1 \"%2\"").arg(type, name.left(64)));
    }
    objects.reset();
    for (const QString& table : tables) {
        std::optional<QSqlQuery> columns
            = db.select({QStringLiteral("PRAGMA table_xinfo(") + SqlDialect::quote(table) + QLatin1Char(')'), {}}, &e);
        if (!columns)
            return fail(error, e);
        while (columns->next())
            if (columns->value(6).toInt() >= 2) // 2 and 3: a column computed from the others
                return refuse(QStringLiteral("the computed column \"%1\" of the table \"%2\"")
                                  .arg(columns->value(1).toString().left(64), table.left(64)));
    }
    return true;
}

} // namespace

PriorYearSource::~PriorYearSource()
{
    close();
}

bool PriorYearSource::open(const QString& path, DbError* error)
{
    close();
    const QString folder = sDataFolder + QStringLiteral("Tmp/");
    QDir().mkpath(folder);
    // A private name the engine may write: it refuses a target that exists and is not empty.
    {
        QTemporaryFile reserve(folder + QStringLiteral("PriorYear-XXXXXX.sqlite"));
        if (!reserve.open())
            return fail(error, DbError::own(QStringLiteral("Cannot write a working copy in ") + folder));
        OwnerOnly::Restrict(reserve);
        reserve.setAutoRemove(false);
        copy_ = reserve.fileName();
    }
    DbError e;
    if (!copyReadOnly(path, copy_, &e)) {
        close();
        return fail(error, e);
    }
    OwnerOnly::Restrict(copy_);
    db_ = DbConnection::openSQLite(copy_, &e);
    // The copy is brought up to this program's schema, so that its tables have the columns of
    // the current database; a database of a newer program, or none of this program, is refused.
    if (!db_ || !checkForeignSchema(*db_, path, &e) || !DbSchema::check(*db_, &e)) {
        close();
        return fail(error, e);
    }
    return true;
}

void PriorYearSource::close()
{
    if (db_) {
        db_->close();
        db_.reset();
    }
    if (!copy_.isEmpty()) {
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(copy_ + suffix);
        copy_.clear();
    }
}

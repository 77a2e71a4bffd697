#include "import/PriorYearSource.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/DbSchema.h"
#include "app/OwnerOnly.h"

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
    if (!db_ || !DbSchema::check(*db_, &e)) {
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

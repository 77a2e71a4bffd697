#include "app/DbHold.h"

#include "app/DbConnection.h"

#include <QCryptographicHash>
#include <QLockFile>
#include <QtEndian>

#include <algorithm>

namespace {

QByteArray Digest(const QString& name)
{
    return QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
}

// One number a name: 64 bits of its hash, so two names meet only by a chance not worth a thought.
qint64 ServerKey(const QString& name)
{
    return qFromBigEndian<qint64>(Digest(name).constData());
}

} // namespace

DbHold::DbHold(DbConnection& db, qint64 key, std::unique_ptr<QLockFile> file)
    : db_(db)
    , key_(key)
    , file_(std::move(file))
{ }

DbHold::~DbHold()
{
    if (file_) {
        file_->unlock();
        return;
    }
    db_.select({QStringLiteral("SELECT pg_advisory_unlock(?)"), {key_}});
}

std::unique_ptr<DbHold> DbHold::Take(DbConnection& db, const QString& name, DbError* error)
{
    if (error)
        *error = {};
    const QByteArray digest = Digest(name);
    if (db.engine() == DbEngine::PostgreSQL) {
        const qint64 key = ServerKey(name);
        std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT pg_try_advisory_lock(?)"), {key}}, error);
        if (!q)
            return nullptr;
        if (!q->next() || !q->value(0).toBool())
            return nullptr;
        return std::unique_ptr<DbHold>(new DbHold(db, key, nullptr));
    }
    auto file = std::make_unique<QLockFile>(
        db.location() + QStringLiteral(".hold-") + QString::fromLatin1(digest.toHex().left(16)) + QStringLiteral(".lock"));
    // Held only while its program runs, however long that is.
    file->setStaleLockTime(0);
    if (!file->tryLock(0)) {
        if (file->error() != QLockFile::LockFailedError && error)
            *error = DbError::own(QStringLiteral("The lock file %1 cannot be made.").arg(db.location() + QStringLiteral(".hold-*")));
        return nullptr;
    }
    return std::unique_ptr<DbHold>(new DbHold(db, 0, std::move(file)));
}

bool DbHold::HoldInTransaction(DbConnection& db, const QStringList& names, DbError* error)
{
    if (error)
        *error = {};
    if (db.engine() != DbEngine::PostgreSQL)
        return true;
    QList<qint64> keys;
    for (const QString& name : names)
        keys << ServerKey(name);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (qint64 key : keys) {
        std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {key}}, error);
        if (!q)
            return false;
        q->next();
    }
    return true;
}

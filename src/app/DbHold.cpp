#include "app/DbHold.h"

#include "app/DbConnection.h"
#include "app/LockPath.h"
#include "app/Machine.h"
#include "app/SqlDialect.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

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

// How long a program takes at most between making its lock file and writing it.
constexpr int kWritingMs = 2000;

// SQLite's lock file of the name, beside the database file.
std::unique_ptr<QLockFile> LockFile(DbConnection& db, const QString& name)
{
    auto file = std::make_unique<QLockFile>(db.location() + QStringLiteral(".hold-")
        + QString::fromLatin1(Digest(name).toHex().left(16)) + QStringLiteral(".lock"));
    // Held only while its program runs, however long that is.
    file->setStaleLockTime(0);
    return file;
}

// Takes the lock file. False when it is held (`error` unset) or cannot be made (`error` set).
bool Lock(DbConnection& db, QLockFile& file, DbError* error)
{
    if (file.tryLock(0))
        return true;
    if (file.error() != QLockFile::LockFailedError && error)
        *error = DbError::own(QStringLiteral("The lock file %1 cannot be made.")
                                  .arg(QDir::toNativeSeparators(db.location() + QStringLiteral(".hold-*"))));
    return false;
}

// The machine id a lock file's bytes hold: the program's own (the id its runs record, its sixth
// line, after what QLockFile writes: the process, the program, the host, the system's id and its
// boot), or the system's where they hold none (a file of an older program); empty for a file that
// holds neither.
QString LockFileMachineId(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() > 5 && !lines[5].trimmed().isEmpty())
        return QString::fromLatin1(lines[5].trimmed());
    return lines.size() > 4 ? QString::fromLatin1(lines[3].trimmed()) : QString();
}

// The host a readable lock file's bytes name, its third line, as QLockFile reads it.
QString LockFileHost(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.split('\n').value(2));
}

// Whether a lock file with these bytes, of the host `host`, was made on this machine: the host name
// and the machine id are this one's. A name alone does not tell two machines apart.
bool MadeHere(const QByteArray& bytes, const QString& host)
{
    const QString id = LockFileMachineId(bytes);
    return host == QSysInfo::machineHostName() && !id.isEmpty() && id == Machine::current().id();
}

// What of a lock file's bytes cannot be read, as a message says it; empty for bytes that hold a
// process number as QLockFile writes it and no bytes a lock file does not. QLockFile judges only
// the files it can read: one it cannot (an empty file, left where a program stopped between making
// the file and writing it; damage; a forged line) it would take for held for good.
QString LockFileFault(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("it is empty");
    if (bytes.size() > LockPath::kMostBytes)
        return QStringLiteral("it is longer than a lock file is");
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0'))
        return QStringLiteral("it holds bytes that are no text");
    if (std::any_of(
            text.begin(), text.end(), [](QChar c) { return c != u'\n' && c.category() == QChar::Other_Control; }))
        return QStringLiteral("it holds control characters");
    const QByteArray pid = bytes.left(bytes.indexOf('\n'));
    bool number = false;
    const qint64 value = pid.toLongLong(&number);
    if (!number || value <= 0 || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return QStringLiteral("its first line is no process number");
    return {};
}

// What stands at `path` that keeps the lock file from being taken and that no program here can
// judge: no lock file at all, a lock file of another host, or one that cannot be read; nullopt when
// nothing stands there or it is this host's (a program of this host that runs: QLockFile takes over
// the file of one gone by itself). The host name and the machine id are the ones the lock file
// holds, the id the program's runs record. Nothing that is no lock file is opened.
std::optional<DbHold::Elsewhere> StandingAt(const QString& path)
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    const LockPath::Found found = LockPath::At(path);
    if (found.kind == LockPath::Found::Kind::Nothing)
        return std::nullopt;
    DbHold::Elsewhere at {shown, {}, {}, 0, found.made, {}, {}, found.removable};
    if (found.kind == LockPath::Found::Kind::Other) {
        at.notAFile = found.what;
        return at;
    }
    if (found.kind == LockPath::Found::Kind::TooLong) {
        at.unreadable = QStringLiteral("it is longer than a lock file is");
        return at;
    }
    QString fault;
    const std::optional<QByteArray> bytes = LockPath::Read(path, &fault);
    if (!bytes && fault.isEmpty())
        return std::nullopt; // gone since it was found
    at.unreadable = bytes ? LockFileFault(*bytes) : fault;
    if (!at.unreadable.isEmpty())
        return at;
    at.host = LockFileHost(*bytes);
    if (at.host.isEmpty() || MadeHere(*bytes, at.host))
        return std::nullopt;
    at.machineId = LockFileMachineId(*bytes);
    at.pid = bytes->left(bytes->indexOf('\n')).toLongLong();
    return at;
}

// What keeps `file` from being taken and no program here can judge (StandingAt): at its path, or,
// where that holds a lock file QLockFile judges or nothing, at the path QLockFile takes beside it to
// remove a stale one.
std::optional<DbHold::Elsewhere> HeldElsewhere(const QLockFile& file)
{
    if (std::optional<DbHold::Elsewhere> at = StandingAt(file.fileName()))
        return at;
    const QString removing = LockPath::RemovingPath(file.fileName());
    if (const LockPath::Found::Kind kind = LockPath::At(removing).kind;
        kind == LockPath::Found::Kind::Other || kind == LockPath::Found::Kind::TooLong)
        return StandingAt(removing);
    return std::nullopt;
}

// Takes the lock file as Lock does, leaving alone one not shown to be this machine's: QLockFile
// would take over a file of this host name whose process does not run here when the file or the
// system holds no id; and anything that is no lock file, or one that cannot be read, which no
// program here can judge. The file taken holds the id the program's runs record beside QLockFile's
// lines, so that other programs tell this machine by it.
bool LockHere(DbConnection& db, QLockFile& file, DbError* error)
{
    if (!LockPath::ForQLockFile(file.fileName()))
        return false;
    if (const std::optional<QByteArray> bytes = LockPath::Read(file.fileName())) {
        if (!LockFileFault(*bytes).isEmpty() || !MadeHere(*bytes, LockFileHost(*bytes)))
            return false;
    }
    if (!Lock(db, file, error))
        return false;
    LockPath::Append(file.fileName(), Machine::current().id().toLatin1() + '\n');
    return true;
}

// A file's device and inode; nullopt when there is no file at `path`.
std::optional<std::pair<quint64, quint64>> FileIdentity(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64> {quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

bool DbHold::Elsewhere::namesake() const
{
    return host == QSysInfo::machineHostName();
}

DbHold::DbHold(DbConnection& db, qint64 key, std::unique_ptr<QLockFile> file)
    : db_(db)
    , key_(key)
    , file_(std::move(file))
{
    if (file_)
        fileTaken_ = FileIdentity(file_->fileName());
}

DbHold::~DbHold()
{
    if (file_) {
        // A run on another host may have been told that this hold's lock file was left and have
        // removed it: the file at the path now is that run's, or none. QLockFile can let go of a
        // lock only by removing the file at its path, so the lock object is left as it is, holding
        // the descriptor of the file that was ours, and the other run's file stays.
        if (!fileTaken_ || FileIdentity(file_->fileName()) != fileTaken_) {
            (void)file_.release();
            return;
        }
        file_->unlock();
        return;
    }
    db_.select({QStringLiteral("SELECT pg_advisory_unlock(?)"), {key_}});
}

std::unique_ptr<DbHold> DbHold::Take(
    DbConnection& db, const QString& name, DbError* error, std::optional<Elsewhere>* elsewhere)
{
    if (error)
        *error = {};
    if (elsewhere)
        elsewhere->reset();
    if (db.engine() == DbEngine::PostgreSQL) {
        const qint64 key = ServerKey(name);
        std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT pg_try_advisory_lock(?)"), {key}}, error);
        if (!q)
            return nullptr;
        if (!q->next() || !q->value(0).toBool())
            return nullptr;
        return std::unique_ptr<DbHold>(new DbHold(db, key, nullptr));
    }
    std::unique_ptr<QLockFile> file = LockFile(db, name);
    // A program that takes the hold writes its lock file a moment after it makes it: one made just
    // now that cannot be read yet is looked at again, for as long as writing it could take, before
    // it is named.
    const QDeadlineTimer writing(kWritingMs);
    while (!LockHere(db, *file, error)) {
        if (!elsewhere || (error && error->isSet()))
            return nullptr;
        *elsewhere = HeldElsewhere(*file);
        if (!*elsewhere || (*elsewhere)->unreadable.isEmpty() || writing.hasExpired()
            || std::abs((*elsewhere)->made.msecsTo(QDateTime::currentDateTime())) > kWritingMs)
            return nullptr;
        QThread::msleep(20);
    }
    if (elsewhere)
        elsewhere->reset();
    return std::unique_ptr<DbHold>(new DbHold(db, 0, std::move(file)));
}

std::unique_ptr<DbHold> DbHold::TakeOver(DbConnection& db, const QString& name, const Elsewhere& held, DbError* error)
{
    if (error)
        *error = {};
    // The server's lock ends with its session: no program leaves one behind.
    if (db.engine() == DbEngine::PostgreSQL)
        return Take(db, name, error);
    std::unique_ptr<QLockFile> file = LockFile(db, name);
    if (!LockHere(db, *file, error)) {
        if (error && error->isSet())
            return nullptr;
        // Only the file the user was told of: one made since belongs to a program that runs.
        const std::optional<Elsewhere> now = HeldElsewhere(*file);
        if (!now || now->file != held.file || now->host != held.host || now->machineId != held.machineId
            || now->pid != held.pid || now->made != held.made || now->unreadable != held.unreadable
            || now->notAFile != held.notAFile || !held.removable)
            return nullptr;
        if (!LockPath::Remove(held.file)) {
            if (error)
                *error = DbError::own(
                    QStringLiteral("The lock file %1 cannot be removed.").arg(QDir::toNativeSeparators(held.file)));
            return nullptr;
        }
        if (!LockHere(db, *file, error))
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
    if (keys.isEmpty())
        return true;
    // All in one statement, taken in the order of their keys as every holder takes them, so that
    // two transactions wanting some of the same never wait for each other crosswise.
    QStringList texts;
    for (qint64 key : keys)
        texts << QString::number(key);
    std::optional<QSqlQuery> q
        = db.select({QStringLiteral("SELECT pg_advisory_xact_lock(K) FROM unnest(CAST(? AS bigint[])) WITH ORDINALITY "
                                    "AS T (K, N) ORDER BY N"),
                        {SqlDialect::textArray(texts)}},
            error);
    if (!q)
        return false;
    while (q->next()) { }
    return true;
}

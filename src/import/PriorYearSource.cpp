#include "import/PriorYearSource.h"

#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "app/DbConnection.h"
#include "app/OwnerOnly.h"
#include "app/StatusReporter.h"
#include "data/DbSchema.h"
#include "import/PriorYearSchema.h"
#include "service/TransferProgress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <sqlite3.h>

namespace {

bool fail(DbError* error, const DbError& e)
{
    if (error)
        *error = e;
    return false;
}

DbError refusal(const QString& path, const QString& what)
{
    return DbError::own(QStringLiteral("The database %1 cannot be used: it holds %2, which this program does not make.")
                            .arg(QDir::toNativeSeparators(path), what));
}

// Bounds the engine's work on a connection: every few thousand steps of its programs the window
// gets its events, and the work is interrupted at the deadline or when the user cancels (the
// transfer window's Cancel). The engine then fails the statement as interrupted.
class WorkBound
{
public:
    WorkBound(const QSqlDatabase& db, qint64 deadlineMsecs)
        : deadline_(deadlineMsecs)
    {
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            handle_ = *static_cast<sqlite3* const*>(handle.data());
        if (handle_)
            sqlite3_progress_handler(handle_, kSteps, &WorkBound::step, this);
        clock_.start();
    }
    ~WorkBound()
    {
        if (handle_)
            sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
    }
    WorkBound(const WorkBound&) = delete;
    WorkBound& operator=(const WorkBound&) = delete;

    void cancel() { cancelled_ = true; }
    // Why the work was interrupted, in the user's words; empty when it was not.
    QString reason() const
    {
        if (cancelled_)
            return QStringLiteral("The copy of the prior year's database was cancelled.");
        if (timedOut_)
            return QStringLiteral("The copy of the prior year's database was given up after %1 seconds: the file "
                                  "takes far longer to copy than a database of its size should.")
                .arg(deadline_ / 1000);
        return {};
    }

private:
    static constexpr int kSteps = 1000;

    static int step(void* self)
    {
        auto* bound = static_cast<WorkBound*>(self);
        if (bound->sinceEvents_.isValid() && bound->sinceEvents_.elapsed() < 100)
            return bound->cancelled_ ? 1 : 0;
        bound->sinceEvents_.start();
        StatusReporter::current().ProcessEvents();
        if (bound->clock_.elapsed() > bound->deadline_)
            bound->timedOut_ = true;
        return bound->cancelled_ || bound->timedOut_ ? 1 : 0;
    }

    sqlite3* handle_ = nullptr;
    qint64 deadline_;
    QElapsedTimer clock_;
    QElapsedTimer sinceEvents_;
    bool cancelled_ = false;
    bool timedOut_ = false;
};

// A private name in folder the engine may write: it refuses a target that exists and is not empty.
bool reserveName(const QString& folder, QString* target, DbError* error)
{
    QDir().mkpath(folder);
    QTemporaryFile reserve(folder + QStringLiteral("PriorYear-XXXXXX.sqlite"));
    if (!reserve.open())
        return fail(error, DbError::own(QStringLiteral("Cannot write a working copy in ") + folder));
    OwnerOnly::Restrict(reserve);
    reserve.setAutoRemove(false);
    *target = reserve.fileName();
    return true;
}

// A consistent copy of the file at source into a new file of folder (target), written by the
// engine from a read-only connection: the source is never written, and a journal it has is read
// along. Its schema is checked first, on the same connection, and nothing is copied from a file
// that holds anything of anyone else's making.
bool copyReadOnly(const QString& source, const QString& folder, QString* target, DbError* error)
{
    const QString name = QStringLiteral("prior-year-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase src = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        src.setDatabaseName(source);
        src.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(DbConnection::kLockWaitMs));
        TransferProgress& progress = TransferProgress::current();
        if (!src.open()) {
            fail(error, DbError::from(src.lastError()));
        } else {
            WorkBound bound(src, PriorYearSource::CopyDeadlineMsecs(QFileInfo(source).size()));
            progress.setCancelHandler([&bound] { bound.cancel(); });
            progress.begin();
            progress.state(QStringLiteral("Checking the prior year's database..."));
            QSqlQuery(src).exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
            QString foreign;
            DbError e;
            if (!PriorYearSchema::FindForeign(src, &foreign, &e)) {
                fail(error, bound.reason().isEmpty() ? e : DbError::own(bound.reason()));
            } else if (!foreign.isEmpty()) {
                fail(error, refusal(source, foreign));
            } else if (reserveName(folder, target, error)) {
                progress.state(QStringLiteral("Copying the prior year's database..."));
                QSqlQuery q(src);
                if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) {
                    fail(error, DbError::from(q.lastError()));
                } else {
                    q.addBindValue(*target);
                    ok = q.exec();
                    if (!ok)
                        fail(error, bound.reason().isEmpty() ? DbError::from(q.lastError()) : DbError::own(bound.reason()));
                }
                q.finish();
            }
            progress.setCancelHandler(nullptr);
            progress.end();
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

qint64 PriorYearSource::CopyDeadlineMsecs(qint64 fileBytes)
{
    return kCopyBaseMsecs + qMax<qint64>(fileBytes, 0) / kCopyFloorBytesPerSecond * 1000;
}

bool PriorYearSource::open(const QString& path, DbError* error)
{
    close();
    DbError e;
    if (!copyReadOnly(path, DataFolder::workFolder(), &copy_, &e)) {
        close();
        return fail(error, e);
    }
    OwnerOnly::Restrict(copy_);
    db_ = DbConnection::openSQLite(copy_, &e);
    // The copy is checked again (the file may have changed between the check and the copy) and
    // read with trusted_schema off; it is brought up to this program's schema, so that its tables
    // have the columns of the current database; a database of a newer program, or none of this
    // program, is refused.
    QString foreign;
    if (db_ && (!db_->exec({QStringLiteral("PRAGMA trusted_schema = OFF"), {}}, &e)
            || !PriorYearSchema::FindForeign(db_->database(), &foreign, &e) || !foreign.isEmpty())) {
        close();
        return fail(error, foreign.isEmpty() ? e : refusal(path, foreign));
    }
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

#include "import/PriorYearSource.h"

#include "app/AppGlobals.h"
#include "app/CheckedWrite.h"
#include "app/DataFolder.h"
#include "app/DbConnection.h"
#include "app/OwnerOnly.h"
#include "app/StatusReporter.h"
#include "data/DbSchema.h"
#include "import/PriorYearSchema.h"
#include "import/PriorYearValues.h"
#include "service/TransferProgress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace {

bool fail(DbError* error, const DbError& e)
{
    if (error)
        *error = e;
    return false;
}

DbError refusal(const QString& path, const QString& why)
{
    return DbError::own(QStringLiteral("The database %1 cannot be used: %2.").arg(QDir::toNativeSeparators(path), why));
}

// Bounds the work of one open: the byte copy checks it between its chunks, and on the copy's
// connection every few thousand steps of the engine's programs do. The window gets its events
// meanwhile, and the work stops at the deadline or when the user cancels (the transfer window's
// Cancel); the engine then fails the statement as interrupted.
class WorkBound
{
public:
    explicit WorkBound(qint64 deadlineMsecs)
        : deadline_(deadlineMsecs)
    {
        clock_.start();
    }
    ~WorkBound() { detach(); }
    WorkBound(const WorkBound&) = delete;
    WorkBound& operator=(const WorkBound&) = delete;

    void attach(const QSqlDatabase& db)
    {
        detach();
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            handle_ = *static_cast<sqlite3* const*>(handle.data());
        if (handle_)
            sqlite3_progress_handler(handle_, kSteps, &WorkBound::step, this);
    }
    void detach()
    {
        if (handle_)
            sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
        handle_ = nullptr;
    }

    void cancel() { cancelled_ = true; }
    // Lets the window have its events now and then; true when the work is to stop.
    bool stop()
    {
        if (sinceEvents_.isValid() && sinceEvents_.elapsed() < 100)
            return cancelled_;
        sinceEvents_.start();
        StatusReporter::current().ProcessEvents();
        if (clock_.elapsed() > deadline_)
            timedOut_ = true;
        return cancelled_ || timedOut_;
    }
    // Why the work was stopped, in the user's words; empty when it was not.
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
    // The error of a step that failed: the reason when the bound stopped it.
    DbError errorOf(const DbError& e) const { return reason().isEmpty() ? e : DbError::own(reason()); }

private:
    static constexpr int kSteps = 1000;

    static int step(void* self) { return static_cast<WorkBound*>(self)->stop() ? 1 : 0; }

    sqlite3* handle_ = nullptr;
    qint64 deadline_;
    QElapsedTimer clock_;
    QElapsedTimer sinceEvents_;
    bool cancelled_ = false;
    bool timedOut_ = false;
};

// The files that hold a database's committed data: the file itself, and its write-ahead log or
// its rollback journal when the file has one beside it.
const QString kCompanions[] = {QStringLiteral("-wal"), QStringLiteral("-journal")};

std::function<void(qint64)>& chunkHook()
{
    static std::function<void(qint64)> hook;
    return hook;
}

// A private name in folder for the copy, owner-only from the start.
bool reserveName(const QString& folder, QString* target, DbError* error)
{
    if (folder.isEmpty())
        return fail(error,
            DbError::own(QStringLiteral("There is no working folder for the copy of the prior year's database.")));
    QTemporaryFile reserve(folder + QStringLiteral("PriorYear-XXXXXX.sqlite"));
    if (!reserve.open())
        return fail(error, DbError::own(QStringLiteral("Cannot write a working copy in ") + folder));
    OwnerOnly::Restrict(reserve);
    reserve.setAutoRemove(false);
    *target = reserve.fileName();
    return true;
}

// The bytes of source into target, as many as source held when it was opened, in chunks between
// which the bound is checked. The source is only read, never by the engine.
bool copyBytes(const QString& source, const QString& target, WorkBound& bound, DbError* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error,
            DbError::own(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString())));
    QFile out(target);
    const auto cannotWrite
        = [&] { return fail(error, DbError::own(CheckedWrite::Failure(QStringLiteral("the working copy"), out))); };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return cannotWrite();
    OwnerOnly::Restrict(out);
    constexpr qint64 kChunk = 1 << 20;
    const qint64 size = in.size();
    QByteArray chunk(int(kChunk), Qt::Uninitialized);
    for (qint64 copied = 0; copied < size;) {
        if (const auto& hook = chunkHook())
            hook(copied);
        if (bound.stop())
            return fail(error, DbError::own(bound.reason()));
        const qint64 got = in.read(chunk.data(), qMin(kChunk, size - copied));
        if (got < 0)
            return fail(error,
                DbError::own(
                    QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString())));
        if (got == 0)
            break; // shorter now than when it was opened: the engine judges what there is
        if (!CheckedWrite::Put(out, QByteArrayView(chunk.constData(), got)))
            return cannotWrite();
        copied += got;
    }
    if (!CheckedWrite::Flush(out))
        return cannotWrite();
    return true;
}

} // namespace

void PriorYearSource::SetChunkHook(std::function<void(qint64 copied)> hook)
{
    chunkHook() = std::move(hook);
}

bool PriorYearSource::copyAndCheck(const QString& path, DbError* error)
{
    qint64 bytes = QFileInfo(path).size();
    QStringList companions;
    for (const QString& suffix : kCompanions) {
        if (QFileInfo(path + suffix).isFile()) {
            companions << suffix;
            bytes += QFileInfo(path + suffix).size();
        }
    }
    WorkBound bound(CopyDeadlineMsecs(bytes));
    TransferProgress& progress = TransferProgress::current();
    progress.setCancelHandler([&bound] { bound.cancel(); });
    progress.begin();
    const auto ended = qScopeGuard([&progress] {
        progress.setCancelHandler(nullptr);
        progress.end();
    });

    progress.state(QStringLiteral("Copying the prior year's database..."));
    if (!reserveName(DataFolder::workFolder(), &copy_, error) || !copyBytes(path, copy_, bound, error))
        return false;
    for (const QString& suffix : std::as_const(companions)) {
        if (!copyBytes(path + suffix, copy_ + suffix, bound, error))
            return false;
    }

    // Only the copy is opened. Its schema is checked word for word and its texts measured before
    // anything else reads it, with trusted_schema off; then it is brought up to this program's
    // schema, so that its tables have the columns of the current database. A database of a newer
    // program, or none of this program, is refused.
    progress.state(QStringLiteral("Checking the prior year's database..."));
    DbError e;
    db_ = DbConnection::openSQLite(copy_, &e);
    if (!db_)
        return fail(error, bound.errorOf(e));
    bound.attach(db_->database());
    PriorYearValues::CapValues(db_->database());
    QString foreign;
    QString refused;
    if (!db_->exec({QStringLiteral("PRAGMA trusted_schema = OFF"), {}}, &e)
        || !PriorYearSchema::FindForeign(db_->database(), &foreign, &e))
        return fail(error, bound.errorOf(e));
    if (!foreign.isEmpty())
        return fail(error, refusal(path, QStringLiteral("it holds %1, which this program does not make").arg(foreign)));
    if (!PriorYearValues::FindRefused(db_->database(), &refused, &e))
        return fail(error, bound.errorOf(e));
    if (!refused.isEmpty())
        return fail(error, refusal(path, refused));
    if (!DbSchema::check(*db_, &e))
        return fail(error, bound.errorOf(e));
    bound.detach();
    return true;
}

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
    if (!copyAndCheck(path, &e)) {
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
        for (const QString& suffix :
            {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(copy_ + suffix);
        copy_.clear();
    }
}

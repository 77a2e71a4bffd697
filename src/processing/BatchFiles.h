#pragma once

#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

#include <optional>

class DbConnection;
struct DbError;

// The record of the files a production batch's runs wrote (table TWKBatchFiles): which files, by
// whom and when, how many payees and which member orders they hold. A run is recorded before its
// files are written, under names of their own, and marked written only when the files have their
// names: a run that never got there (stopped, or still writing) stays unfinished, and its files
// must not be uploaded.
namespace BatchFiles {

// The name a file has while its run writes it.
inline const QString kWriting = QStringLiteral(".unfinished");

struct Run
{
    qint64 seq = 0;
    bool written = false; // the files have their names
    QStringList files;
    int payees = 0;
    QStringList members; // the member orders the files hold, in Seq order
    QString started;
    QString finished;
    QString who;
};

// The batch's runs, oldest first; nullopt when they cannot be read.
std::optional<QList<Run>> Runs(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error);
// The last run whose files were written; nullopt when none was.
std::optional<Run> LastWritten(const QList<Run>& runs);
// The runs that never finished.
QList<Run> Unfinished(const QList<Run>& runs);

// The member orders of a list, in list order, as the record keeps them.
QStringList OrderIds(const QList<BatchMember>& members);

// "IRST-FB1-20130115103000.irs and IRST-FB1-20130115103000-Correction.irs", native separators.
QString FileNames(const Run& run);
// The warning that names the unfinished runs' files as not to be uploaded; empty for none.
QString UnfinishedWarning(const BatchKind& kind, const QString& batchId, const QList<Run>& runs);
// What the batch's screen says of its files: the last file written and the unfinished runs.
QString Summary(const BatchKind& kind, const QString& batchId, const QList<Run>& runs);

// Records a run that is about to write `files`, holding `members`, as unfinished; its number, or
// nullopt with `error` set.
std::optional<qint64> Begin(DbConnection& db, const BatchKind& kind, const QString& batchId, const QStringList& files,
    const QStringList& members, const QString& user, DbError* error);
// Marks the run written with the files it made and its payees, inside the caller's transaction.
bool Finish(DbConnection& db, const BatchKind& kind, const QString& batchId, qint64 seq, const QStringList& files,
    int payees, DbError* error);
// Removes the record of a run that wrote nothing.
bool Drop(DbConnection& db, const BatchKind& kind, const QString& batchId, qint64 seq, DbError* error);
// Carries a batch's runs to its new id, or removes them with the batch (newId empty), inside the
// caller's transaction.
bool Follow(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& newId, DbError* error);

// Whether the batch holding `members` may be saved as transmitted as far as its files go: empty
// when its last written file holds exactly these orders; otherwise the refusal, naming the orders
// that differ. `noFile` is set (and the result empty) when no file of the batch is recorded.
QString TransmitRefusal(const BatchKind& kind, const QString& batchId, const QList<Run>& runs,
    const QList<BatchMember>& members, bool& noFile);

// The batches of either kind (or of `only`) whose last written file holds the order: one line
// each, naming the file. Empty for none; nullopt when they cannot be read.
std::optional<QStringList> WrittenHolding(
    DbConnection& db, const QString& orderId, DbError* error, const BatchKind* only = nullptr);
// Tells the operator who took the order out of its batch or cancelled it (`what`: "was
// cancelled") which written files hold it: they must not be uploaded, and the batch's file must be
// written again. Says nothing when no written file holds it.
void WarnOfWrittenFiles(DbConnection& db, const QString& orderId, const QString& what, const BatchKind* only = nullptr);

} // namespace BatchFiles

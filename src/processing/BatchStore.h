#pragma once

#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

#include <optional>

class DbConnection;

// Saving and deleting production batches. A save writes the header, replaces the member rows and,
// for a batch in state "T", marks every member order and its master order and files a note on
// each, all in one transaction: a failure anywhere leaves the database as it was. Refusals and
// failures are told through the prompter.
namespace BatchStore {

// The batches whose columns match every (column, pattern) pair by LIKE, "*" standing for any
// text; every batch for no pairs. One row per batch, its values in BatchAsShown::ListColumns order. nullopt
// after a message when the query fails.
std::optional<QList<QStringList>> Search(
    DbConnection& db, const BatchKind& kind, const QList<std::pair<QString, QString>>& conditions);

// The stored header of a batch; an empty header (BatchID empty) when there is none, nullptr
// after a message when it cannot be read.
std::unique_ptr<cTWKBatchHeader> LoadHeader(DbConnection& db, const BatchKind& kind, const QString& batchId);

// A batch as it was read when its edit began (or as its screen shows it): its header, its member
// rows and its file runs. A file written since (runs left empty: any file) refuses a save or a
// delete.
struct StoredBatch
{
    const cTWKBatchHeader& header;
    const QList<BatchMember>& members;
    QList<BatchFiles::Run> runs = {};
};

enum class SaveOutcome
{
    Saved,
    // Nothing written, after the message saying why; the edit can be mended and saved again.
    Refused,
    // Nothing written: another user changed or deleted the batch since its edit began; the
    // message says what changed, and the edit is to be given up for the batch as stored now.
    ChangedByOther,
};

// stored: the batch as read when its edit began; nullptr for a new batch. The edited header
// carries the user's values and is stamped here. A changed BatchID carries the member rows along.
// Every order that another batch of the kind holds is refused by name, also when that batch was
// saved a moment before by another user. A batch saved as transmitted may hold no cancelled order
// (the orders are held until the commit, so a cancel saved meanwhile cannot slip in), and must hold
// its last written file's orders; what that file holds of each is compared with what it would hold
// now as TransmittedSave says, asked before the transaction and decided in it.
SaveOutcome Save(DbConnection& db, const BatchKind& kind, const StoredBatch* stored, cTWKBatchHeader& edited,
    const QList<BatchMember>& members, const QString& user);

enum class DeleteOutcome
{
    Deleted,
    Failed,
    // Nothing deleted: another user changed, renamed or deleted the batch since it was shown; the
    // message says what changed.
    ChangedByOther,
};

// Removes the header and its member rows together, only while the batch is stored as `shown`
// (its header, members and files as the screen shows them). The records of its files stay,
// marked deleted by `user`.
DeleteOutcome Delete(DbConnection& db, const BatchKind& kind, const StoredBatch& shown, const QString& user);

// Records the number of recipients the last batch file held; changes no other column. False with
// `why` set (nothing said) when it could not be recorded, also when no batch has the id any more.
bool UpdateQtyProc(DbConnection& db, const BatchKind& kind, const QString& batchId, int qty, QString* why = nullptr);

// Files a note on an order, numbered one above its highest note inside the caller's transaction
// (or one of its own). The note stamp is "MM-DD-YYYY HH:MM:SS".
bool AddOrderNote(DbConnection& db, qint64 orderId, const QString& text, const QString& user);

} // namespace BatchStore

#pragma once

#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

#include <memory>
#include <optional>

class DbConnection;
struct DbError;

// The one comparison of a production batch as an operator's screen showed it (or as a file run
// began on it) with the batch as stored now: its header, its member orders and the files its runs
// wrote. A save, a delete, a batch's outputs and confirmations, and a file run when it begins and
// when it closes all go by it, each refusing with what it tells.
namespace BatchAsShown {

// The header columns that count: every column the batch list shows, for what writes over the
// header (a save, a delete); or those of the batch's transmission (Trans State, Trans Date, file
// id), which a file and a confirmation are made for.
enum class Columns
{
    All,
    Transmission,
    None, // the members (and runs) alone
};

// The batch as it was shown.
struct Shown
{
    const cTWKBatchHeader& header;
    const QList<BatchMember>& members;
    // Its runs as shown: a file written since is a change. nullptr: the runs are not compared.
    const QList<BatchFiles::Run>* runs = nullptr;
    // A file run's own record, once it has one: gone with its batch when the batch was deleted,
    // even when a batch of the same id was made since, and carried along when it was renamed.
    QString runId = {};
};

struct Standing
{
    bool read = false; // false when it could not be read: `error` says why, unless a message did
    QString gone; // "FIRE batch FB1 was deleted by another user"
    QStringList changes; // one line each: a header column, the member orders, a file written since
    QList<BatchMember> members; // as stored now, once read
    // The header as stored now, once read; nullptr for a batch gone.
    std::shared_ptr<const cTWKBatchHeader> header;
    // The batch's runs as stored now, where they were compared (Shown::runs).
    std::optional<QList<BatchFiles::Run>> runs;

    bool asShown() const { return read && gone.isEmpty() && changes.isEmpty(); }
};

// `held`: inside the caller's transaction, the header row held until it ends, so that nobody
// saves, renames or deletes the batch meanwhile.
Standing Compare(
    DbConnection& db, const BatchKind& kind, const Shown& shown, Columns columns, bool held, DbError& error);

// The operator's refusal of a standing that is not as shown: `when` says since when and what was
// not done ("since it was shown, so no IRS Spec File was written"); a batch gone adds `goneTail`,
// one changed lists what changed, says the batch is shown as stored now and adds `changedTail`.
QString Refusal(const BatchKind& kind, const QString& batchId, const Standing& s, const QString& when,
    const QString& goneTail = {}, const QString& changedTail = {});

// "IRST-FB1-20130115103000.irs was written by OPER2 at 2013-01-15 10:30:00": a run as a change.
QString WrittenLine(const BatchFiles::Run& run);

// The header columns a batch list shows, in list order (the file id column is the kind's).
QStringList ListColumns(const BatchKind& kind);
// The header's columns in ListColumns order.
QStringList HeaderRow(const BatchKind& kind, const cTWKBatchHeader& header);

// "FIRE batch FB1 was deleted by another user", or "... was renamed to FB9 by another user" when a
// batch of another id holds its first member's row as it was (a batch made again with that order
// has a row of its own).
QString GoneText(DbConnection& db, const BatchKind& kind, const QString& batchId, const QList<BatchMember>& members);

// The batch's stored members when they are the ones shown (and its Trans State, Trans Date and
// file id those of `shownHeader`, when given); otherwise nullopt after the message, which says
// that `consequence` ("no IRS Spec File was written") and what changed, `stale` set unless the
// read failed. `storedHeader`, when given, gets the header as the same reading found it.
std::optional<QList<BatchMember>> StoredAsShown(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QList<BatchMember>& shown, const QString& consequence, bool* stale,
    const cTWKBatchHeader* shownHeader = nullptr, std::shared_ptr<const cTWKBatchHeader>* storedHeader = nullptr);

} // namespace BatchAsShown

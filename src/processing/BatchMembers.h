#pragma once

#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

#include <optional>

class DbConnection;
struct DbError;

// The member list of a production batch: loading the stored members, Fill, Add and the next Seq.
// Fill and Add only build list rows; the stored member rows change only when the batch is saved.
// Every refusal and failure is told through the prompter.
namespace BatchMembers {

inline const QString kNeedBatchId = QStringLiteral("Please enter a Batch ID before attempting to fill batch orders!");

// The stored members of a batch, in Seq order; nullopt after a message when they cannot be read.
std::optional<QList<BatchMember>> Load(DbConnection& db, const BatchKind& kind, const QString& batchId);
// The same without a message: nullopt with `error` set.
std::optional<QList<BatchMember>> Read(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error);

// Up to `count` pending orders of the filing year that are no member of another batch of this
// kind (the members stored for `storedBatchId`, the batch being edited, are offered again),
// numbered from 0. nullopt when the list is to stay as it was (refused, or a database failure);
// an empty list after "No pending orders to process!".
std::optional<QList<BatchMember>> Fill(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QString& count, const QString& filingYear, const QString& storedBatchId, const QString& user);

// The row that adding the typed order appends, or nullopt after the collected refusals. An order
// stored in the batch being edited (`storedBatchId`; empty for a new batch) is in no other batch:
// taken out of the list and added back in one edit, it goes back in.
std::optional<BatchMember> Add(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& orderId,
    const QList<BatchMember>& list, const QString& user, const QString& storedBatchId = {});

// A member order cancelled since it was put in the batch: who saved the order so, and when.
struct Cancel
{
    QString orderId;
    QString who;
    QString when;
};
// The member orders cancelled (Order State X) since they were put in the batch, ascending; nullopt
// when they cannot be read. `held`, inside a transaction: the order rows stay locked until it ends
// (on the server; SQLite's transaction is to hold the write lock already).
std::optional<QList<Cancel>> CancelledBy(
    DbConnection& db, const QList<BatchMember>& members, DbError* error, bool held = false);
// The same, the orders alone.
std::optional<QStringList> Cancelled(
    DbConnection& db, const QList<BatchMember>& members, DbError* error, bool held = false);
// True when no member order is cancelled; otherwise false after a message that names them, says
// what was therefore not done (`consequence`: "no IRS Spec File was written") and how to take
// them out.
bool RefuseCancelled(
    DbConnection& db, const QList<BatchMember>& members, const QString& consequence, bool held = false);

// One above the highest Seq of the list; 1 for an empty list.
QString NextSeq(const QList<BatchMember>& list);

} // namespace BatchMembers

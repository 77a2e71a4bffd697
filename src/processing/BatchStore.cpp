#include "processing/BatchStore.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/RowReader.h"
#include "data/StoredRow.h"
#include "data/cTWKOrderNotes.h"
#include "fire/FireLeftOut.h"
#include "processing/BatchAsShown.h"
#include "processing/BatchFiles.h"
#include "processing/BatchMembers.h"
#include "processing/TransmittedSave.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

namespace BatchStore {
namespace {

// A failed save as the operator is told it: "Error: <number>-<description>", or another user's
// lock in the program's own words alone.
QString SaveError(const DbError& error)
{
    return error.isLockWait() ? error.text : error.errorLine();
}

const QString kCrLf = QStringLiteral("\r\n");

bool Exists(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError& error, bool& found)
{
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT 1 FROM %1 WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind.headerTable)), {batchId}},
        &error);
    if (!q)
        return false;
    found = q->next();
    return true;
}

// After a failed write of a new or renamed header: the batch another user saved under its id in the
// meantime, told by name ("" when no other batch has the id, so the failure was another one).
QString TakenMeanwhile(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader* before, const QString& batchId)
{
    if (before && before->BatchID == batchId)
        return {};
    DbError error;
    std::optional<QSqlQuery> q
        = db.select({QStringLiteral("SELECT \"WhoStamp\", \"DateStamp\" FROM %1 WHERE \"BatchID\" = ?")
                            .arg(SqlDialect::quote(kind.headerTable)),
                        {batchId}},
            &error);
    if (!q || !q->next())
        return {};
    return QStringLiteral("-%1 %2 was saved by %3 at %4 while this one was being made.")
        .arg(kind.batchName, batchId, q->value(0).toString(), q->value(1).toString());
}

// Marks one order transmitted (FIRE) or printed and mailed.
bool MarkOrder(DbConnection& db, const BatchKind& kind, qint64 orderId, const QString& fileId, const QString& transDate,
    DbError& error)
{
    const SqlStatement st = kind.fire
        ? SqlStatement {QStringLiteral("UPDATE \"TWKOrders\" SET \"IRSTransState\" = 'T', \"IRSTransDate\" = ?, "
                                       "\"IRSTransID\" = ? WHERE \"OrderID\" = ?"),
            {transDate, fileId, orderId}}
        : SqlStatement {
            QStringLiteral("UPDATE \"TWKOrders\" SET \"PrintMailState\" = 'T' WHERE \"OrderID\" = ?"), {orderId}};
    return db.exec(st, &error);
}

// Marks every member order and its master order, each with its note. False after a message. A
// FIRE file leaves out the recipients of forms it has no layout for (the 1042-S): the note names
// them, and an order none of whose recipients is in the file is not marked transmitted.
bool MarkMembers(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader& batch,
    const QList<BatchMember>& members, const QString& user)
{
    if (members.isEmpty())
        return false;
    const QString note = kind.markNoteFirstLine + batch.BatchID + kCrLf + kind.markNoteIdLine + batch.FileID() + kCrLf
        + QStringLiteral("Trans Date: ") + batch.TransDate + kCrLf;
    QList<FireLeftOut::Group> groups;
    if (kind.fire) {
        DbError error;
        const std::optional<QList<FireLeftOut::Group>> read = FireLeftOut::Groups(db, OrderNumbers(members), &error);
        if (!read) {
            Prompter::current().error(QString(), error.text);
            return false;
        }
        groups = *read;
    }
    for (const BatchMember& m : members) {
        bool isNumber = false;
        const qint64 orderId = m.OrderID.trimmed().toLongLong(&isNumber);
        DbError error;
        if (!isNumber) {
            Prompter::current().error(
                QString(), QStringLiteral("The order \"%1\" is not an order number.").arg(m.OrderID));
            return false;
        }
        const bool filed = !FireLeftOut::NothingInFile(groups, orderId);
        QString orderNote = note;
        if (const QString leftOut = FireLeftOut::NoteFor(groups, orderId); !leftOut.isEmpty())
            orderNote += leftOut + kCrLf
                + (filed ? QString()
                         : QStringLiteral("The order was not marked transmitted: none of its recipients is in this "
                                          "file.")
                            + kCrLf);
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT \"RefOrderID\" FROM \"TWKOrders\" WHERE \"OrderID\" = ?"), {orderId}}, &error);
        if (!q || (filed && !MarkOrder(db, kind, orderId, batch.FileID(), batch.TransDate, error))) {
            Prompter::current().error(QString(), error.text);
            return false;
        }
        const QString ref = q->next() ? q->value(0).toString().trimmed() : QString();
        q.reset();
        if (!AddOrderNote(db, orderId, orderNote, user))
            return false;
        if (ref.isEmpty())
            continue;
        const qint64 master = ref.toLongLong(&isNumber);
        if (!isNumber || (filed && !MarkOrder(db, kind, master, batch.FileID(), batch.TransDate, error))) {
            Prompter::current().error(QString(),
                isNumber ? error.text : QStringLiteral("The master order \"%1\" is not an order number.").arg(ref));
            return false;
        }
        if (!AddOrderNote(db, master, QStringLiteral("Master Order: ") + m.OrderID + kCrLf + orderNote, user))
            return false;
    }
    return true;
}

// The member row of another batch of the kind that holds one of the orders: the batch the order
// is in already.
struct Holder
{
    QString orderId;
    QString batchId;
    QString who;
    QString when;
};

// The holders among the orders, leaving out the batch being saved (its stored id and its new one);
// empty when none. False when they cannot be read.
bool FindHolders(DbConnection& db, const BatchKind& kind, const QList<qint64>& orderIds, const QStringList& ownIds,
    QList<Holder>& holders, DbError& error)
{
    holders.clear();
    if (orderIds.isEmpty())
        return true;
    QVariantList binds;
    for (qint64 id : orderIds)
        binds << id;
    binds << ownIds.value(0) << ownIds.value(1, ownIds.value(0));
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral(
             "SELECT \"OrderID\", \"BatchID\", \"WhoStamp\", \"DateStamp\" FROM %1 WHERE \"OrderID\" IN (%2) "
             "AND \"BatchID\" NOT IN (?, ?) ORDER BY \"OrderID\", \"BatchID\"")
                .arg(SqlDialect::quote(kind.memberTable), QStringLiteral("?, ").repeated(orderIds.size()).chopped(2)),
            binds},
        &error);
    if (!q)
        return false;
    while (q->next())
        holders << Holder {
            q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString()};
    return true;
}

// Names every order another batch holds, with that batch.
void RefuseHeld(const BatchKind& kind, const QList<Holder>& holders)
{
    const auto by = [](const Holder& h) {
        return h.who.isEmpty() ? QString() : QStringLiteral(" (put there by %1 at %2)").arg(h.who, h.when);
    };
    if (holders.size() == 1) {
        const Holder& h = holders.first();
        Prompter::current().info(QString(),
            QStringLiteral("Order %1 is in %2 %3 already%4, so this batch was not saved. An order can be in one %2 "
                           "only: remove it from this batch's Order List and save again.")
                .arg(h.orderId, kind.batchName, h.batchId, by(h)));
        return;
    }
    QStringList lines;
    for (const Holder& h : holders)
        lines << QStringLiteral("order %1 in %2 %3%4").arg(h.orderId, kind.batchName, h.batchId, by(h));
    Prompter::current().info(QString(),
        QStringLiteral("These orders are in another %1 already, so this batch was not saved:\n%2\nAn order can be in "
                       "one %1 only: remove them from this batch's Order List and save again.")
            .arg(kind.batchName, lines.join(u'\n')));
}

// Whether the batch is stored as it was read when its edit began (or as it was shown, for a
// delete): its header, its members and the files its runs wrote. Otherwise false after the
// message, `changed` telling a change by another user from a failed read. `since` and `nothing`
// word the refusal: "since you began editing it", "nothing was saved". `held`: inside the save's
// transaction, the header row held until it ends.
bool UnchangedSinceEdit(DbConnection& db, const BatchKind& kind, const StoredBatch& stored, bool& changed, bool held,
    const QString& since = QStringLiteral("since you began editing it"),
    const QString& nothing = QStringLiteral("nothing was saved"))
{
    changed = false;
    DbError error;
    const BatchAsShown::Standing s = BatchAsShown::Compare(
        db, kind, {stored.header, stored.members, &stored.runs}, BatchAsShown::Columns::All, held, error);
    if (!s.read) {
        Prompter::current().error(QStringLiteral("cmdSave_Click()"), SaveError(error));
        return false;
    }
    if (s.asShown())
        return true;
    changed = true;
    Prompter::current().warning(QString(),
        BatchAsShown::Refusal(kind, stored.header.BatchID, s, since + QStringLiteral("; ") + nothing, QString(),
            since.contains(QStringLiteral("editing")) ? QStringLiteral(": Edit it again to make your changes")
                                                      : QString()));
    return false;
}

// Writes the member rows. False after a message; `refusedOrder` is the order whose row the
// database refused (the unique key of the member table, another batch holding it).
bool InsertMembers(DbConnection& db, const BatchKind& kind, const QString& batchId, const QList<BatchMember>& members,
    std::optional<qint64>& refusedOrder, DbError& error)
{
    refusedOrder.reset();
    const QString sql
        = QStringLiteral("INSERT INTO %1 (\"BatchID\", \"Seq\", \"OrderID\", \"WhoStamp\", \"DateStamp\") "
                         "VALUES (?, ?, ?, ?, ?)")
              .arg(SqlDialect::quote(kind.memberTable));
    for (const BatchMember& m : members) {
        bool seqOk = false, idOk = false;
        const qint64 seq = m.Seq.trimmed().toLongLong(&seqOk);
        const qint64 orderId = m.OrderID.trimmed().toLongLong(&idOk);
        if (!seqOk || !idOk) {
            error
                = DbError::own(QStringLiteral("The member row %1 of order \"%2\" is not valid.").arg(m.Seq, m.OrderID));
            return false;
        }
        if (!db.exec({sql, {batchId, seq, orderId, m.WhoStamp, m.DateStamp}}, &error)) {
            refusedOrder = orderId;
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<QList<QStringList>> Search(
    DbConnection& db, const BatchKind& kind, const QList<std::pair<QString, QString>>& conditions)
{
    const QStringList columns = BatchAsShown::ListColumns(kind);
    QStringList quoted;
    for (const QString& c : columns)
        quoted << SqlDialect::quote(c);
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(quoted.join(QStringLiteral(", ")), SqlDialect::quote(kind.headerTable));
    QVariantList binds;
    QStringList where;
    for (const auto& [column, pattern] : conditions) {
        if (!columns.contains(column))
            continue;
        where << SqlDialect::quote(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        binds << SqlDialect::wildcardPattern(pattern);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY \"BatchID\"");
    DbError error;
    std::optional<QSqlQuery> q = db.select({sql, binds}, &error);
    if (!q) {
        Prompter::current().error(QStringLiteral("Search Recipients"), SaveError(error));
        return std::nullopt;
    }
    QList<QStringList> rows;
    while (q->next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q->value(i).toString();
        rows << row;
    }
    return rows;
}

std::unique_ptr<cTWKBatchHeader> LoadHeader(DbConnection& db, const BatchKind& kind, const QString& batchId)
{
    DbError error;
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT * FROM %1 WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind.headerTable)), {batchId}},
        &error);
    if (!q) {
        Prompter::current().error(QString(), error.said());
        return nullptr;
    }
    std::unique_ptr<cTWKBatchHeader> header = kind.newHeader();
    if (q->next())
        header->Read(RowReader(q->record()));
    return header;
}

bool AddOrderNote(DbConnection& db, qint64 orderId, const QString& text, const QString& user)
{
    DbError error;
    TransactionScope tx(db, &error);
    std::optional<QSqlQuery> q = tx.ok()
        ? db.select(
            {QStringLiteral("SELECT MAX(\"Seq\") FROM \"TWKOrderNotes\" WHERE \"OrderID\" = ?"), {orderId}}, &error)
        : std::nullopt;
    bool ok = q.has_value();
    if (ok) {
        cTWKOrderNotes note;
        note.OrderID = QString::number(orderId);
        note.Seq = QString::number((q->next() ? q->value(0).toLongLong() : 0) + 1);
        note.Message0 = text;
        note.WhoStamp = user;
        note.DateStamp = Clock::current().now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
        ok = db.exec(note.Insert(), &error) && tx.commit(&error);
    }
    if (!ok) {
        Prompter::current().error(QString(), error.said());
        Prompter::current().info(QString(), QStringLiteral("Failed to insert order note!"));
    }
    return ok;
}

SaveOutcome Save(DbConnection& db, const BatchKind& kind, const StoredBatch* stored, cTWKBatchHeader& edited,
    const QList<BatchMember>& members, const QString& user)
{
    Prompter& prompter = Prompter::current();
    const cTWKBatchHeader* before = stored ? &stored->header : nullptr;
    QString problems;
    if (edited.BatchID.isEmpty())
        problems += QStringLiteral("-BatchID is required.") + kCrLf;
    if (edited.BatchDescription.isEmpty())
        problems += QStringLiteral("-BatchDescription is required.") + kCrLf;
    if (!edited.BatchID.isEmpty() && (!before || before->BatchID != edited.BatchID)) {
        DbError error;
        bool taken = false;
        if (!Exists(db, kind, edited.BatchID, error, taken)) {
            prompter.error(QStringLiteral("cmdSave_Click()"), SaveError(error));
            return SaveOutcome::Refused;
        }
        if (taken)
            problems += QStringLiteral("-A batch with this ID already exists. Please choose another ID and try again.")
                + kCrLf;
    }
    if (!problems.isEmpty()) {
        prompter.info(QString(),
            QStringLiteral("The following errors were encountered while saving your data:") + kCrLf + problems);
        return SaveOutcome::Refused;
    }
    const bool transmitted = edited.TransState.toUpper() == QStringLiteral("T");
    if (transmitted && (edited.TransDate.isEmpty() || edited.FileID().isEmpty())) {
        prompter.info(QString(), QStringLiteral("You must specify a Transmission Date and an IRS File ID!"));
        return SaveOutcome::Refused;
    }
    const QString state = edited.TransState.trimmed().toUpper();
    if (!state.isEmpty() && state != QStringLiteral("T")) {
        prompter.info(QString(), QStringLiteral("TransState can be only Blank or 'T'"));
        return SaveOutcome::Refused;
    }
    edited.WhoStamp = user;
    edited.DateStamp = Clock::stamp();

    DbError error;
    // Another operator's save of this batch, or a file of it written, since the edit began is never
    // written over: told before anything else, and checked again inside the transaction.
    if (stored) {
        bool changed = false;
        if (!UnchangedSinceEdit(db, kind, *stored, changed, false))
            return changed ? SaveOutcome::ChangedByOther : SaveOutcome::Refused;
    }
    // Saved as transmitted, the batch must hold what its file holds: asked before the transaction
    // (no question is put while rows are held), decided again inside it.
    std::optional<TransmittedSave> transmit;
    if (transmitted) {
        transmit.emplace(db, kind, before ? before->BatchID : edited.BatchID, edited.BatchID, members, before,
            stored ? &stored->members : nullptr);
        if (!transmit->Check())
            return SaveOutcome::Refused;
    }

    StatusReporter::current().SetStatusText(QStringLiteral("Saving %1 %2...").arg(kind.batchName, edited.BatchID));
    const auto quiet = qScopeGuard([] { StatusReporter::current().SetStatusText(QString()); });
    TransactionScope tx(db, &error);
    // On SQLite the write lock comes first, so that nothing read below goes stale before the
    // writes; the server holds the rows read one by one.
    if (!tx.ok() || !StoredRow::HoldForWrite(db, kind.headerTable, &error)) {
        prompter.error(QStringLiteral("cmdSave_Click()"), SaveError(error));
        return SaveOutcome::Refused;
    }
    if (stored) {
        bool changed = false;
        if (!UnchangedSinceEdit(db, kind, *stored, changed, true))
            return changed ? SaveOutcome::ChangedByOther : SaveOutcome::Refused;
    }
    // The orders are held until the commit: a cancel another operator saves meanwhile waits, and
    // one saved before is seen here.
    if (transmitted
        && !BatchMembers::RefuseCancelled(
            db, members, QStringLiteral("the batch cannot be saved as transmitted"), true))
        return SaveOutcome::Refused;
    if (transmit && !transmit->Decide())
        return SaveOutcome::Refused;
    const SqlStatement header = before ? before->Update(edited) : edited.Insert();
    if (!header.isEmpty() && !db.exec(header, &error)) {
        tx.rollback();
        // Two operators can both find a new BatchID free and save it: the header's key lets the
        // first in, and the second is told whose batch has the id, not the key's own words.
        if (const QString taken = TakenMeanwhile(db, kind, before, edited.BatchID); !taken.isEmpty()) {
            prompter.info(QString(),
                QStringLiteral("The following errors were encountered while saving your data:") + kCrLf
                    + QStringLiteral("-A batch with this ID already exists. Please choose another ID and try again.")
                    + kCrLf + taken + kCrLf);
            return SaveOutcome::Refused;
        }
        prompter.error(QString(), error.said());
        return SaveOutcome::Refused;
    }
    // The member rows follow the batch, also when its BatchID changed.
    const QString memberTable = SqlDialect::quote(kind.memberTable);
    const QStringList ownIds {before ? before->BatchID : edited.BatchID, edited.BatchID};
    for (const QString& id : ownIds) {
        if (!db.exec({QStringLiteral("DELETE FROM %1 WHERE \"BatchID\" = ?").arg(memberTable), {id}}, &error)) {
            prompter.error(QString(), error.said());
            return SaveOutcome::Refused;
        }
    }
    // So do the records of its files.
    if (before && !BatchFiles::Follow(db, kind, before->BatchID, edited.BatchID, &error)) {
        prompter.error(QString(), error.said());
        return SaveOutcome::Refused;
    }
    // An order another batch of the kind holds stays there: two lists filled at the same time can
    // hold the same order, and the batch saved first keeps it.
    QList<Holder> holders;
    if (!FindHolders(db, kind, OrderNumbers(members), ownIds, holders, error)) {
        prompter.error(QStringLiteral("cmdSave_Click()"), SaveError(error));
        return SaveOutcome::Refused;
    }
    if (!holders.isEmpty()) {
        RefuseHeld(kind, holders);
        return SaveOutcome::Refused;
    }
    std::optional<qint64> refusedOrder;
    if (!InsertMembers(db, kind, edited.BatchID, members, refusedOrder, error)) {
        // On the server a batch saved between the check above and these rows is stopped by the
        // member table's unique key: the refusal names the batch that holds the order, as the
        // check does, once this save is undone and that batch can be read.
        tx.rollback();
        DbError lookup;
        if (refusedOrder && FindHolders(db, kind, OrderNumbers(members), ownIds, holders, lookup)
            && !holders.isEmpty()) {
            RefuseHeld(kind, holders);
            return SaveOutcome::Refused;
        }
        prompter.error(QString(), error.said());
        prompter.info(QString(), QStringLiteral("Unable to update BatchOrders!"));
        return SaveOutcome::Refused;
    }
    if (transmitted && !MarkMembers(db, kind, edited, members, user)) {
        prompter.error(QStringLiteral("cmdSave_Click()"), QStringLiteral("Error: 1-Unable to mark items transmitted!"));
        return SaveOutcome::Refused;
    }
    if (transmit && !transmit->Record(edited.FileID(), edited.TransDate, &error)) {
        prompter.error(QStringLiteral("cmdSave_Click()"), SaveError(error));
        return SaveOutcome::Refused;
    }
    if (!tx.commit(&error)) {
        prompter.error(QStringLiteral("cmdSave_Click()"), SaveError(error));
        return SaveOutcome::Refused;
    }
    return SaveOutcome::Saved;
}

DeleteOutcome Delete(DbConnection& db, const BatchKind& kind, const StoredBatch& shown, const QString& user)
{
    DbError error;
    TransactionScope tx(db, &error);
    if (!tx.ok()) {
        Prompter::current().error(QString(), error.said());
        return DeleteOutcome::Failed;
    }
    bool changed = false;
    if (!UnchangedSinceEdit(db, kind, shown, changed, true, QStringLiteral("since it was shown"),
            QStringLiteral("nothing was deleted")))
        return changed ? DeleteOutcome::ChangedByOther : DeleteOutcome::Failed;
    const QString batchId = shown.header.BatchID;
    // What the batch's files held stays known: an order of it filed with them is found later.
    const bool ok
        = db.exec({QStringLiteral("DELETE FROM %1 WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind.memberTable)),
                      {batchId}},
              &error)
        && db.exec({QStringLiteral("DELETE FROM %1 WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind.headerTable)),
                       {batchId}},
            &error)
        && BatchFiles::KeepAfterDelete(db, kind, batchId, user, &error) && tx.commit(&error);
    if (!ok) {
        Prompter::current().error(QString(), error.said());
        return DeleteOutcome::Failed;
    }
    return DeleteOutcome::Deleted;
}

bool UpdateQtyProc(DbConnection& db, const BatchKind& kind, const QString& batchId, int qty, QString* why)
{
    DbError error;
    int rows = 0;
    if (!db.exec({QStringLiteral("UPDATE %1 SET \"OrderQty\" = ? WHERE \"BatchID\" = ?")
                         .arg(SqlDialect::quote(kind.headerTable)),
                     {QString::number(qty), batchId}},
            &error, &rows)) {
        if (why)
            *why = error.text;
        return false;
    }
    if (rows == 0) {
        if (why)
            *why = QStringLiteral("no %1 is stored as %2 (another user may have renamed or deleted it)")
                       .arg(kind.batchName, batchId);
        return false;
    }
    return true;
}

} // namespace BatchStore

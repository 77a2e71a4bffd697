#include "processing/BatchStore.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "data/RowReader.h"
#include "data/cTWKOrderNotes.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace BatchStore {
namespace {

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

// Marks one order transmitted (FIRE) or printed and mailed.
bool MarkOrder(DbConnection& db, const BatchKind& kind, qint64 orderId, const QString& fileId,
    const QString& transDate, DbError& error)
{
    const SqlStatement st = kind.fire
        ? SqlStatement {QStringLiteral("UPDATE \"TWKOrders\" SET \"IRSTransState\" = 'T', \"IRSTransDate\" = ?, "
                                       "\"IRSTransID\" = ? WHERE \"OrderID\" = ?"),
              {transDate, fileId, orderId}}
        : SqlStatement {QStringLiteral("UPDATE \"TWKOrders\" SET \"PrintMailState\" = 'T' WHERE \"OrderID\" = ?"),
              {orderId}};
    return db.exec(st, &error);
}

// Marks every member order and its master order, each with its note. False after a message.
bool MarkMembers(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader& batch,
    const QList<BatchMember>& members, const QString& user)
{
    if (members.isEmpty())
        return false;
    const QString note = kind.markNoteFirstLine + batch.BatchID + kCrLf + kind.markNoteIdLine + batch.FileID() + kCrLf
        + QStringLiteral("Trans Date: ") + batch.TransDate + kCrLf;
    for (const BatchMember& m : members) {
        bool isNumber = false;
        const qint64 orderId = m.OrderID.trimmed().toLongLong(&isNumber);
        DbError error;
        if (!isNumber) {
            Prompter::current().error(QString(), QStringLiteral("The order \"%1\" is not an order number.").arg(m.OrderID));
            return false;
        }
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT \"RefOrderID\" FROM \"TWKOrders\" WHERE \"OrderID\" = ?"), {orderId}}, &error);
        if (!q || !MarkOrder(db, kind, orderId, batch.FileID(), batch.TransDate, error)) {
            Prompter::current().error(QString(), error.text);
            return false;
        }
        const QString ref = q->next() ? q->value(0).toString().trimmed() : QString();
        if (!AddOrderNote(db, orderId, note, user))
            return false;
        if (ref.isEmpty())
            continue;
        const qint64 master = ref.toLongLong(&isNumber);
        if (!isNumber || !MarkOrder(db, kind, master, batch.FileID(), batch.TransDate, error)) {
            Prompter::current().error(QString(), isNumber ? error.text : QStringLiteral("The master order \"%1\" is not an order number.").arg(ref));
            return false;
        }
        if (!AddOrderNote(db, master, QStringLiteral("Master Order: ") + m.OrderID + kCrLf + note, user))
            return false;
    }
    return true;
}

bool InsertMembers(DbConnection& db, const BatchKind& kind, const QString& batchId, const QList<BatchMember>& members)
{
    const QString sql = QStringLiteral("INSERT INTO %1 (\"BatchID\", \"Seq\", \"OrderID\", \"WhoStamp\", \"DateStamp\") "
                                       "VALUES (?, ?, ?, ?, ?)")
                            .arg(SqlDialect::quote(kind.memberTable));
    for (const BatchMember& m : members) {
        bool seqOk = false, idOk = false;
        const qint64 seq = m.Seq.trimmed().toLongLong(&seqOk);
        const qint64 orderId = m.OrderID.trimmed().toLongLong(&idOk);
        DbError error;
        if (!seqOk || !idOk) {
            Prompter::current().error(QString(), QStringLiteral("The member row %1 of order \"%2\" is not valid.").arg(m.Seq, m.OrderID));
            return false;
        }
        if (!db.exec({sql, {batchId, seq, orderId, m.WhoStamp, m.DateStamp}}, &error)) {
            Prompter::current().error(QString(), error.message());
            return false;
        }
    }
    return true;
}

} // namespace

QStringList ListColumns(const BatchKind& kind)
{
    return {QStringLiteral("BatchID"), QStringLiteral("TransState"), QStringLiteral("TransDate"), kind.fileIdColumn,
        QStringLiteral("BatchDescription"), QStringLiteral("BatchYear"), QStringLiteral("OrderQty"),
        QStringLiteral("Comment"), QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")};
}

std::optional<QList<QStringList>> Search(
    DbConnection& db, const BatchKind& kind, const QList<std::pair<QString, QString>>& conditions)
{
    const QStringList columns = ListColumns(kind);
    QStringList quoted;
    for (const QString& c : columns)
        quoted << SqlDialect::quote(c);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), SqlDialect::quote(kind.headerTable));
    QVariantList binds;
    QStringList where;
    for (const auto& [column, pattern] : conditions) {
        if (!columns.contains(column))
            continue;
        where << SqlDialect::quote(column) + QStringLiteral(" LIKE ?");
        binds << QString(pattern).replace(u'*', u'%');
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY \"BatchID\"");
    DbError error;
    std::optional<QSqlQuery> q = db.select({sql, binds}, &error);
    if (!q) {
        Prompter::current().error(QStringLiteral("Search Recipients"), QStringLiteral("Error: ") + error.number + u'-' + error.text);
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
        {QStringLiteral("SELECT * FROM %1 WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind.headerTable)), {batchId}}, &error);
    if (!q) {
        Prompter::current().error(QString(), error.message());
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
        ? db.select({QStringLiteral("SELECT MAX(\"Seq\") FROM \"TWKOrderNotes\" WHERE \"OrderID\" = ?"), {orderId}}, &error)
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
        Prompter::current().error(QString(), error.message());
        Prompter::current().info(QString(), QStringLiteral("Failed to insert order note!"));
    }
    return ok;
}

bool Save(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader* stored, cTWKBatchHeader& edited,
    const QList<BatchMember>& members, const QString& user)
{
    Prompter& prompter = Prompter::current();
    QString problems;
    if (edited.BatchID.isEmpty())
        problems += QStringLiteral("-BatchID is required.") + kCrLf;
    if (edited.BatchDescription.isEmpty())
        problems += QStringLiteral("-BatchDescription is required.") + kCrLf;
    if (!edited.BatchID.isEmpty() && (!stored || stored->BatchID != edited.BatchID)) {
        DbError error;
        bool taken = false;
        if (!Exists(db, kind, edited.BatchID, error, taken)) {
            prompter.error(QStringLiteral("cmdSave_Click()"), QStringLiteral("Error: ") + error.number + u'-' + error.text);
            return false;
        }
        if (taken)
            problems += QStringLiteral("-A batch with this ID already exists. Please choose another ID and try again.") + kCrLf;
    }
    if (!problems.isEmpty()) {
        prompter.info(QString(), QStringLiteral("The following errors were encountered while saving your data:") + kCrLf + problems);
        return false;
    }
    const bool transmitted = edited.TransState.toUpper() == QStringLiteral("T");
    if (transmitted && (edited.TransDate.isEmpty() || edited.FileID().isEmpty())) {
        prompter.info(QString(), QStringLiteral("You must specify a Transmission Date and an IRS File ID!"));
        return false;
    }
    const QString state = edited.TransState.trimmed().toUpper();
    if (!state.isEmpty() && state != QStringLiteral("T")) {
        prompter.info(QString(), QStringLiteral("TransState can be only Blank or 'T'"));
        return false;
    }
    edited.WhoStamp = user;
    edited.DateStamp = Clock::stamp();

    DbError error;
    TransactionScope tx(db, &error);
    if (!tx.ok()) {
        prompter.error(QStringLiteral("cmdSave_Click()"), QStringLiteral("Error: ") + error.number + u'-' + error.text);
        return false;
    }
    const SqlStatement header = stored ? stored->Update(edited) : edited.Insert();
    if (!header.isEmpty() && !db.exec(header, &error)) {
        prompter.error(QString(), error.message());
        return false;
    }
    // The member rows follow the batch, also when its BatchID changed.
    const QString memberTable = SqlDialect::quote(kind.memberTable);
    for (const QString& id : {stored ? stored->BatchID : QString(), edited.BatchID}) {
        if (!id.isEmpty()
            && !db.exec({QStringLiteral("DELETE FROM %1 WHERE \"BatchID\" = ?").arg(memberTable), {id}}, &error)) {
            prompter.error(QString(), error.message());
            return false;
        }
    }
    if (!InsertMembers(db, kind, edited.BatchID, members)) {
        prompter.info(QString(), QStringLiteral("Unable to update BatchOrders!"));
        return false;
    }
    if (transmitted && !MarkMembers(db, kind, edited, members, user)) {
        prompter.error(QStringLiteral("cmdSave_Click()"), QStringLiteral("Error: 1-Unable to mark items transmitted!"));
        return false;
    }
    if (!tx.commit(&error)) {
        prompter.error(QStringLiteral("cmdSave_Click()"), QStringLiteral("Error: ") + error.number + u'-' + error.text);
        return false;
    }
    return true;
}

bool Delete(DbConnection& db, const BatchKind& kind, const QString& batchId)
{
    DbError error;
    TransactionScope tx(db, &error);
    const bool ok = tx.ok()
        && db.exec({QStringLiteral("DELETE FROM %1 WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind.memberTable)),
                       {batchId}},
            &error)
        && db.exec({QStringLiteral("DELETE FROM %1 WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind.headerTable)),
                       {batchId}},
            &error)
        && tx.commit(&error);
    if (!ok)
        Prompter::current().error(QString(), error.message());
    return ok;
}

bool UpdateQtyProc(DbConnection& db, const BatchKind& kind, const QString& batchId, int qty)
{
    DbError error;
    if (db.exec({QStringLiteral("UPDATE %1 SET \"OrderQty\" = ? WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind.headerTable)),
                    {QString::number(qty), batchId}},
            &error))
        return true;
    Prompter::current().error(QString(), error.message());
    return false;
}

} // namespace BatchStore

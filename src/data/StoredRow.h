#pragma once

#include "app/DbError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

class DbConnection;
class QSqlRecord;

// One row's columns as stored at one moment: what an edit begins from. The save reads the row
// again inside its transaction, holding it until the transaction ends, and compares the columns:
// a change another user made since (a save of his, an order put in a batch, an import that
// updated a customer) refuses the save rather than being written over. The stamps alone would
// not tell: not every writer stamps the row, and two saves can fall within one second.
class StoredRow
{
public:
    // The row of `table` that `where` (conditions with ? placeholders) selects, as stored now. A
    // row that is not there gives a StoredRow whose exists() is false; nullopt when the read fails.
    static std::optional<StoredRow> Read(DbConnection& db, const QString& table, const QString& where,
        const QVariantList& binds, DbError* error = nullptr);
    // The same inside the caller's open transaction, and nobody else writes the row until that
    // transaction ends: the server locks the row; SQLite takes the database's write lock first.
    static std::optional<StoredRow> ReadHeld(DbConnection& db, const QString& table, const QString& where,
        const QVariantList& binds, DbError* error = nullptr);
    // Inside the caller's open transaction, before its first read: on SQLite, which locks the
    // whole file and gives the write lock only with a transaction's first write, takes the write
    // lock now, so that what the transaction reads cannot go stale before it writes (another
    // writer waits for it rather than this one failing at its first write). Nothing on the server,
    // where the rows read are held one by one. False with `error` set when the lock is not had.
    static bool HoldForWrite(DbConnection& db, const QString& table, DbError* error = nullptr);

    bool exists() const { return exists_; }
    // The column's stored text; empty for NULL and for a column the row does not have.
    QString value(const QString& column) const;
    // The row's columns and values as read, for a record's Read.
    QSqlRecord record() const;

    // The columns, in the table's order, whose stored value differs in `now` (NULL and an empty
    // text differ). The stamps are not compared: they tell who wrote, not what.
    QStringList ChangedColumns(const StoredRow& now) const;
    // Whether `now` is the row as this one read it: still there, no column changed.
    bool Unchanged(const StoredRow& now) const { return now.exists() && ChangedColumns(now).isEmpty(); }

    // The refusal of a save that found the row changed or removed since it was read: `what` names
    // the row ("Order 1013"), then every changed column with its value as read and as stored now
    // (the columns of `secret` only as changed), and who saved it when the stamps tell.
    QString ChangedMessage(const QString& what, const StoredRow& now, const QStringList& secret = {}) const;

private:
    static std::optional<StoredRow> Select(
        DbConnection& db, const QString& sql, const QVariantList& binds, DbError* error);

    bool exists_ = false;
    QStringList columns_;
    QVariantList values_;
};

/*
 * Reads one row into parallel lists of names and values, and compares two such readings to find
 * and describe what changed between them. Read and ReadHeld build the same SELECT and both end in
 * Select; ReadHeld adds the lock. ChangedColumns supplies the list that ChangedMessage turns into
 * text. The table name is quoted here, but the `where` text enters the SQL as given, so the caller
 * quotes its column names and passes the values in `binds`.
 */
#include "data/StoredRow.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool IsStamp(const QString& column)
{
    return column == QLatin1String("WhoStamp") || column == QLatin1String("DateStamp");
}

bool Same(const QVariant& a, const QVariant& b)
{
    // Without this test a NULL and an empty text would count as equal, since both turn into an
    // empty string.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

} // namespace

std::optional<StoredRow> StoredRow::Select(
    DbConnection& db, const QString& sql, const QVariantList& binds, DbError* error)
{
    std::optional<QSqlQuery> q = db.select({sql, binds}, error);
    if (!q)
        return std::nullopt;
    StoredRow row;
    // Just the first row is taken, so the conditions must address a single row.
    if (!q->next())
        return row;
    const QSqlRecord record = q->record();
    row.exists_ = true;
    for (int i = 0; i < record.count(); ++i) {
        row.columns_ << record.fieldName(i);
        row.values_ << q->value(i);
    }
    return row;
}

std::optional<StoredRow> StoredRow::Read(
    DbConnection& db, const QString& table, const QString& where, const QVariantList& binds, DbError* error)
{
    return Select(db, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(SqlDialect::quote(table), where), binds, error);
}

std::optional<StoredRow> StoredRow::ReadHeld(
    DbConnection& db, const QString& table, const QString& where, const QVariantList& binds, DbError* error)
{
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(SqlDialect::quote(table), where);
    // PostgreSQL locks the row with the SELECT itself. Otherwise the lock has to be had before the
    // read, or another writer could change the row between the two.
    if (db.engine() == DbEngine::PostgreSQL)
        sql += QStringLiteral(" FOR UPDATE");
    else if (!HoldForWrite(db, table, error))
        return std::nullopt;
    return Select(db, sql, binds, error);
}

bool StoredRow::HoldForWrite(DbConnection& db, const QString& table, DbError* error)
{
    if (db.engine() == DbEngine::PostgreSQL)
        return true;
    // A write that touches no row takes the lock.
    return db.exec({QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(SqlDialect::quote(table)), {}}, error);
}

QString StoredRow::value(const QString& column) const
{
    // indexOf minds letter case, so the name must be spelled as the database returned it.
    const qsizetype i = columns_.indexOf(column);
    return i < 0 || values_[i].isNull() ? QString() : values_[i].toString();
}

QSqlRecord StoredRow::record() const
{
    QSqlRecord record;
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        QSqlField field(columns_[i], values_[i].metaType());
        field.setValue(values_[i]);
        record.append(field);
    }
    return record;
}

QStringList StoredRow::ChangedColumns(const StoredRow& now) const
{
    QStringList changed;
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const QString& column = columns_[i];
        const qsizetype j = now.columns_.indexOf(column);
        // A column that `now` lacks is passed over. For a removed row the result is therefore
        // empty, which is why Unchanged asks exists() first.
        if (IsStamp(column) || j < 0)
            continue;
        if (!Same(values_[i], now.values_[j]))
            changed << column;
    }
    return changed;
}

// The stamps are compared through value(), which reads NULL as empty, so a stamp going from NULL
// to empty text adds no "Saved by" line.
QString StoredRow::ChangedMessage(const QString& what, const StoredRow& now, const QStringList& secret) const
{
    const QString crlf = QStringLiteral("\r\n");
    if (!now.exists())
        return what
            + QStringLiteral(" was removed by another user while you were editing it. Your changes were "
                             "not saved.");
    QString text = what
        + QStringLiteral(" was changed by another user while you were editing it, so your changes "
                         "were not saved. What changed:")
        + crlf + crlf;
    for (const QString& column : ChangedColumns(now)) {
        if (secret.contains(column))
            text += column + QStringLiteral(" Changed (not shown)") + crlf;
        else
            text += column + QStringLiteral(" Changed `") + value(column) + QStringLiteral("` -> `") + now.value(column)
                + QLatin1Char('`') + crlf;
    }
    // A writer that stamps the row says who it was; an order put in a batch is not stamped.
    if (now.value(QStringLiteral("DateStamp")) != value(QStringLiteral("DateStamp"))
        || now.value(QStringLiteral("WhoStamp")) != value(QStringLiteral("WhoStamp")))
        text += crlf + QStringLiteral("Saved by '") + now.value(QStringLiteral("WhoStamp")) + QStringLiteral("' at '")
            + now.value(QStringLiteral("DateStamp")) + QStringLiteral("'.") + crlf;
    return text + crlf + QStringLiteral("It is shown again as it is stored now: make your changes again and save.");
}

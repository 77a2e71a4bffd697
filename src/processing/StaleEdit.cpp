#include "processing/StaleEdit.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "data/StoredRow.h"

#include <QSqlQuery>

namespace StaleEdit {

std::optional<QList<Change>> Compare(DbConnection& db, const QString& table, const QString& keyColumn,
    const QVariant& key, const QList<std::pair<QString, QString>>& readAtEdit, bool* gone, DbError* error)
{
    if (gone)
        *gone = false;
    QStringList columns;
    for (const auto& [column, value] : readAtEdit)
        columns << SqlDialect::quote(column);
    // The server locks the row; SQLite takes the write lock before the read, so that a save of
    // another batch that committed meanwhile makes this one wait instead of failing at its write.
    if (!StoredRow::HoldForWrite(db, table, error))
        return std::nullopt;
    const QString lock = db.engine() == DbEngine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                .arg(columns.join(QStringLiteral(", ")), SqlDialect::quote(table), SqlDialect::quote(keyColumn), lock),
            {key}},
        error);
    if (!q)
        return std::nullopt;
    if (!q->next()) {
        if (gone)
            *gone = true;
        return std::nullopt;
    }
    QList<Change> changes;
    for (int i = 0; i < readAtEdit.size(); ++i) {
        const QString stored = q->isNull(i) ? QString() : q->value(i).toString();
        if (stored != readAtEdit[i].second)
            changes << Change {readAtEdit[i].first, readAtEdit[i].second, stored};
    }
    return changes;
}

QString Describe(const QList<Change>& changes)
{
    QStringList lines;
    for (const Change& c : changes)
        lines << QStringLiteral("%1: \"%2\" is now \"%3\"").arg(c.column, c.atEdit, c.stored);
    return lines.join(QLatin1Char('\n'));
}

} // namespace StaleEdit

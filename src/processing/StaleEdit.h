#pragma once

#include "app/DbError.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

class DbConnection;

// The check an operator's save makes before it writes over a row: are the stored columns still
// the ones read when the edit began? A stamp alone does not tell: batch marking sets an order's
// states, and a batch file records its quantity, without touching the row's stamps. So every
// column the edit was read with is compared, and the save is refused with what changed.
namespace StaleEdit {

struct Change
{
    QString column;
    QString atEdit;
    QString stored;

    bool operator==(const Change&) const = default;
};

// The stored row of `table` whose `keyColumn` is `key`, read inside the caller's transaction (on
// the server the row stays locked until it ends, on SQLite the write lock is taken first, so a
// second save waits and then sees this one's work), compared column by column with the texts read at Edit (NULL reads
// as the empty text). The columns that differ, in the order given; nullopt when the row cannot be read, with `error`
// set, or when it is no longer stored, with `gone` set.
std::optional<QList<Change>> Compare(DbConnection& db, const QString& table, const QString& keyColumn,
    const QVariant& key, const QList<std::pair<QString, QString>>& readAtEdit, bool* gone, DbError* error);

// One line a change: `Comment: "was" is now "is"`.
QString Describe(const QList<Change>& changes);

} // namespace StaleEdit

/*
 * Finds a column's index by name and reads its text from the row the query currently stands on.
 */
#include "fire/FireQueryRow.h"

#include "fire/FirePayeeQuery.h"

#include <QVariant>

int FireQueryRow::column(FireSource source, std::string_view key) const
{
    const QString name = QString::fromLatin1(key.data(), qsizetype(key.size()));
    // Plain rows serve the Company source alone; others get -1, which text() reads as empty.
    if (names_ == Names::Plain)
        return source == FireSource::Company ? record_.indexOf(name) : -1;
    const QString alias = FirePayeeQuery::aliasOf(source);
    return alias.isEmpty() ? -1 : record_.indexOf(alias + QLatin1Char('.') + name);
}

QString FireQueryRow::text(int column) const
{
    if (column < 0)
        return {};
    const QVariant v = query_.value(column);
    return v.isNull() ? QString() : v.toString();
}

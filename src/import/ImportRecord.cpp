/*
 * Serves a row held in one of two shapes: with no column list, a text's index is its column; with
 * one, the two lists run in parallel and the columns must ascend, because the lookups rely on that
 * order.
 */
#include "import/ImportRecord.h"

#include <algorithm>

ImportRecord::ImportRecord(QList<int> columns, QStringList texts, qint64 sourceRow)
    : texts_(std::move(texts))
    , columns_(std::move(columns))
    , sourceRow_(sourceRow)
{ }

QString ImportRecord::Column(qsizetype i) const
{
    if (columns_.isEmpty())
        return texts_.value(i);
    const auto at = std::lower_bound(columns_.cbegin(), columns_.cend(), i);
    // With columns 0 and 6, asking for 3 lands on 6, which differs, so the cell reads as empty.
    return at != columns_.cend() && *at == i ? texts_.at(at - columns_.cbegin()) : QString();
}

bool ImportRecord::IsBlank() const
{
    return std::all_of(texts_.cbegin(), texts_.cend(), [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

QStringList ImportRecord::Leading(qsizetype columns) const
{
    const qsizetype width = std::clamp<qsizetype>(columns, 0, Count());
    if (columns_.isEmpty())
        return width == texts_.size() ? texts_ : texts_.mid(0, width);
    QStringList cells(width);
    for (qsizetype i = 0; i < columns_.size() && columns_.at(i) < width; ++i)
        cells[columns_.at(i)] = texts_.at(i);
    return cells;
}

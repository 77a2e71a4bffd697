#include "data/RowReader.h"

#include "app/RecordsetHelpers.h"
#include "data/SqlText.h"

#include <QSqlField>

QString RowReader::Text(const QString& column) const
{
    const int i = record_.indexOf(prefix_.isEmpty() ? column : prefix_ + u'.' + column);
    if (i < 0)
        return {};
    return GetFieldText(record_.value(i));
}

int RowReader::Int(const QString& column) const
{
    return SqlText::LeadingInt(Text(column));
}

std::optional<QByteArray> RowReader::Bytes(const QString& column) const
{
    const int i = record_.indexOf(prefix_.isEmpty() ? column : prefix_ + u'.' + column);
    if (i < 0 || record_.isNull(i))
        return std::nullopt;
    return record_.value(i).toByteArray();
}

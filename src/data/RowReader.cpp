#include "data/RowReader.h"

#include "data/SqlText.h"

#include <QSqlField>

QString RowReader::Text(const QString& column) const
{
    const int i = record_.indexOf(prefix_.isEmpty() ? column : prefix_ + u'.' + column);
    if (i < 0)
        return {};
    const QVariant v = record_.value(i);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', -1);
    return v.toString();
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

#include "data/RowReader.h"

#include "app/RecordsetHelpers.h"
#include "data/SqlText.h"

#include <QSqlField>

RowReader::Places RowReader::PlacesOf(const QSqlRecord& record)
{
    // Names compare without regard to case, and the first column of a name wins, as in
    // QSqlRecord::indexOf.
    auto places = std::make_shared<QHash<QString, int>>();
    for (int i = record.count() - 1; i >= 0; --i)
        places->insert(record.fieldName(i).toLower(), i);
    return places;
}

int RowReader::IndexOf(const QString& column) const
{
    const QString name = prefix_.isEmpty() ? column : prefix_ + u'.' + column;
    if (places_) {
        const auto at = places_->constFind(name.toLower());
        if (at != places_->cend())
            return *at;
        // A qualified name may still name a column by its table (QSqlRecord's second rule).
        if (!name.contains(u'.'))
            return -1;
    }
    return record_.indexOf(name);
}

QString RowReader::Text(const QString& column) const
{
    const int i = IndexOf(column);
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
    const int i = IndexOf(column);
    if (i < 0 || record_.isNull(i))
        return std::nullopt;
    return record_.value(i).toByteArray();
}

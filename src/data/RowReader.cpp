#include "data/RowReader.h"

#include "app/RecordsetHelpers.h"
#include "data/SqlText.h"

#include <QSqlField>

RowReader::Places RowReader::PlacesOf(const QSqlRecord& record)
{
    // Names compare without regard to case, and the first column of a name wins, as in
    // QSqlRecord::indexOf.
    // Each column is also found under its own spelling, which is how the program asks for it,
    // so most look-ups need no lower-case copy of the name.
    auto places = std::make_shared<QHash<QString, int>>();
    for (int i = record.count() - 1; i >= 0; --i)
        places->insert(record.fieldName(i).toLower(), i);
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (places->value(name.toLower()) == i)
            places->insert(name, i);
    }
    return places;
}

namespace {

int IndexOfName(const QSqlRecord& record, const RowReader::Places& places, const QString& name)
{
    if (places) {
        auto at = places->constFind(name);
        if (at == places->cend())
            at = places->constFind(name.toLower());
        if (at != places->cend())
            return *at;
        // A qualified name may still name a column by its table (QSqlRecord's second rule).
        if (!name.contains(u'.'))
            return -1;
    }
    return record.indexOf(name);
}

} // namespace

int RowReader::IndexOf(const QString& column) const
{
    if (prefix_.isEmpty())
        return IndexOfName(record_, places_, column);
    // A reader of many rows asks for every column of every row: the qualified name is put
    // together in one reused buffer instead of a new text each time.
    thread_local QString qualified;
    qualified.resize(0);
    qualified.append(prefix_).append(u'.').append(column);
    return IndexOfName(record_, places_, qualified);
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

#include "data/InsertBuilder.h"

#include "app/RecordsetHelpers.h"
#include "app/SqlDialect.h"

template<typename Name>
InsertBuilder& InsertBuilder::Add(Name column, const QVariant& value)
{
    if (!values_.isEmpty())
        columns_ += u", ";
    SqlDialect::appendQuoted(columns_, column);
    values_ << (value.typeId() == QMetaType::QString ? BindText(value.toString()) : value);
    return *this;
}

InsertBuilder& InsertBuilder::Always(QStringView column, const QVariant& value)
{
    return Add(column, value);
}

InsertBuilder& InsertBuilder::Always(QLatin1StringView column, const QVariant& value)
{
    return Add(column, value);
}

InsertBuilder& InsertBuilder::IfSet(QStringView column, const QString& value)
{
    return value.isEmpty() ? *this : Add(column, value);
}

InsertBuilder& InsertBuilder::IfSet(QLatin1StringView column, const QString& value)
{
    return value.isEmpty() ? *this : Add(column, value);
}

InsertBuilder& InsertBuilder::Stamps(const QString& whoStamp, const QString& dateStamp)
{
    Add(QStringView(u"WhoStamp"), BindText(whoStamp));
    return Add(QStringView(u"DateStamp"), BindText(dateStamp));
}

SqlStatement InsertBuilder::Build() const
{
    return {SqlDialect::insertText(table_, columns_, values_.size()), values_};
}

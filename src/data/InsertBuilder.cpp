#include "app/RecordsetHelpers.h"
#include "app/SqlDialect.h"
#include "data/InsertBuilder.h"

#include "data/SqlText.h"

InsertBuilder& InsertBuilder::Always(const QString& column, const QVariant& value)
{
    columns_ << SqlDialect::quote(column);
    values_ << (value.typeId() == QMetaType::QString ? BindText(value.toString()) : value);
    return *this;
}

InsertBuilder& InsertBuilder::IfSet(const QString& column, const QString& value)
{
    if (!value.isEmpty())
        Always(column, value);
    return *this;
}

InsertBuilder& InsertBuilder::Stamps(const QString& whoStamp, const QString& dateStamp)
{
    Always(QStringLiteral("WhoStamp"), BindText(whoStamp));
    return Always(QStringLiteral("DateStamp"), BindText(dateStamp));
}

SqlStatement InsertBuilder::Build() const
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns_.size());
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(SqlDialect::quote(table_), columns_.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values_};
}

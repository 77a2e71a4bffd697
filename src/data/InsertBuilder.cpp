#include "data/InsertBuilder.h"

#include "data/SqlText.h"

InsertBuilder& InsertBuilder::Always(const QString& column, const QVariant& value)
{
    columns_ << SqlText::Quote(column);
    values_ << (value.typeId() == QMetaType::QString ? SqlText::Exact(value.toString()) : value);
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
    Always(QStringLiteral("WhoStamp"), SqlText::Exact(whoStamp));
    return Always(QStringLiteral("DateStamp"), SqlText::Exact(dateStamp));
}

SqlStatement InsertBuilder::Build() const
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns_.size());
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(SqlText::Quote(table_), columns_.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values_};
}

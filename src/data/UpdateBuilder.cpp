/*
 * Collects assignments and conditions, each with its bind value, and joins them into one UPDATE.
 * The column setters pass through Set, which drops a column that does not differ. Build adds the
 * stamps and leaves the text to BuildWithoutStamps. A condition must be given before building,
 * since without one the statement covers the whole table.
 */
#include "data/UpdateBuilder.h"

#include "app/RecordsetHelpers.h"
#include "app/SqlDialect.h"
#include "data/SqlText.h"

UpdateBuilder& UpdateBuilder::Exact(const QString& column, const QString& stored, const QString& edited)
{
    return Set(column, stored != edited, BindText(edited));
}

UpdateBuilder& UpdateBuilder::Value(const QString& column, const QString& stored, const QString& edited)
{
    return Set(column, stored != edited, SQLValue(edited));
}

UpdateBuilder& UpdateBuilder::Number(const QString& column, int stored, int edited)
{
    return Set(column, stored != edited, edited);
}

UpdateBuilder& UpdateBuilder::NumberText(const QString& column, const QString& stored, const QString& edited)
{
    return Set(column, stored != edited, SqlText::Number(edited));
}

UpdateBuilder& UpdateBuilder::Set(const QString& column, bool differs, const QVariant& value)
{
    if (differs) {
        sets_ << SqlDialect::quote(column) + QStringLiteral(" = ?");
        setValues_ << value;
    }
    return *this;
}

UpdateBuilder& UpdateBuilder::Where(const QString& column, const QVariant& storedValue)
{
    where_ << SqlDialect::quote(column) + QStringLiteral(" = ?");
    whereValues_ << (storedValue.typeId() == QMetaType::QString ? BindText(storedValue.toString()) : storedValue);
    return *this;
}

UpdateBuilder& UpdateBuilder::WhereCondition(const QString& condition, const QVariant& value)
{
    where_ << condition;
    whereValues_ << value;
    return *this;
}

UpdateBuilder& UpdateBuilder::UnchangedSince(const QString& loadedDateStamp, int loadedChangeCount)
{
    // The counter is set even when nothing else differs, so HasChanges() is true from here on; ask
    // it before this call. With a loaded count of 4 the statement writes 5 and matches only a row
    // still at 4.
    return Set(QStringLiteral("ChangeCount"), true, loadedChangeCount + 1)
        .WhereCondition(QStringLiteral("COALESCE(\"DateStamp\", '') = ?"), BindText(loadedDateStamp.trimmed()))
        .WhereCondition(QStringLiteral("\"ChangeCount\" = ?"), loadedChangeCount);
}

UpdateBuilder& UpdateBuilder::Where(const RowKey& storedKey)
{
    where_ << storedKey.Conditions();
    whereValues_ << storedKey.Values();
    return *this;
}

SqlStatement UpdateBuilder::Build(const QString& whoStamp, const QString& dateStamp) const
{
    if (sets_.isEmpty())
        return {};
    // The stamps go into a copy, so this builder stays as it was and can build again without
    // setting them twice.
    UpdateBuilder withStamps = *this;
    withStamps.Set(QStringLiteral("WhoStamp"), true, BindText(whoStamp));
    withStamps.Set(QStringLiteral("DateStamp"), true, BindText(dateStamp));
    return withStamps.BuildWithoutStamps();
}

SqlStatement UpdateBuilder::BuildWithoutStamps() const
{
    if (sets_.isEmpty())
        return {};
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(SqlDialect::quote(table_), sets_.join(QStringLiteral(", ")));
    if (!where_.isEmpty())
        sql += QStringLiteral(" WHERE ") + where_.join(QStringLiteral(" AND "));
    // Placeholders are filled by position: the SET values come first, as they do in the text.
    return {sql, setValues_ + whereValues_};
}

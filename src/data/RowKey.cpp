#include "data/RowKey.h"

#include "app/RecordsetHelpers.h"
#include "app/SqlDialect.h"
#include "data/SqlText.h"

RowKey& RowKey::Where(const QString& column, const QVariant& value)
{
    where_ << SqlDialect::quote(column) + QStringLiteral(" = ?");
    values_ << (value.typeId() == QMetaType::QString ? BindText(value.toString()) : value);
    return *this;
}

QString RowKey::Condition() const
{
    return where_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where_.join(QStringLiteral(" AND "));
}

SqlStatement RowKey::Delete() const
{
    return {QStringLiteral("DELETE FROM ") + SqlDialect::quote(table_) + Condition(), values_};
}

SqlStatement RowKey::SetColumn(const QString& column, const QVariant& value) const
{
    return {
        QStringLiteral("UPDATE %1 SET %2 = ?").arg(SqlDialect::quote(table_), SqlDialect::quote(column)) + Condition(),
        QVariantList {value} + values_};
}

SqlStatement RowKey::Exists() const
{
    return {QStringLiteral("SELECT 1 FROM ") + SqlDialect::quote(table_) + Condition(), values_};
}

RowKey RowKey::Recipient(
    const QString& table, const QString& companyID, const QString& formID, const QString& batchID, int seq)
{
    RowKey key(table);
    key.Where(QStringLiteral("CompanyID"), companyID)
        .Where(QStringLiteral("FormID"), formID)
        .Where(QStringLiteral("BatchID"), batchID)
        .Where(QStringLiteral("Seq"), seq);
    return key;
}

#include "data/RowKey.h"

#include "data/SqlText.h"

RowKey& RowKey::Where(const QString& column, const QVariant& value)
{
    where_ << SqlText::Quote(column) + QStringLiteral(" = ?");
    values_ << (value.typeId() == QMetaType::QString ? SqlText::Exact(value.toString()) : value);
    return *this;
}

QString RowKey::Condition() const
{
    return where_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where_.join(QStringLiteral(" AND "));
}

SqlStatement RowKey::Delete() const
{
    return {QStringLiteral("DELETE FROM ") + SqlText::Quote(table_) + Condition(), values_};
}

SqlStatement RowKey::SetColumn(const QString& column, const QVariant& value) const
{
    return {QStringLiteral("UPDATE %1 SET %2 = ?").arg(SqlText::Quote(table_), SqlText::Quote(column)) + Condition(),
            QVariantList{value} + values_};
}

SqlStatement RowKey::Exists() const
{
    return {QStringLiteral("SELECT 1 FROM ") + SqlText::Quote(table_) + Condition(), values_};
}

RowKey RowKey::Recipient(const QString& table, const QString& companyID, const QString& formID,
                         const QString& batchID, int seq)
{
    RowKey key(table);
    key.Where(QStringLiteral("CompanyID"), companyID)
        .Where(QStringLiteral("FormID"), formID)
        .Where(QStringLiteral("BatchID"), batchID)
        .Where(QStringLiteral("Seq"), seq);
    return key;
}

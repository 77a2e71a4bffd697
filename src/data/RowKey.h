#pragma once

#include "app/SqlStatement.h"

#include <QStringList>

// The key of one row, and the statements that address that row by it: its DELETE, a write of
// one column, and the test whether it exists.
class RowKey
{
public:
    explicit RowKey(const QString& table)
        : table_(table)
    { }
    // The key of a recipient-keyed row: CompanyID, FormID, BatchID, Seq.
    static RowKey Recipient(
        const QString& table, const QString& companyID, const QString& formID, const QString& batchID, int seq);
    RowKey& Where(const QString& column, const QVariant& value);
    SqlStatement Delete() const;
    // "UPDATE <table> SET <column> = ? WHERE <key>": writes one column of the keyed row.
    SqlStatement SetColumn(const QString& column, const QVariant& value) const;
    // "SELECT 1 FROM <table> WHERE <key>": whether the keyed row exists.
    SqlStatement Exists() const;

    // "<column> = ?" pieces and their values, for statements built elsewhere.
    const QStringList& Conditions() const { return where_; }
    const QVariantList& Values() const { return values_; }

private:
    QString Condition() const;
    QString table_;
    QStringList where_;
    QVariantList values_;
};

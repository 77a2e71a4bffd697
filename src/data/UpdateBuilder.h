#pragma once

#include "app/SqlStatement.h"
#include "data/Column.h"
#include "data/RowKey.h"

#include <QStringList>

// Builds the UPDATE that turns a stored row into its edited copy: only the columns whose text
// differs (exact, case-sensitive), then the edited copy's stamps, addressed by the stored key.
// When nothing differs the statement is empty and nothing is written; stamps alone never count.
class UpdateBuilder
{
public:
    explicit UpdateBuilder(const QString& table)
        : table_(table)
    { }

    // A column written as it stands: a blank new value is the empty text (keys and the columns a
    // record keeps exact).
    UpdateBuilder& Exact(const QString& column, const QString& stored, const QString& edited);
    // A column whose blank value is stored as NULL.
    UpdateBuilder& Value(const QString& column, const QString& stored, const QString& edited);
    // A number column (Seq).
    UpdateBuilder& Number(const QString& column, int stored, int edited);
    // A whole-number column held as text (OrderID).
    UpdateBuilder& NumberText(const QString& column, const QString& stored, const QString& edited);
    // A column set to a value of the caller's choice whenever it differs.
    UpdateBuilder& Set(const QString& column, bool differs, const QVariant& value);

    template<typename T, std::size_t N>
    UpdateBuilder& Values(const T& stored, const T& edited, const Column<T> (&columns)[N])
    {
        for (const Column<T>& c : columns)
            Value(QString::fromLatin1(c.name), stored.*(c.field), edited.*(c.field));
        return *this;
    }
    template<typename T, std::size_t N>
    UpdateBuilder& Exacts(const T& stored, const T& edited, const Column<T> (&columns)[N])
    {
        for (const Column<T>& c : columns)
            Exact(QString::fromLatin1(c.name), stored.*(c.field), edited.*(c.field));
        return *this;
    }

    // The recipient key of a recipient-keyed row (CompanyID, FormID, BatchID, Seq), written as it stands.
    template<typename T>
    UpdateBuilder& RecipientKey(const T& stored, const T& edited)
    {
        return Exact(QStringLiteral("CompanyID"), stored.CompanyID, edited.CompanyID)
            .Exact(QStringLiteral("FormID"), stored.FormID, edited.FormID)
            .Exact(QStringLiteral("BatchID"), stored.BatchID, edited.BatchID)
            .Number(QStringLiteral("Seq"), stored.Seq, edited.Seq);
    }

    // The WHERE condition, one key column at a time, with the stored value.
    UpdateBuilder& Where(const QString& column, const QVariant& storedValue);
    // A further condition of the caller's own text with one value ("COALESCE(\"DateStamp\", '') = ?").
    UpdateBuilder& WhereCondition(const QString& condition, const QVariant& value);
    // The whole stored key at once.
    UpdateBuilder& Where(const RowKey& storedKey);
    // The concurrency guard of a row that keeps a change counter: the statement touches the row
    // only while it still carries the loaded DateStamp and ChangeCount, and writes the counter
    // one higher. The stamp alone cannot tell two saves of the same second apart.
    UpdateBuilder& UnchangedSince(const QString& loadedDateStamp, int loadedChangeCount);

    bool HasChanges() const { return !sets_.isEmpty(); }

    // Empty when nothing differs; stamps are written only with a change.
    SqlStatement Build(const QString& whoStamp, const QString& dateStamp) const;
    // For a table whose stamps are not kept (none so far) or where the caller sets them itself.
    SqlStatement BuildWithoutStamps() const;

private:
    QString table_;
    QStringList sets_;
    QVariantList setValues_;
    QStringList where_;
    QVariantList whereValues_;
};

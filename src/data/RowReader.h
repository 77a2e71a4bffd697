#pragma once

#include "data/Column.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <memory>
#include <optional>

// Reads the current row of a query by column name: a NULL or a column the row lacks reads as the
// empty text. Joined rows name every column by its alias ("B.CompanyID"), so a column that is
// empty in one table never picks up another table's value.
class RowReader
{
public:
    // Where each column stands in the rows of one statement, made once from its first row for a
    // reader of many rows: finding a column by name in a record is a walk over all its columns.
    using Places = std::shared_ptr<const QHash<QString, int>>;
    static Places PlacesOf(const QSqlRecord& record);

    explicit RowReader(const QSqlRecord& record, const QString& prefix = {}, Places places = {})
        : record_(record)
        , prefix_(prefix)
        , places_(std::move(places))
    { }

    // The same row read under another table alias.
    RowReader As(const QString& prefix) const { return RowReader(record_, prefix, places_); }

    QString Text(const QString& column) const;
    int Int(const QString& column) const;
    // A picture or document column: nullopt for NULL or a missing column.
    std::optional<QByteArray> Bytes(const QString& column) const;
    bool IsEmptyRow() const { return record_.isEmpty(); }

    template<typename T, std::size_t N>
    void Fill(T& record, const Column<T> (&columns)[N]) const
    {
        for (const Column<T>& c : columns)
            record.*(c.field) = Text(QString::fromLatin1(c.name));
    }

    // The recipient key of a recipient-keyed row: CompanyID, FormID, BatchID, Seq.
    template<typename T>
    void RecipientKey(T& record) const
    {
        record.CompanyID = Text(QStringLiteral("CompanyID"));
        record.FormID = Text(QStringLiteral("FormID"));
        record.BatchID = Text(QStringLiteral("BatchID"));
        record.Seq = Int(QStringLiteral("Seq"));
    }

    // The stamps of a row: WhoStamp, DateStamp.
    template<typename T>
    void Stamps(T& record) const
    {
        record.WhoStamp = Text(QStringLiteral("WhoStamp"));
        record.DateStamp = Text(QStringLiteral("DateStamp"));
    }

private:
    int IndexOf(const QString& column) const;

    QSqlRecord record_;
    QString prefix_;
    Places places_;
};

// Every row of a query as a record that reads itself (T::Read(const RowReader&)); nullopt when the
// query failed.
template<typename T>
std::optional<QList<T>> ReadRecords(std::optional<QSqlQuery> q)
{
    if (!q)
        return std::nullopt;
    QList<T> records;
    while (q->next()) {
        T record;
        record.Read(RowReader(q->record()));
        records.append(record);
    }
    return records;
}

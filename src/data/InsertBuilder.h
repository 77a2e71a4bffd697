#pragma once

#include "app/SqlStatement.h"
#include "data/Column.h"

#include <QString>

// Builds one INSERT of a record: the key columns always, every further column only when its value
// is not exactly the empty text (so the column keeps its default), the stamps last. Imports write
// recipients by the thousand, so the text is written straight into one string as columns come.
class InsertBuilder
{
public:
    explicit InsertBuilder(const QString& table)
        : table_(table)
    {
        // Room for a recipient row's columns, so that the text is not moved as it grows.
        columns_.reserve(768);
        values_.reserve(48);
    }

    // A column written whatever it holds (keys, stamps, numbers, pictures).
    InsertBuilder& Always(QStringView column, const QVariant& value);
    InsertBuilder& Always(QLatin1StringView column, const QVariant& value);
    // A text column written only when it is not exactly empty; blanks are written as they are.
    InsertBuilder& IfSet(QStringView column, const QString& value);
    InsertBuilder& IfSet(QLatin1StringView column, const QString& value);

    template<typename T, std::size_t N>
    InsertBuilder& IfSet(const T& record, const Column<T> (&columns)[N])
    {
        for (const Column<T>& c : columns)
            IfSet(QLatin1StringView(c.name), record.*(c.field));
        return *this;
    }

    // The recipient key of a recipient-keyed row: CompanyID, FormID, BatchID, Seq.
    template<typename T>
    InsertBuilder& RecipientKey(const T& record)
    {
        return Always(QLatin1StringView("CompanyID"), record.CompanyID)
            .Always(QLatin1StringView("FormID"), record.FormID)
            .Always(QLatin1StringView("BatchID"), record.BatchID)
            .Always(QLatin1StringView("Seq"), record.Seq);
    }

    InsertBuilder& Stamps(const QString& whoStamp, const QString& dateStamp);

    SqlStatement Build() const;

private:
    template<typename Name>
    InsertBuilder& Add(Name column, const QVariant& value);

    QString table_;
    QString columns_; // quoted, comma-separated
    QVariantList values_;
};

#pragma once

#include "app/SqlStatement.h"
#include "data/Column.h"

#include <QStringList>

// Builds one INSERT of a record: the key columns always, every further column only when its value
// is not exactly the empty text (so the column keeps its default), the stamps last.
class InsertBuilder
{
public:
    explicit InsertBuilder(const QString& table) : table_(table) {}

    // A column written whatever it holds (keys, stamps, numbers, pictures).
    InsertBuilder& Always(const QString& column, const QVariant& value);
    // A text column written only when it is not exactly empty; blanks are written as they are.
    InsertBuilder& IfSet(const QString& column, const QString& value);

    template <typename T, std::size_t N> InsertBuilder& IfSet(const T& record, const Column<T> (&columns)[N])
    {
        for (const Column<T>& c : columns)
            IfSet(QString::fromLatin1(c.name), record.*(c.field));
        return *this;
    }

    InsertBuilder& Stamps(const QString& whoStamp, const QString& dateStamp);

    SqlStatement Build() const;

private:
    QString table_;
    QStringList columns_;
    QVariantList values_;
};

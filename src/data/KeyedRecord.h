#pragma once

#include "app/RecordsetHelpers.h"
#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/SqlText.h"
#include "data/UpdateBuilder.h"

// A key column of a record whose fields are all text; number marks a whole-number column
// (OrderID, Seq) that is bound as a number.
template<typename T>
struct KeyColumn
{
    const char* name;
    QString T::*field;
    bool number = false;
};

// The statements of the many records that are a key and text columns: the key always, the other
// columns when set; an UPDATE of the changed columns (blank as NULL) addressed by the stored key.
template<typename T>
class KeyedRecord
{
public:
    template<std::size_t K>
    static RowKey Key(const QString& table, const T& r, const KeyColumn<T> (&key)[K])
    {
        RowKey k(table);
        for (const KeyColumn<T>& c : key)
            k.Where(QString::fromLatin1(c.name), Bind(c, r));
        return k;
    }

    template<std::size_t K, std::size_t D>
    static SqlStatement Insert(
        const QString& table, const T& r, const KeyColumn<T> (&key)[K], const Column<T> (&data)[D])
    {
        InsertBuilder b(table);
        for (const KeyColumn<T>& c : key)
            b.Always(QLatin1StringView(c.name), Bind(c, r));
        return b.IfSet(r, data).Stamps(r.WhoStamp, r.DateStamp).Build();
    }

    template<std::size_t K, std::size_t D>
    static SqlStatement Update(const QString& table, const T& stored, const T& edited, const KeyColumn<T> (&key)[K],
        const Column<T> (&data)[D])
    {
        UpdateBuilder b(table);
        for (const KeyColumn<T>& c : key)
            b.Set(QString::fromLatin1(c.name), stored.*(c.field) != edited.*(c.field), Bind(c, edited));
        return b.Values(stored, edited, data).Where(Key(table, stored, key)).Build(edited.WhoStamp, edited.DateStamp);
    }

    template<std::size_t K>
    static SqlStatement Delete(const QString& table, const T& r, const KeyColumn<T> (&key)[K])
    {
        return Key(table, r, key).Delete();
    }

    // Fills key, columns and stamps from a row; a missing row leaves every field empty.
    template<std::size_t K, std::size_t D>
    static void Read(const RowReader& row, T& r, const KeyColumn<T> (&key)[K], const Column<T> (&data)[D])
    {
        for (const KeyColumn<T>& c : key)
            r.*(c.field) = row.Text(QString::fromLatin1(c.name));
        row.Fill(r, data);
        row.Stamps(r);
    }

private:
    static QVariant Bind(const KeyColumn<T>& c, const T& r)
    {
        return c.number ? SqlText::Number(r.*(c.field)) : BindText(r.*(c.field));
    }
};

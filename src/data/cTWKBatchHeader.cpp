/*
 * Builds the write statements for two batch tables of the same layout and loads their rows. The
 * table and identifier column names come from the object, fixed by its derived class's
 * constructor. The insert, update and load each handle the identifier by itself between the two
 * column lists, since its name differs by table.
 */
#include "data/cTWKBatchHeader.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"

namespace {
using T = cTWKBatchHeader;
constexpr Column<T> kBefore[] = {{"TransState", &T::TransState}, {"TransDate", &T::TransDate}};
constexpr Column<T> kAfter[] = {{"BatchDescription", &T::BatchDescription}, {"OrderQty", &T::OrderQty},
    {"Comment", &T::Comment}, {"BatchYear", &T::BatchYear}};
} // namespace

// The row is found by this object's BatchID, the stored one, while the stamps come from newBatch.
SqlStatement cTWKBatchHeader::Update(const cTWKBatchHeader& newBatch) const
{
    const QString table = QString::fromLatin1(table_);
    return UpdateBuilder(table)
        .Exact(QStringLiteral("BatchID"), BatchID, newBatch.BatchID)
        .Values(*this, newBatch, kBefore)
        .Value(QString::fromLatin1(identifierColumn_), Identifier(), newBatch.Identifier())
        .Values(*this, newBatch, kAfter)
        .Where(QStringLiteral("BatchID"), BatchID)
        .Build(newBatch.WhoStamp, newBatch.DateStamp);
}

SqlStatement cTWKBatchHeader::Delete() const
{
    return RowKey(QString::fromLatin1(table_)).Where(QStringLiteral("BatchID"), BatchID).Delete();
}

SqlStatement cTWKBatchHeader::Insert() const
{
    return InsertBuilder(QString::fromLatin1(table_))
        .Always(QStringLiteral("BatchID"), BatchID)
        .IfSet(*this, kBefore)
        .IfSet(QLatin1StringView(identifierColumn_), Identifier())
        .IfSet(*this, kAfter)
        .Stamps(WhoStamp, DateStamp)
        .Build();
}

void cTWKBatchHeader::Read(const RowReader& row)
{
    BatchID = row.Text(QStringLiteral("BatchID"));
    row.Fill(*this, kBefore);
    // Identifier() returns a reference, so this fills the derived class's own field.
    Identifier() = row.Text(QString::fromLatin1(identifierColumn_));
    row.Fill(*this, kAfter);
    row.Stamps(*this);
}

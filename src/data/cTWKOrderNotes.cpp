#include "data/cTWKOrderNotes.h"

#include "data/KeyedRecord.h"

namespace {
using T = cTWKOrderNotes;
const QString kTable = QStringLiteral("TWKOrderNotes");
constexpr KeyColumn<T> kKey[] = {{"OrderID", &T::OrderID, true}, {"Seq", &T::Seq, true}};
constexpr Column<T> kData[] = {{"Message0", &T::Message0}};
} // namespace

SqlStatement cTWKOrderNotes::Update(const cTWKOrderNotes& newTWKOrderNote) const
{
    return KeyedRecord<T>::Update(kTable, *this, newTWKOrderNote, kKey, kData);
}

SqlStatement cTWKOrderNotes::Delete() const
{
    return KeyedRecord<T>::Delete(kTable, *this, kKey);
}

SqlStatement cTWKOrderNotes::Insert() const
{
    return KeyedRecord<T>::Insert(kTable, *this, kKey, kData);
}

void cTWKOrderNotes::Read(const RowReader& row)
{
    KeyedRecord<T>::Read(row, *this, kKey, kData);
}

#include "data/cTWKMessage.h"

#include "data/KeyedRecord.h"

namespace {
using T = cTWKMessage;
const QString kTable = QStringLiteral("TWKEMessages");
constexpr KeyColumn<T> kKey[] = {{"MsgID", &T::MsgID, false}};
constexpr Column<T> kData[] = {{"MsgType", &T::MsgType}, {"Message", &T::Message}, {"Comment", &T::Comment}};
} // namespace

SqlStatement cTWKMessage::Update(const cTWKMessage& newMessage) const
{
    return KeyedRecord<T>::Update(kTable, *this, newMessage, kKey, kData);
}

SqlStatement cTWKMessage::Delete() const
{
    return KeyedRecord<T>::Delete(kTable, *this, kKey);
}

SqlStatement cTWKMessage::Insert() const
{
    return KeyedRecord<T>::Insert(kTable, *this, kKey, kData);
}

void cTWKMessage::Read(const RowReader& row)
{
    KeyedRecord<T>::Read(row, *this, kKey, kData);
}

/*
 * Moves a BTINResults row between the database and its record through shared column lists. The key
 * and data lists feed the update, delete, insert and load, so a column added to the data list
 * reaches the three that use it at once. The XML has a list of its own, which a new column must
 * join separately.
 */
#include "data/cTWKBTINResults.h"

#include "data/KeyedRecord.h"
#include "data/XmlLines.h"

namespace {
using T = cTWKBTINResults;
const QString kTable = QStringLiteral("BTINResults");
constexpr KeyColumn<T> kKey[] = {{"CompanyID", &T::CompanyID, false}, {"OrderID", &T::OrderID, true}};
constexpr Column<T> kData[]
    = {{"NumRecips", &T::NumRecips}, {"RecvDate", &T::RecvDate}, {"TransDate", &T::TransDate}, {"Status", &T::Status}};
constexpr Column<T> kXml[] = {
    {"OrderID", &T::OrderID},
    {"CompanyID", &T::CompanyID},
    {"NumRecips", &T::NumRecips},
    {"RecvDate", &T::RecvDate},
    {"TransDate", &T::TransDate},
    {"Status", &T::Status},
    {"WhoStamp", &T::WhoStamp},
    {"DateStamp", &T::DateStamp},
};
} // namespace

SqlStatement cTWKBTINResults::Update(const cTWKBTINResults& newOrder) const
{
    // The current object supplies the stored state and newOrder the wanted one, so call it on the
    // loaded record.
    return KeyedRecord<T>::Update(kTable, *this, newOrder, kKey, kData);
}

SqlStatement cTWKBTINResults::Delete() const
{
    return KeyedRecord<T>::Delete(kTable, *this, kKey);
}

SqlStatement cTWKBTINResults::Insert() const
{
    return KeyedRecord<T>::Insert(kTable, *this, kKey, kData);
}

QString cTWKBTINResults::GetXML() const
{
    return XmlLines(QString()).Add(*this, kXml).Text();
}

void cTWKBTINResults::Read(const RowReader& row)
{
    KeyedRecord<T>::Read(row, *this, kKey, kData);
}

#include "data/cTWKCustomers.h"

#include "data/KeyedRecord.h"

namespace {
using T = cTWKCustomers;
const QString kTable = QStringLiteral("TWKCustomers");
constexpr KeyColumn<T> kKey[] = {{"CustomerID", &T::CustomerID}};
constexpr Column<T> kData[] = {
    {"Contact", &T::Contact},
    {"FirstName", &T::FirstName},
    {"LastName", &T::LastName},
    {"Address1", &T::Address1},
    {"Address2", &T::Address2},
    {"Country", &T::Country},
    {"City", &T::City},
    {"State", &T::State},
    {"ZipCode", &T::ZipCode},
    {"TelephoneNumber", &T::TelephoneNumber},
    {"TelephoneExtension", &T::TelephoneExtension},
    {"FaxNumber", &T::FaxNumber},
    {"EmailAddress", &T::EMailAddress},
    {"InternalComment", &T::InternalComment},
};
} // namespace

SqlStatement cTWKCustomers::Update(const cTWKCustomers& newCustomer) const
{
    return KeyedRecord<T>::Update(kTable, *this, newCustomer, kKey, kData);
}

SqlStatement cTWKCustomers::Delete() const
{
    return KeyedRecord<T>::Delete(kTable, *this, kKey);
}

SqlStatement cTWKCustomers::Insert() const
{
    return KeyedRecord<T>::Insert(kTable, *this, kKey, kData);
}

void cTWKCustomers::Read(const RowReader& row)
{
    KeyedRecord<T>::Read(row, *this, kKey, kData);
}

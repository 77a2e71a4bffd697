#include "data/cTWKPayments.h"

#include "data/CardNumber.h"
#include "data/KeyedRecord.h"
#include "forms/FormText.h"

namespace {
using T = cTWKPayments;
const QString kTable = QStringLiteral("TWKPayments");
constexpr KeyColumn<T> kKey[] = {{"OrderID", &T::OrderID, true}};
constexpr Column<T> kData[] = {
    {"FirstName", &T::FirstName},
    {"CustomerID", &T::CustomerID},
    {"RecvDate", &T::RecvDate},
    {"CCNum", &T::CCNum},
    {"LastName", &T::LastName},
    {"ExpDate", &T::ExpDate},
    {"TransID", &T::TransID},
    {"ResponseCode", &T::ResponseCode},
    {"AvsCode", &T::AvsCode},
    {"Amount", &T::Amount},
    {"InternalComment", &T::InternalComment},
};

T Masked(const T& r)
{
    T m = r;
    m.CCNum = CardNumber::Mask(r.CCNum);
    return m;
}
} // namespace

SqlStatement cTWKPayments::Update(const cTWKPayments& newOrder) const
{
    return KeyedRecord<T>::Update(kTable, *this, Masked(newOrder), kKey, kData);
}

SqlStatement cTWKPayments::Delete() const
{
    return KeyedRecord<T>::Delete(kTable, *this, kKey);
}

SqlStatement cTWKPayments::Insert() const
{
    return KeyedRecord<T>::Insert(kTable, Masked(*this), kKey, kData);
}

void cTWKPayments::FormatMoney()
{
    Amount = FormText::moneyText(Amount).value_or(Amount);
}

void cTWKPayments::Read(const RowReader& row)
{
    KeyedRecord<T>::Read(row, *this, kKey, kData);
}

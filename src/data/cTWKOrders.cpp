#include "data/cTWKOrders.h"

#include "data/FieldCipher.h"
#include "data/KeyedRecord.h"
#include "data/XmlLines.h"
#include "forms/FormText.h"

namespace {
using T = cTWKOrders;
const QString kTable = QStringLiteral("TWKOrders");
constexpr KeyColumn<T> kKey[] = {{"OrderID", &T::OrderID, true}};
// CCNumber is in this list, but Insert and Update hand it over enciphered.
constexpr Column<T> kData[] = {
    {"CompanyID", &T::CompanyID},
    {"CustomerID", &T::CustomerID},
    {"RecvDate", &T::RecvDate},
    {"IRSTransState", &T::IRSTransState},
    {"IRSTransDate", &T::IRSTransDate},
    {"BTINState", &T::BTINState},
    {"IRSTransID", &T::IRSTransID},
    {"PrintMailState", &T::PrintMailState},
    {"ReqPrintMail", &T::ReqPrintMail},
    {"ReqBTIN", &T::ReqBTIN},
    {"ReqSpecFile", &T::ReqSpecFile},
    {"OrderStatus", &T::OrderStatus},
    {"OrderType", &T::OrderType},
    {"InternalComment", &T::InternalComment},
    {"CCName", &T::CCName},
    {"CCAddress1", &T::CCAddress1},
    {"CCZipCode", &T::CCZipCode},
    {"CCNumber", &T::CCNumber},
    {"CCExpDate", &T::CCExpDate},
    {"TTLPrices", &T::TTLPrices},
    {"FilePassword", &T::FilePassword},
    {"Payed", &T::Payed},
    {"RefOrderID", &T::RefOrderID},
};

// The record as it is stored: its card number enciphered.
std::optional<T> Stored(const T& r, const FieldCipher* cardCipher)
{
    if (r.CCNumber.isEmpty())
        return r;
    if (!cardCipher)
        return std::nullopt;
    T s = r;
    s.CCNumber = cardCipher->Encrypt(r.CCNumber);
    return s;
}
} // namespace

std::optional<SqlStatement> cTWKOrders::Update(
    const cTWKOrders& newOrder, const FieldCipher* cardCipher, bool rewriteCard) const
{
    // Only the new number needs the cipher, and only when it is written.
    T stored = *this;
    T edited = newOrder;
    if (CCNumber == newOrder.CCNumber) {
        stored.CCNumber.clear();
        edited.CCNumber.clear();
        SqlStatement others = KeyedRecord<T>::Update(kTable, stored, edited, kKey, kData);
        if (!rewriteCard || newOrder.CCNumber.isEmpty() || others.isEmpty())
            return others;
    }
    const std::optional<T> enciphered = Stored(newOrder, cardCipher);
    if (!enciphered)
        return std::nullopt;
    edited.CCNumber = enciphered->CCNumber;
    return KeyedRecord<T>::Update(kTable, stored, edited, kKey, kData);
}

SqlStatement cTWKOrders::Delete() const
{
    return KeyedRecord<T>::Delete(kTable, *this, kKey);
}

std::optional<SqlStatement> cTWKOrders::Insert(const FieldCipher* cardCipher) const
{
    const std::optional<T> stored = Stored(*this, cardCipher);
    if (!stored)
        return std::nullopt;
    return KeyedRecord<T>::Insert(kTable, *stored, kKey, kData);
}

void cTWKOrders::FormatMoney()
{
    TTLPrices = FormText::moneyText(TTLPrices).value_or(TTLPrices);
}

QString cTWKOrders::GetXML() const
{
    return XmlLines(QString())
        .Add(QStringLiteral("OrderID"), OrderID)
        .Add(*this, kData)
        .Stamps(WhoStamp, DateStamp)
        .Text();
}

bool cTWKOrders::Read(const RowReader& row, const FieldCipher* cardCipher)
{
    KeyedRecord<T>::Read(row, *this, kKey, kData);
    if (CCNumber.isEmpty())
        return true;
    const std::optional<QString> clear = cardCipher ? cardCipher->Decrypt(CCNumber) : std::nullopt;
    if (!clear)
        return false;
    CCNumber = *clear;
    return true;
}

/*
 * Builds the SQL statements for one OrderReceipts row and its XML. Two column tables keep storing
 * and sending apart: update and insert take the shorter one plus a masked card number, while the
 * XML takes the longer one with the card number and security code as held. Update runs on the
 * receipt as loaded, whose OrderID, OrderSeq and Seq find the row, and takes the edited receipt as
 * argument.
 */
#include "data/cOrderReceipts.h"

#include "app/RecordsetHelpers.h"
#include "data/CardNumber.h"
#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/SqlText.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using C = Column<cOrderReceipts>;
using R = cOrderReceipts;
const QString kTable = QStringLiteral("OrderReceipts");
// CardNumber is left out because update and insert mask it in a step of their own, and CardCVV
// because a column listed here would be stored.
constexpr C kData[] = {
    {"CardType", &R::CardType},
    {"CardExp", &R::CardExp},
    {"AuthStatus", &R::AuthStatus},
    {"AuthCode", &R::AuthCode},
    {"Tax", &R::Tax},
    {"Price", &R::Price},
    {"TTLPrice", &R::TTLPrice},
};
constexpr C kXml[] = {
    {"OrderID", &R::OrderID},
    {"OrderSeq", &R::OrderSeq},
    {"Seq", &R::Seq},
    {"CardType", &R::CardType},
    {"CardCVV", &R::CardCVV},
    {"CardNumber", &R::CardNumber},
    {"CardExp", &R::CardExp},
    {"AuthStatus", &R::AuthStatus},
    {"AuthCode", &R::AuthCode},
    {"Tax", &R::Tax},
    {"Price", &R::Price},
    {"TTLPrice", &R::TTLPrice},
    {"WhoStamp", &R::WhoStamp},
    {"DateStamp", &R::DateStamp},
};

RowKey KeyOf(const R& r)
{
    return RowKey(kTable)
        .Where(QStringLiteral("OrderID"), SqlText::Number(r.OrderID))
        .Where(QStringLiteral("OrderSeq"), SqlText::Number(r.OrderSeq))
        .Where(QStringLiteral("Seq"), SqlText::Number(r.Seq));
}
} // namespace

SqlStatement cOrderReceipts::Update(const cOrderReceipts& newOrderReceipt) const
{
    // The card numbers are compared as held and masked only for writing, so two different numbers
    // with the same last four digits still count as a change.
    return UpdateBuilder(kTable)
        .NumberText(QStringLiteral("OrderID"), OrderID, newOrderReceipt.OrderID)
        .NumberText(QStringLiteral("OrderSeq"), OrderSeq, newOrderReceipt.OrderSeq)
        .NumberText(QStringLiteral("Seq"), Seq, newOrderReceipt.Seq)
        .Set(QStringLiteral("CardNumber"), CardNumber != newOrderReceipt.CardNumber,
            SQLValue(CardNumber::Mask(newOrderReceipt.CardNumber)))
        .Values(*this, newOrderReceipt, kData)
        .Where(KeyOf(*this))
        .Build(newOrderReceipt.WhoStamp, newOrderReceipt.DateStamp);
}

SqlStatement cOrderReceipts::Delete() const
{
    return KeyOf(*this).Delete();
}

SqlStatement cOrderReceipts::Insert() const
{
    // Before :: C++ looks up only namespaces, types and templates, so CardNumber::Mask(CardNumber)
    // calls the helper with the field of the same name.
    return InsertBuilder(kTable)
        .Always(QStringLiteral("OrderID"), SqlText::Number(OrderID))
        .Always(QStringLiteral("OrderSeq"), SqlText::Number(OrderSeq))
        .Always(QStringLiteral("Seq"), SqlText::Number(Seq))
        .IfSet(QStringLiteral("CardNumber"), CardNumber::Mask(CardNumber))
        .IfSet(*this, kData)
        .Stamps(WhoStamp, DateStamp)
        .Build();
}

QString cOrderReceipts::GetXML() const
{
    return XmlLines().Add(*this, kXml).Text();
}

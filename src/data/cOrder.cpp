/*
 * Builds the SQL statements for one Orders row and the XML of an order with its receipts. Three
 * column tables pair names with members: the text key serves the row condition, update and insert,
 * the data columns serve update, insert and XML, and the third opens the XML. The statements cover
 * the order's own row alone; the receipts are reached only through the XML.
 */
#include "data/cOrder.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/SqlText.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using C = Column<cOrder>;
using O = cOrder;
const QString kTable = QStringLiteral("Orders");
// OrderID and OrderSeq are missing here because they are passed as numbers, though held as text;
// each use adds them separately.
constexpr C kTextKey[] = {{"CompanyID", &O::CompanyID}, {"FormID", &O::FormID}, {"BatchID", &O::BatchID}};
constexpr C kData[] = {
    {"OrderType", &O::OrderType},
    {"OrderDate", &O::OrderDate},
    {"ConfNumber", &O::ConfNumber},
    {"RecipientCount", &O::RecipientCount},
    {"ContactFirstName", &O::ContactFirstName},
    {"ContactLastName", &O::ContactLastName},
    {"ContactAddress1", &O::ContactAddress1},
    {"ContactCity", &O::ContactCity},
    {"ContactState", &O::ContactState},
    {"ContactZipCode", &O::ContactZipCode},
    {"Tax", &O::Tax},
    {"Price", &O::Price},
    {"TTLPrice", &O::TTLPrice},
};
// The XML names the order by its key without the company; the data follows as stored.
constexpr C kXmlKey[] = {
    {"OrderID", &O::OrderID},
    {"OrderSeq", &O::OrderSeq},
    {"FormID", &O::FormID},
    {"BatchID", &O::BatchID},
};

RowKey KeyOf(const O& o)
{
    RowKey key(kTable);
    key.Where(QStringLiteral("OrderID"), SqlText::Number(o.OrderID))
        .Where(QStringLiteral("OrderSeq"), SqlText::Number(o.OrderSeq));
    for (const C& c : kTextKey)
        key.Where(QString::fromLatin1(c.name), o.*(c.field));
    return key;
}
} // namespace

SqlStatement cOrder::Update(const cOrder& newOrder) const
{
    // This object is the row as loaded and supplies the condition; newOrder supplies the new
    // values, key parts included, and the stamps.
    return UpdateBuilder(kTable)
        .NumberText(QStringLiteral("OrderID"), OrderID, newOrder.OrderID)
        .NumberText(QStringLiteral("OrderSeq"), OrderSeq, newOrder.OrderSeq)
        .Exacts(*this, newOrder, kTextKey)
        .Values(*this, newOrder, kData)
        .Where(KeyOf(*this))
        .Build(newOrder.WhoStamp, newOrder.DateStamp);
}

SqlStatement cOrder::Delete() const
{
    return KeyOf(*this).Delete();
}

SqlStatement cOrder::Insert() const
{
    InsertBuilder b(kTable);
    b.Always(QStringLiteral("OrderID"), SqlText::Number(OrderID))
        .Always(QStringLiteral("OrderSeq"), SqlText::Number(OrderSeq));
    for (const C& c : kTextKey)
        b.Always(QLatin1StringView(c.name), this->*(c.field));
    return b.IfSet(*this, kData).Stamps(WhoStamp, DateStamp).Build();
}

QString cOrder::GetReceiptsXML() const
{
    // With no receipts the text stays empty, and GetXML still writes an opening and a closing
    // Receipts tag around it.
    QString text;
    for (const cOrderReceipts& r : Receipts)
        text += QStringLiteral("<Receipt>") + r.GetXML() + QStringLiteral("</Receipt>");
    return text;
}

QString cOrder::GetXML() const
{
    return XmlLines()
        .Add(*this, kXmlKey)
        .Add(*this, kData)
        .Raw(QStringLiteral("<Receipts>") + GetReceiptsXML() + QStringLiteral("</Receipts>\r\n"))
        .Stamps(WhoStamp, DateStamp)
        .Text();
}

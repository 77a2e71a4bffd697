/*
 * Fetches the service's list of pending orders and turns its XML into records with running totals.
 * GetPendingOrders sends the request and gives the reply's root to Read, which looks at the
 * elements three levels down: an order id starts a new order, and the values after it belong to
 * that order until the next id. PriceUnits turns price texts into whole ten-thousandths of a
 * dollar so that the sum stays exact, and EstimatedValue rounds that sum to cents for display.
 */
#include "processing/PendingOrders.h"

#include "app/Prompter.h"
#include "app/TextHelpers.h"
#include "service/ServiceCall.h"
#include "xml/SimpleElement.h"

#include <QLocale>
#include <QRegularExpression>

QString PendingOrderList::EstimatedValue() const
{
    // Adding half a cent before the whole-number division rounds to the nearest cent: 12350
    // becomes 12400, then 124, shown as $1.24. The division cuts toward zero, so a negative value
    // needs -50 to round the same way.
    const double dollars = double((value + (value >= 0 ? 50 : -50)) / 100) / 100.0;
    return QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(dollars, QStringLiteral("$"), 2);
}

namespace PendingOrders {

qint64 PriceUnits(const QString& text)
{
    // Every part is optional, so the pattern matches any text and reading stops at the first
    // character that does not fit: "12.50 USD" is read as 12.50, and "abc" leaves both digit
    // groups empty and gives 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?)(\\d*)(?:\\.(\\d*))?"));
    const QRegularExpressionMatch m = leading.match(text);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    // Prices are small; anything past nine digits of dollars is not a price and counts as 0.
    if (whole.size() > 9)
        return 0;
    qint64 units = whole.toLongLong() * 10000;
    // Padding gives the fraction its place value: "5" becomes "5000", so "1.5" is 15000 units.
    const QString four = (fraction + QStringLiteral("0000")).left(4);
    units += four.toLongLong();
    // The fifth decimal rounds the fourth: "1.23456" gives 12345 and then 12346. The sign is
    // applied last, so "-1.23456" gives -12346.
    if (fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5'))
        ++units;
    return m.captured(1) == QLatin1String("-") ? -units : units;
}

std::optional<PendingOrderList> Read(const SimpleElement& root, QString* error)
{
    PendingOrderList list;
    const SimpleElements& groups = root.ChildElements();
    for (qsizetype g = 0; g < groups.Count(); ++g) {
        const SimpleElements& items = groups.Item(g)->ChildElements();
        for (qsizetype i = 0; i < items.Count(); ++i) {
            const SimpleElements& values = items.Item(i)->ChildElements();
            for (qsizetype v = 0; v < values.Count(); ++v) {
                const SimpleElement* e = values.Item(v);
                const QString name = e->Name().toUpper();
                // CDATA text is literal already; unescaping it as well would turn a written
                // "&amp;" into "&".
                const QString text = e->TextFromCDATA() ? e->Text() : XmlUnescape(e->Text());
                if (name == QLatin1String("ORDERID")) {
                    list.orders.push_back(PendingOrder {text, {}, {}, {}, {}, {}});
                    continue;
                }
                static const QStringList known {QStringLiteral("TTLPRICES"), QStringLiteral("SUBMISSIONTYPE"),
                    QStringLiteral("WHOSTAMP"), QStringLiteral("DATESTAMP"), QStringLiteral("NUMPAYEES")};
                // Unknown names are passed over before the check for an order, so they may stand
                // ahead of the first order id, while a known value there refuses the whole list.
                if (!known.contains(name))
                    continue;
                if (list.orders.empty()) {
                    if (error)
                        *error
                            = QStringLiteral("The list of pending orders holds %1 before any order id.").arg(e->Name());
                    return std::nullopt;
                }
                PendingOrder& order = list.orders.back();
                if (name == QLatin1String("TTLPRICES")) {
                    order.TTLPrices = text;
                    list.value += PriceUnits(text);
                } else if (name == QLatin1String("SUBMISSIONTYPE")) {
                    order.SubmissionType = text;
                    // The types are matched exactly, as OrderImports::Import does, so "excel"
                    // counts as a software order. An order without a submission type element is in
                    // none of the four counts.
                    if (text == QLatin1String("EXCEL"))
                        ++list.excelOrders;
                    else if (text == QLatin1String("BTIN"))
                        ++list.btinOrders;
                    else if (text == QLatin1String("PREPAY"))
                        ++list.payments;
                    else
                        ++list.softwareOrders;
                } else if (name == QLatin1String("WHOSTAMP")) {
                    order.WhoStamp = text;
                } else if (name == QLatin1String("DATESTAMP")) {
                    order.DateStamp = text;
                } else {
                    order.NumRecip = text;
                }
            }
        }
    }
    return list;
}

std::optional<PendingOrderList> GetPendingOrders(const QString& url)
{
    ServiceCall call(QStringLiteral("ListPOrders"), QStringLiteral("Calculating Quote Amount..."));
    call.setProcessingSide(true);
    call.setURL(url);
    call.setUnexpectedErrorBox(QStringLiteral("GetPendingOrders()"), QStringLiteral("Transmit File Error: "));
    if (!call.Send(QStringLiteral("<ListOrders>Y</ListOrders>")))
        return std::nullopt;
    QString error;
    // The root is used only once Send has succeeded. A list that Read refuses is reported below,
    // with the reason Read left in error.
    std::optional<PendingOrderList> list = Read(*call.Root(), &error);
    if (!list)
        Prompter::current().info(QStringLiteral("GetPendingOrders()"),
            QStringLiteral("Transmit File Error: %1-").arg(kUnreadableList) + error);
    return list;
}

} // namespace PendingOrders

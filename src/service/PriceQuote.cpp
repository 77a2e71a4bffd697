/*
 * Builds the body of a price quote request and turns the price in the reply into display text.
 * HasCount and RequestBody read the count with the same DecimalText::Read, so the number that was
 * tested is the number that is sent.
 */
#include "service/PriceQuote.h"

#include "service/PaymentChecks.h"
#include "service/ServiceProtocol.h"
#include "validation/DecimalText.h"

#include <QRegularExpression>

namespace PriceQuote {

namespace {
QString yn(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}
} // namespace

bool HasCount(const QString& numRecipients)
{
    const DecimalText count = DecimalText::Read(numRecipients);
    return count.hasDigits() && !count.isZero();
}

QString RequestBody(const QString& numRecipients, bool printMail, bool bulkTin, bool secureFileDelivery)
{
    using ServiceProtocol::Element;
    return QStringLiteral("<Order>")
        + Element(QStringLiteral("NumRecipients"), DecimalText::Read(numRecipients).toGeneral())
        + Element(QStringLiteral("PrintMail"), yn(printMail)) + Element(QStringLiteral("BulkTIN"), yn(bulkTin))
        + Element(QStringLiteral("SecureFileDeliv"), yn(secureFileDelivery)) + QStringLiteral("</Order>");
}

std::optional<QString> QuotedPrice(const QString& price)
{
    // The pattern is anchored, so the whole trimmed text must fit: "12." and "-3.5" pass, "$5" and
    // "1,250.00" do not.
    static const QRegularExpression amount(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,12}(\\.[0-9]{0,4})?")));
    const QString text = price.trimmed();
    if (!amount.match(text).hasMatch())
        return std::nullopt;
    // CurrencyText returns text it cannot read unchanged, which is why the pattern is tested
    // first.
    return PaymentChecks::CurrencyText(text);
}

QString CountMessage()
{
    return QStringLiteral("You must enter the number of recipients you wish to retrieve a quote for.");
}

QString RetrievedMessage()
{
    return QStringLiteral("Price Quote Retrieved");
}

} // namespace PriceQuote

#pragma once

#include <QString>
#include <optional>

// The price quote of the payments screen: the body of its "PriceQuote" request and the reading
// of the quoted price.
namespace PriceQuote {

// The count typed, read as a number ("3 boxes" is 3, "-2" is -2); zero when it does not begin with
// a number, and then there is nothing to quote.
bool HasCount(const QString& numRecipients);

// "<Order>", the count as a plain decimal number, the three services as "Y" or "N", "</Order>".
QString RequestBody(const QString& numRecipients, bool printMail, bool bulkTin, bool secureFileDelivery);

// The PRICE value of the reply ("0.00" when the reply had none) in the US currency form; nullopt
// when it is not a decimal amount.
std::optional<QString> QuotedPrice(const QString& price);

QString CountMessage();
QString RetrievedMessage();

} // namespace PriceQuote

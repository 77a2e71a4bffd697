#pragma once

#include <QDate>
#include <QHash>
#include <QString>

class cRegistration;

// What the New Payment boxes hold: each box's text by its field key (ContactFirstName ... CardCVV),
// and the chosen card type.
struct PaymentEntry
{
    QHash<QString, QString> boxes;
    QString cardType;

    QString box(const QString& key) const { return boxes.value(key); }
};

// The checks of a card payment before it is sent, and the amount rules the payment screen shares.
namespace PaymentChecks {

// The line shown when the contact block lacks a name or e-mail address, which the service needs
// to send the receipt.
QString ContactDetailsLine();
// The contact block has a first name, a last name and an e-mail address.
bool ContactComplete(const cRegistration& registration);

// Every failed check as a line followed by CR LF, in a fixed order; the empty text when the payment
// may be sent. "Empty" is exactly "": blanks count as content. today decides whether the card has
// expired; a card is good through its expiry month.
QString Check(const PaymentEntry& entry, const cRegistration& registration, const QDate& today);

// The amount as money text with two decimals, read as the amount box reads it when left ("25"
// gives "25.00", "1,250.5" gives "1250.50", a text without a digit "0.00"). A text that is no plain
// amount (DecimalText::IsPlainAmount: "1.234,56") stays as given, trimmed: Check names it.
QString AmountText(const QString& amount);
// The amount, read as AmountText reads it, in the US currency form the messages and the payments
// list use ("$1,234.50"); a text that is no plain amount as given, trimmed.
QString CurrencyText(const QString& amount);

} // namespace PaymentChecks

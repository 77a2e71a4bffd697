#include "service/PaymentChecks.h"

#include "app/mccVD.h"
#include "data/cRegistration.h"
#include "validation/DecimalText.h"

#include <QLocale>

namespace PaymentChecks {

QString ContactDetailsLine()
{
    return QStringLiteral("-Please enter your contact details (first name, last name and e-mail address) on the "
                          "Registration Details screen before creating a payment.");
}

bool ContactComplete(const cRegistration& registration)
{
    return !registration.FirstName.isEmpty() && !registration.LastName.isEmpty() && !registration.EmailAddr.isEmpty();
}

QString Check(const PaymentEntry& entry, const cRegistration& registration, const QDate& today)
{
    QString message;
    const auto line = [&message](const QString& text) { message += text + QStringLiteral("\r\n"); };
    if (!ContactComplete(registration))
        line(ContactDetailsLine());

    const struct
    {
        const char* key;
        const char* text;
    } required[] = {
        {"ContactFirstName", "-First Name Is Required"},
        {"ContactLastName", "-Last Name Is Required"},
        {"ContactAddress1", "-Address Is Required"},
        {"ContactState", "-State Is Required"},
        {"ContactZipCode", "-ZipCode Is Required"},
        {"CardNumber", "-Card Number Is Required"},
        {"CardExp", "-Card Expiriation Date Is Required"},
        {"CardZip", "-Card ZipCode Is Required"},
        {"TTLPrice", "-Amount Is Required"},
    };
    for (const auto& r : required)
        if (entry.box(QLatin1String(r.key)).isEmpty())
            line(QLatin1String(r.text));

    if (DecimalText::Read(entry.box(QStringLiteral("TTLPrice"))).toCents() <= 0)
        line(QStringLiteral("-Amount must be greater than 0."));
    if (entry.box(QStringLiteral("CardCVV")).size() < 3)
        line(QStringLiteral("-CardCVV Is missing or invalid"));
    // An empty number has its own line above.
    const QString number = entry.box(QStringLiteral("CardNumber"));
    if (!number.isEmpty() && !IsLuhnValid(number))
        line(QStringLiteral("-Credit Card Number is Invalid"));

    // MMYY: the month from the first two characters, the year from the last two.
    const QString exp = entry.box(QStringLiteral("CardExp"));
    const auto leading = [](const QString& text) {
        const qint64 cents = DecimalText::Read(text).toCents();
        return int(cents / 100);
    };
    const int month = leading(exp.left(2));
    const int year = leading(exp.right(2));
    const int thisMonth = today.month();
    const int thisYear = today.year() % 100;
    if (thisMonth > month && thisYear >= year)
        line(QStringLiteral("-Credit Card Exp Month is Invalid"));
    if (thisYear > year)
        line(QStringLiteral("-Credit Card Exp Year is Invalid"));
    return message;
}

QString AmountText(const QString& amount)
{
    return DecimalText::Read(amount).toMoney();
}

QString CurrencyText(const QString& amount)
{
    const qint64 cents = DecimalText::Read(amount).toCents();
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toCurrencyString(double(cents) / 100.0, QStringLiteral("$"), 2);
}

} // namespace PaymentChecks

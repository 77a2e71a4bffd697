/*
 * Checks the typed card payment box by box, collecting one complaint line per failed check, and
 * turns the typed amount into stored and displayed text. Check, AmountText and CurrencyText all
 * read the amount through ReadAmount, so the sum that was checked is also the sum that is sent and
 * shown. Nothing is kept between calls: the boxes, the contact block and today's date come in as
 * arguments.
 */
#include "service/PaymentChecks.h"

#include "app/mccVD.h"
#include "data/cRegistration.h"
#include "validation/DecimalText.h"

#include <QLocale>
#include <algorithm>
#include <optional>

namespace {

// An amount as the amount box reads it when left: a plain amount by its value, its dollar sign and
// US thousands commas left out ("$1,250.00" is 1250.00), a text without a digit as 0; nullopt for
// any other text ("1.234,56", "12O0"), which would be read as another sum.
std::optional<DecimalText> ReadAmount(const QString& amount)
{
    if (!DecimalText::IsPlainAmount(amount))
        return std::any_of(amount.cbegin(), amount.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })
            ? std::nullopt
            : std::optional(DecimalText::Read(amount));
    // The commas go only after IsPlainAmount has accepted the text: taken out of "1.234,56" first,
    // they would leave "1.23456", quite another sum.
    return DecimalText::Read(QString(amount).remove(u',').remove(u'$'));
}

} // namespace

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

    // The table's order is the order of the lines shown. The city has no row, so a payment without
    // one passes.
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

    const QString price = entry.box(QStringLiteral("TTLPrice"));
    // An empty amount reads as 0, so it gets two lines: the required one from the table and the
    // greater-than-0 one.
    if (const std::optional<DecimalText> amount = ReadAmount(price); !amount)
        line(QStringLiteral("-Amount \"%1\" is not an amount such as 1,250.00.").arg(price.trimmed()));
    else if (amount->toCents() <= 0)
        line(QStringLiteral("-Amount must be greater than 0."));
    if (entry.box(QStringLiteral("CardCVV")).size() < 3)
        line(QStringLiteral("-CardCVV Is missing or invalid"));
    // An empty number has its own line above.
    const QString number = entry.box(QStringLiteral("CardNumber"));
    if (!number.isEmpty() && !IsLuhnValid(number))
        line(QStringLiteral("-Credit Card Number is Invalid"));

    // MMYY: the month from the first two characters, the year from the last two.
    const QString exp = entry.box(QStringLiteral("CardExp"));
    // Dividing the cents by 100 drops any fraction: "07" is 700 cents and gives 7. Text without a
    // digit gives 0, which counts as expired.
    const auto leading = [](const QString& text) {
        const qint64 cents = DecimalText::Read(text).toCents();
        return int(cents / 100);
    };
    const int month = leading(exp.left(2));
    const int year = leading(exp.right(2));
    const int thisMonth = today.month();
    const int thisYear = today.year() % 100;
    // In March 2025 "0225" fails here (3 > 2 and 25 >= 25), "0325" passes, "1224" fails only the
    // year test below and "0124" fails both.
    if (thisMonth > month && thisYear >= year)
        line(QStringLiteral("-Credit Card Exp Month is Invalid"));
    if (thisYear > year)
        line(QStringLiteral("-Credit Card Exp Year is Invalid"));
    return message;
}

QString AmountText(const QString& amount)
{
    const std::optional<DecimalText> read = ReadAmount(amount);
    return read ? read->toMoney() : amount.trimmed();
}

QString CurrencyText(const QString& amount)
{
    const std::optional<DecimalText> read = ReadAmount(amount);
    if (!read)
        return amount.trimmed();
    // The locale is fixed so that the user's system settings cannot change the separators:
    // "1,250.5" is 125050 cents and shows as "$1,250.50".
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toCurrencyString(double(read->toCents()) / 100.0, QStringLiteral("$"), 2);
}

} // namespace PaymentChecks

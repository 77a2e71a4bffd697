/*
 * Cleans a field's text by its handling and, when asked, puts it into its stored shape. Apply
 * works on its own copy of the value: the TextCleaner strips it first, and the format helpers then
 * see only the characters that handling lets through. The Keeps functions tell whether a typed
 * number would keep its meaning. KeepsTaxRate finds out by running the same cleaning and the same
 * FormatTaxRate as Apply's tax rate case, so the two have to change together.
 */
#include "validation/FieldRule.h"

#include "app/UsDate.h"
#include "validation/DecimalText.h"
#include "validation/TextCleaner.h"

#include <algorithm>

namespace {

// The cleaner changes value in place: the first pass applies the flags, the second takes out the
// letters that pass lets through.
QString Digits(const TextCleaner& cleaner, QString value, const StripFlags& flags)
{
    cleaner.StripNonAlphaChars(value, flags);
    return cleaner.StripAlphaChars(value);
}

QString FormatDate(const QString& value)
{
    const auto date = UsDate::Read(value);
    return date ? date->toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString FormatDateTime(const QString& value)
{
    const auto stamp = UsDate::ReadDateTime(value);
    return stamp ? stamp->toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) : QString();
}

// A typed year stays "YYYY"; an imported one becomes "01/01/YYYY".
QString FormatYear(const QString& value, bool fromImport)
{
    const std::optional<int> year = UsDate::ReadYear(value);
    if (!year)
        return {};
    const QString digits = QString::number(*year).rightJustified(4, u'0');
    return fromImport ? QStringLiteral("01/01/") + digits : digits;
}

// A percentage typed with up to two whole and two decimal digits becomes four digits in hundredths
// of a percent: zeros are added by the value's shape, then the points go.
QString FormatTaxRate(QString value)
{
    struct Shape
    {
        qsizetype point; // position of the first point, counting from 1; 0 for none
        qsizetype length;
        const char* front;
        const char* back;
    };
    // Point and length together pick at most one row: "4.5" has its point at 2 and length 3,
    // becomes "04.50" and then "0450". A value that fits no row, such as "12.25" or "100", gets no
    // padding here and ends as "1225" or "0100".
    static constexpr Shape shapes[] = {
        {2, 3, "0", "0"}, // 4.5
        {3, 4, "", "0"}, // 12.5
        {2, 4, "0", ""}, // 4.25
        {0, 2, "", "00"}, // 30
        {0, 1, "0", "00"}, // 5
        {1, 3, "00", ""}, // .25
        {1, 2, "00", "0"}, // .5
    };
    // Without a point indexOf gives -1, which the added 1 turns into the table's 0.
    const qsizetype point = value.indexOf(u'.') + 1;
    QString front, back;
    for (const Shape& shape : shapes) {
        if (shape.point == point && shape.length == value.size()) {
            front = QLatin1String(shape.front);
            back = QLatin1String(shape.back);
            break;
        }
    }
    value = front + value + back;
    value.remove(u'.');
    const QString whole = DecimalText::Read(value).toGeneral();
    // The minus is set aside so that the zeros land behind it: "-50" becomes "-0050", where
    // padding the whole text would give "0-50".
    const bool negative = whole.startsWith(u'-');
    const QString digits = whole.mid(negative ? 1 : 0).rightJustified(4, u'0');
    return negative ? u'-' + digits : digits;
}

} // namespace

bool FieldRule::InCodeList(std::string_view codes, const QString& value)
{
    const QString code = value.trimmed();
    // Characters from 0x80 up are refused before the cast to char, which would cut U+0141 down to
    // 0x41 and match it with the code "A". Case counts.
    return code.size() == 1 && code[0].unicode() < 0x80
        && codes.find(char(code[0].unicode())) != std::string_view::npos;
}

bool FieldRule::KeepsTaxRate(const QString& value)
{
    static const TextCleaner cleaner;
    const QString rate = Digits(cleaner, value, {.allChars = true, .currency = true, .allowNegAmts = true});
    const qsizetype point = rate.indexOf(u'.');
    if (point < 0)
        return true;
    // Up to two decimals, so that the hundredths read below are the whole rate.
    const qsizetype decimals = rate.size() - point - 1;
    const DecimalText typed = DecimalText::Read(rate);
    if (decimals > 2 || rate.indexOf(u'.', point + 1) >= 0 || !typed.hasDigits())
        return false;
    bool read = false;
    // The formatted digits must equal the typed rate in hundredths: "4.5" gives 450 on both sides,
    // while "4." fits no shape and gives 4 against 400.
    const qint64 hundredths = FormatTaxRate(rate).toLongLong(&read);
    return read && hundredths == typed.toCents();
}

bool FieldRule::KeepsAmount(const QString& value)
{
    return DecimalText::IsPlainAmount(value)
        || std::none_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool FieldRule::KeepsNumber(const QString& value)
{
    return DecimalText::IsPlainNumber(value);
}

QString FieldRule::Apply(const TextCleaner& cleaner, QString value, bool format) const
{
    switch (handling) {
    case FieldHandling::DatabaseText:
        return cleaner.StripCharsDB(value);
    case FieldHandling::Text:
        return cleaner.StripNonAlphaChars(value);
    case FieldHandling::StateCode:
        cleaner.StripNonAlphaChars(value);
        return format ? value.toUpper() : value;
    case FieldHandling::Digits:
        return Digits(cleaner, value, {.allChars = true});
    case FieldHandling::Money:
    case FieldHandling::SignedMoney:
    case FieldHandling::MoneyCharacters: {
        value = Digits(cleaner, value,
            {.allChars = true, .currency = true, .allowNegAmts = handling == FieldHandling::SignedMoney});
        const bool formats = format && handling != FieldHandling::MoneyCharacters;
        // A blank amount stays blank instead of being formatted, so it remains distinct from a
        // typed zero.
        return formats && !value.trimmed().isEmpty() ? DecimalText::Read(value).toMoney() : value;
    }
    case FieldHandling::WholeDollar:
        value = Digits(cleaner, value, {.allChars = true, .currency = true, .allowNegAmts = true});
        return format && !value.trimmed().isEmpty() ? DecimalText::Read(value).toWholeDollars() : value;
    case FieldHandling::TaxRate:
        value = Digits(cleaner, value, {.allChars = true, .currency = true, .allowNegAmts = true});
        return format ? FormatTaxRate(value) : value;
    case FieldHandling::Decimal:
    case FieldHandling::WholeCount:
    case FieldHandling::WholePercent:
        // Every point stays, and a minus an import brought: a number with two points, or below
        // zero, is named by the box, the save and the validation, never read as another number.
        return Digits(cleaner, value, {.allChars = true, .currency = true});
    case FieldHandling::Code:
        return cleaner.StripNonAlphaChars(value, {.allChars = true}).toUpper();
    case FieldHandling::Date:
        cleaner.StripNonAlphaChars(value, {.date = true});
        return format ? FormatDate(value) : value;
    case FieldHandling::Year:
        cleaner.StripNonAlphaChars(value, {.date = true});
        return format ? FormatYear(value, cleaner.FromImport()) : value;
    case FieldHandling::Indicator: {
        cleaner.StripNonAlphaChars(value);
        if (!format)
            return value;
        const QString trimmed = value.trimmed();
        return trimmed.isEmpty() || trimmed == u'N' ? QStringLiteral("N") : QStringLiteral("Y");
    }
    case FieldHandling::CodeList:
        cleaner.StripNonAlphaChars(value);
        // The list is applied whether or not format is set, so an unlisted character goes while it
        // is being typed. InCodeList trims only its own copy: blanks around a listed code stay in
        // the result.
        return InCodeList(codes, value) ? value : QString();
    case FieldHandling::Alphanumeric:
        return cleaner.StripNonAlphaChars(value, {.allChars = true});
    case FieldHandling::DateTime:
        cleaner.StripCharsDB(value);
        return format ? FormatDateTime(value) : value;
    case FieldHandling::BatchState:
        cleaner.StripNonAlphaChars(value, {.allChars = true, .currency = true});
        // The whole text is compared: "t" passes and becomes "T", while "TT" is cleared.
        if (!value.isEmpty() && value.toUpper() != u'T')
            value.clear();
        return value.toUpper();
    }
    // Reached only with a value that is none of the enumerators, since every case above returns.
    return value;
}

#include "validation/FieldRule.h"

#include "validation/DecimalText.h"
#include "validation/TextCleaner.h"
#include "validation/UsDate.h"

namespace {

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
QString FormatYear(QString value, bool fromImport)
{
    if (!UsDate::Read(value)) {
        if (DecimalText::Read(value).toDouble() > 1800 && value.size() == 4)
            value = QStringLiteral("01/01/") + value;
        else
            return {};
    }
    const auto date = UsDate::Read(value);
    if (!date)
        return {};
    value = QStringLiteral("01/01/") + QString::number(date->year()).rightJustified(4, u'0');
    return fromImport ? value : value.right(4);
}

// A percentage typed with up to two whole and two decimal digits becomes four digits in hundredths
// of a percent: zeros are added by the value's shape, then the points go.
QString FormatTaxRate(QString value)
{
    const qsizetype point = value.indexOf(u'.') + 1;
    const qsizetype length = value.size();
    QString front, back;
    if (point == 2 && length == 3) {
        front = QStringLiteral("0");
        back = QStringLiteral("0");
    } else if (point == 3 && length == 4) {
        back = QStringLiteral("0");
    } else if (point == 2 && length == 4) {
        front = QStringLiteral("0");
    } else if (point == 0 && length == 2) {
        back = QStringLiteral("00");
    } else if (point == 0 && length == 1) {
        front = QStringLiteral("0");
        back = QStringLiteral("00");
    } else if (point == 1 && length == 3) {
        front = QStringLiteral("00");
    } else if (point == 1 && length == 2) {
        front = QStringLiteral("00");
        back = QStringLiteral("0");
    }
    value = front + value + back;
    value.remove(u'.');
    const QString whole = DecimalText::Read(value).toGeneral();
    const bool negative = whole.startsWith(u'-');
    const QString digits = whole.mid(negative ? 1 : 0).rightJustified(4, u'0');
    return negative ? u'-' + digits : digits;
}

// Digits and the first point; later points and any sign go.
QString KeepFirstPoint(QString value)
{
    value.remove(u'-');
    const qsizetype point = value.indexOf(u'.');
    if (point >= 0)
        value = value.left(point + 1) + value.mid(point + 1).remove(u'.');
    return value;
}

bool InCodeList(std::string_view codes, const QString& value)
{
    const QString code = value.trimmed();
    return code.size() == 1 && code[0].unicode() < 0x80
        && codes.find(char(code[0].unicode())) != std::string_view::npos;
}

} // namespace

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
        return formats && !value.trimmed().isEmpty() ? DecimalText::Read(value).toMoney() : value;
    }
    case FieldHandling::WholeDollar:
        value = Digits(cleaner, value, {.allChars = true, .currency = true, .allowNegAmts = true});
        return format && !value.trimmed().isEmpty() ? DecimalText::Read(value).toWholeDollars() : value;
    case FieldHandling::TaxRate:
        value = Digits(cleaner, value, {.allChars = true, .currency = true, .allowNegAmts = true});
        return format ? FormatTaxRate(value) : value;
    case FieldHandling::Decimal:
        return KeepFirstPoint(Digits(cleaner, value, {.allChars = true, .currency = true}));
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
        return InCodeList(codes, value) ? value : QString();
    case FieldHandling::Alphanumeric:
        return cleaner.StripNonAlphaChars(value, {.allChars = true});
    case FieldHandling::DateTime:
        cleaner.StripCharsDB(value);
        return format ? FormatDateTime(value) : value;
    case FieldHandling::BatchState:
        cleaner.StripNonAlphaChars(value, {.allChars = true, .currency = true});
        if (!value.isEmpty() && value.toUpper() != u'T')
            value.clear();
        return value.toUpper();
    }
    return value;
}

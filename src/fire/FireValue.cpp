/*
 * Turns stored text into the fixed-width byte fields of a record. Text, number and date fields
 * take a plain ASCII path that reads the characters directly or a general path that first spells
 * them through ToFileText; both end at an exact width, mostly through pad. Amounts go another way:
 * ParseCents reads decimal text into whole cents, and PutNumber writes the digits or refuses. Text
 * that is too long is cut, while amounts and percentages that do not fit come back as nullopt or
 * false, so callers must check those results. The functions keep no state between calls, and can
 * be called in any order.
 */
#include "fire/FireValue.h"

#include "app/AsciiSpelling.h"
#include "app/UsDate.h"
#include "validation/FormRules.h"

#include <QDate>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>

namespace {

// Empty text counts as blank, since the loop finds nothing in it.
bool isBlank(const QString& s)
{
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

// True when every character is printable ASCII, which the file takes as it stands: nearly every
// stored value, and the common case each field is written for without an intermediate copy.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// text in `width` bytes at field, as StringPad lays it out.
void pad(const char* text, qsizetype size, char* field, int width, char fill, bool left)
{
    // Text that fills the field is cut on the side the padding would go: "12345" in 3 bytes is
    // "345" when left is true and "123" otherwise. The width must be positive here; the callers
    // answer other widths first.
    if (size >= width) {
        std::memcpy(field, left ? text + size - width : text, size_t(width));
    } else if (left) {
        std::memset(field, fill, size_t(width - size));
        std::memcpy(field + width - size, text, size_t(size));
    } else {
        std::memcpy(field, text, size_t(size));
        std::memset(field + size, fill, size_t(width - size));
    }
}

// The value as file text without its points, right-aligned in `width` with fill.
QByteArray numberPadded(const QString& value, int width, char fill)
{
    if (width <= 0)
        return {};
    QVarLengthArray<char, 64> digits;
    if (isPlainAscii(value)) {
        for (QChar c : value)
            if (c != QLatin1Char('.'))
                digits.append(char(c.unicode()));
    } else {
        // The points are taken out after the spelling, so that one the spelling itself brings in
        // would go too.
        const QByteArray text = FireValue::ToFileText(value);
        for (char c : text)
            if (c != '.')
                digits.append(c);
    }
    // The bytes may start uninitialized because pad writes every one of them.
    QByteArray out(width, Qt::Uninitialized);
    pad(digits.constData(), digits.size(), out.data(), width, fill, true);
    return out;
}

} // namespace

QByteArray FireValue::ToFileText(const QString& text)
{
    return AsciiSpelling::FileText(text);
}

QString FireValue::Unspelt(const QString& text)
{
    return AsciiSpelling::FileUnspelt(text);
}

QString FireValue::WithoutSeparators(const QString& number)
{
    // Most numbers are stored as digits alone, and are kept as they are.
    if (std::none_of(number.cbegin(), number.cend(), [](QChar c) { return c == QLatin1Char('-') || c.isSpace(); }))
        return number;
    QString out;
    out.reserve(number.size());
    for (QChar c : number)
        if (c != QLatin1Char('-') && !c.isSpace())
            out += c;
    return out;
}

std::optional<QString> FireValue::PhoneDigits(const QString& text)
{
    QString digits;
    for (QChar c : text) {
        // Comparing with '0' to '9' rather than asking isDigit lets ASCII digits alone through;
        // digits of other scripts refuse the text. Empty text gives an empty string, not nullopt.
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (!c.isSpace() && !QStringView(u"()-./+").contains(c))
            return std::nullopt;
    }
    return digits;
}

std::optional<FireValue::Phone> FireValue::PhoneParts(const QString& text)
{
    // The first group is lazy and the end is anchored, so the blanks before the extension word
    // stay out of the number: "410-555-0142 x12" gives "410-555-0142" and "12".
    static const QRegularExpression extension(QStringLiteral("^(.*?)\\s*(?:extension|ext\\.?|x)\\s*([0-9]+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = extension.match(text);
    // What stands before the extension must pass by itself: "555-0142 x12 x13" leaves "555-0142
    // x12" here, and its "x" refuses the whole text.
    const std::optional<QString> number = PhoneDigits(match.hasMatch() ? match.captured(1) : text);
    if (!number)
        return std::nullopt;
    return Phone {*number, match.hasMatch() ? match.captured(2) : QString()};
}

bool FireValue::LongerThan(const QString& text, int width)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    // Plain ASCII keeps its length in the file, so short values are settled without a conversion.
    // Other text must be spelt before it is measured: "Straße" has 6 characters but becomes the 7
    // bytes of "Strasse".
    if (end <= width && isPlainAscii(text))
        return false;
    QByteArray file = ToFileText(text);
    while (!file.isEmpty() && file.back() == ' ')
        file.chop(1);
    return file.size() > width;
}

bool FireValue::IsDigits(const QString& text, qsizetype count)
{
    if (text.size() != count)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QByteArray FireValue::StringPad(const QByteArray& text, int width, char fill, bool left)
{
    if (width <= 0)
        return {};
    QByteArray out(width, Qt::Uninitialized);
    pad(text.constData(), text.size(), out.data(), width, fill, left);
    return out;
}

QByteArray FireValue::GetString(const QString& value, int width)
{
    if (width <= 0)
        return {};
    QByteArray out(width, Qt::Uninitialized);
    if (!PutString(value, out.data(), width))
        return StringPad(ToFileText(value).toUpper(), width, ' ', false);
    return out;
}

bool FireValue::PutString(const QString& value, char* field, int width)
{
    // A payee record has a dozen of these: a plain text is upper-cased straight into its field.
    if (!isPlainAscii(value))
        return false;
    // A negative width counts as 0, and then neither the loop nor the fill below touches the
    // field.
    const qsizetype size = qMin(value.size(), qsizetype(qMax(width, 0)));
    for (qsizetype i = 0; i < size; ++i) {
        const char c = char(value.at(i).unicode());
        field[i] = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
    }
    if (size < width)
        std::memset(field + size, ' ', size_t(width - size));
    return true;
}

QByteArray FireValue::GetStringRight(const QString& value, int width)
{
    // Trimming comes first, or trailing blanks would hold the text off the right edge: "AB " in 4
    // bytes is two blanks and "AB".
    return StringPad(ToFileText(value.trimmed()).toUpper(), width, ' ', true);
}

std::optional<QString> FireValue::WholeNumber(const QString& value)
{
    const qsizetype point = value.indexOf(QLatin1Char('.'));
    // Text without a point is returned unchecked: this function judges the fraction, not whether
    // the rest is digits.
    if (point < 0)
        return value;
    for (QChar c : QStringView(value).mid(point + 1))
        if (c.isDigit() && c != QLatin1Char('0'))
            return std::nullopt;
    return value.left(point);
}

QByteArray FireValue::GetNumber(const QString& value, int width)
{
    return numberPadded(value, width, '0');
}

QByteArray FireValue::GetNumberBlank(const QString& value, int width)
{
    // Without this test a blank value would be written as zeros: GetNumber makes "0000" of it in 4
    // bytes.
    return isBlank(value) ? GetBlank(width) : GetNumber(value, width);
}

QByteArray FireValue::GetNumberPadBlank(const QString& value, int width)
{
    return isBlank(value) ? GetBlank(width) : numberPadded(value, width, ' ');
}

std::optional<QByteArray> FireValue::GetPercent(const QString& value, int width)
{
    if (isBlank(value))
        return GetBlank(width);
    const std::optional<int> percent = FormRules::WholePercent(value);
    // 100 is allowed one digit more than the width because it is written as blanks. In a 2-byte
    // field 5 becomes "05" and 100 becomes two blanks; in a 1-byte field both 45 and 100 are
    // refused.
    if (!percent || QByteArray::number(*percent).size() > width + (*percent == 100 ? 1 : 0))
        return std::nullopt;
    if (*percent == 100)
        return GetBlank(width);
    return StringPad(QByteArray::number(*percent), width, '0', true);
}

QByteArray FireValue::GetBlank(int width)
{
    return QByteArray(qMax(width, 0), ' ');
}

QByteArray FireValue::GetDate(const QString& value, int width)
{
    const auto date = UsDate::Read(value);
    // The eight characters need a width of at least 8; a narrower field would lose the leading
    // digits of the year.
    return date ? StringPad(date->toString(QStringLiteral("yyyyMMdd")).toLatin1(), width, ' ', true) : GetBlank(width);
}

QByteArray FireValue::GetDateYear(const QString& value, int width)
{
    const auto year = UsDate::ReadYear(value);
    return year ? StringPad(QByteArray::number(*year), width, ' ', true) : GetBlank(width);
}

QByteArray FireValue::GetDateMonth(const QString& value, int width)
{
    const auto date = UsDate::Read(value);
    return date ? StringPad(date->toString(QStringLiteral("MM")).toLatin1(), width, ' ', true) : GetBlank(width);
}

std::optional<qint64> FireValue::ParseCents(const QString& value)
{
    // Blanks anywhere in the amount are left out. Read in place: it is asked of every amount of
    // every payee.
    const qsizetype size = value.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && value.at(i) == QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    // Blank text ends here as 0, whereas a sign with nothing after it reaches the digit count
    // below and is refused.
    if (i == size)
        return 0;
    bool negative = false;
    if (value.at(i) == QLatin1Char('-') || value.at(i) == QLatin1Char('+')) {
        negative = value.at(i) == QLatin1Char('-');
        ++i;
        skipBlanks();
    }
    qint64 whole = 0;
    int digits = 0;
    for (; i < size && value.at(i).isDigit(); ++digits) {
        // Checked before the multiplication, so whole stays at or below 90,000,000,000,009 and its
        // cents fit a qint64 with room to spare. Leading zeros do not count against the limit.
        if (whole > 9'000'000'000'000'000LL / 10 / 100)
            return std::nullopt; // far beyond any field of the file
        whole = whole * 10 + value.at(i).digitValue();
        ++i;
        skipBlanks();
    }
    int fraction = 0; // the first three decimals, in thousandths
    if (i < size && value.at(i) == QLatin1Char('.')) {
        ++i;
        skipBlanks();
        // place runs 100, 10, 1 and then stays 0, so decimals after the third add nothing but must
        // still be digits. They cannot alter the result, as the third decimal alone decides the
        // rounding.
        for (int place = 100; i < size && value.at(i).isDigit(); ++digits, place /= 10) {
            if (place > 0)
                fraction += value.at(i).digitValue() * place;
            ++i;
            skipBlanks();
        }
    }
    // At least one digit is needed on either side of the point, so ".5" and "5." pass and "." does
    // not. Anything left unread, as in "1,234" or "1.2.3", refuses the text.
    if (digits == 0 || i != size)
        return std::nullopt;
    // Rounding works on the amount without its sign, which is put back afterwards. "-1234.565" has
    // fraction 565, giving 570 / 10 = 57 and so -123457 cents; "1.999" carries over, 100 + 1004 /
    // 10 = 200.
    const qint64 cents = whole * 100 + (fraction + 5) / 10; // halves away from zero
    return negative ? -cents : cents;
}

std::optional<QByteArray> FireValue::MoneyFromCents(qint64 cents, int width)
{
    QByteArray field(qMax(width, 0), Qt::Uninitialized);
    // A width of 0 or less is refused too, since even the number 0 needs one digit.
    if (!PutNumber(cents, field.data(), width))
        return std::nullopt;
    return field;
}

bool FireValue::PutNumber(qint64 number, char* field, int width)
{
    // Every payee record has a dozen amounts: the digits go straight into the field.
    char digits[20];
    int count = 0;
    // Negating as unsigned also holds for the lowest qint64, whose positive value no qint64 can
    // hold.
    quint64 rest = number < 0 ? 0 - quint64(number) : quint64(number);
    // The digits come out lowest first, and the loop runs at least once so that 0 yields a digit.
    do {
        digits[count++] = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    const int room = number < 0 ? width - 1 : width;
    // This must precede the first write to the field, which a refused number leaves untouched.
    if (count > room)
        return false;
    // A negative number has at least one fill zero, because room kept a byte back, and the sign
    // replaces the first. -1234 in 7 bytes is "000" and "1234", then "-001234".
    std::memset(field, '0', size_t(width - count));
    if (number < 0)
        field[0] = '-';
    for (int i = 0; i < count; ++i)
        field[width - 1 - i] = digits[i];
    return true;
}

std::optional<QByteArray> FireValue::GetMoney(const QString& value, int width)
{
    // Nullopt covers both text that is no number and an amount too wide for the field; a caller
    // cannot tell them apart from the result. "12.5" in 8 bytes is 1250 cents, written "00001250".
    const auto cents = ParseCents(value);
    if (!cents)
        return std::nullopt;
    return MoneyFromCents(*cents, width);
}

QString FireValue::GetTranslation(const QString& value, std::string_view translation)
{
    // "Y=1/N=Blank": the first item whose left side is the value gives its right side (up to a
    // further "="); "Blank" in any letter case is the empty value, and a left side "*" stands for
    // any value. Read in place: it is asked of every payee.
    for (size_t from = 0; from <= translation.size();) {
        size_t end = translation.find('/', from);
        if (end == std::string_view::npos)
            end = translation.size();
        const std::string_view item = translation.substr(from, end - from);
        // Moved on before the item is examined, so that each continue below goes to the next item.
        // After the last item it passes the size and ends the loop.
        from = end + 1;
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view left = item.substr(0, equals);
        // The comparison minds letter case, and items after a "*" are never reached, so "*"
        // belongs last.
        if (left != "*" && QLatin1StringView(left.data(), qsizetype(left.size())) != value)
            continue;
        std::string_view right = item.substr(equals + 1);
        right = right.substr(0, right.find('='));
        const QLatin1StringView result(right.data(), qsizetype(right.size()));
        return result.size() == 5 && result.compare(QLatin1StringView("Blank"), Qt::CaseInsensitive) == 0
            ? QString()
            : QString(result);
    }
    return value;
}

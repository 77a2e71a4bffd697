#include "validation/DecimalText.h"

#include <QRegularExpression>
#include <limits>

namespace {

QString WithoutLeadingZeros(const QString& digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// Adds one to a run of decimal digits ("" counts as 0).
QString Increment(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

QString Signed(bool negative, const QString& text, bool zero)
{
    return negative && !zero ? u'-' + text : text;
}

} // namespace

bool DecimalText::IsPlainAmount(QStringView text)
{
    static const QRegularExpression plain(
        QStringLiteral("^(?:-\\$?|\\$-?)?(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]*)(?:\\.[0-9]*)?$"));
    return IsPlain(text, plain);
}

bool DecimalText::IsPlainNumber(QStringView text)
{
    static const QRegularExpression plain(QStringLiteral("^(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]*)(?:\\.[0-9]*)?$"));
    return IsPlain(text, plain);
}

bool DecimalText::IsPlain(QStringView text, const QRegularExpression& pattern)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    bool digit = false;
    for (const QChar c : trimmed)
        digit = digit || (c >= u'0' && c <= u'9');
    return digit && pattern.match(trimmed).hasMatch();
}

DecimalText DecimalText::Read(QStringView text)
{
    DecimalText number;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && text[i] == u' ')
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        number.m_negative = text[i] == u'-';
        ++i;
    }
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ')
            continue;
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c.isDigit() && c.unicode() < 0x80) {
            (afterPoint ? number.m_fraction : number.m_whole) += c;
        } else {
            break;
        }
    }
    return number;
}

bool DecimalText::isZero() const
{
    const auto allZero = [](const QString& s) { return s.count(u'0') == s.size(); };
    return allZero(m_whole) && allZero(m_fraction);
}

void DecimalText::roundToCents(QString& whole, int& cents) const
{
    whole = WithoutLeadingZeros(m_whole);
    const QString fraction = (m_fraction + QStringLiteral("000")).left(3);
    cents = fraction.left(2).toInt();
    if (fraction[2] >= u'5' && ++cents == 100) {
        cents = 0;
        whole = Increment(whole);
    }
}

QString DecimalText::toMoney() const
{
    QString whole;
    int cents = 0;
    roundToCents(whole, cents);
    const QString text
        = (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.' + QString::number(cents).rightJustified(2, u'0');
    return Signed(m_negative, text, whole.isEmpty() && cents == 0);
}

QString DecimalText::toWholeDollars() const
{
    QString whole;
    int cents = 0;
    roundToCents(whole, cents);
    const bool odd = !whole.isEmpty() && (whole.back().unicode() - u'0') % 2 == 1;
    if (cents > 50 || (cents == 50 && odd))
        whole = Increment(whole);
    return Signed(m_negative, (whole.isEmpty() ? QStringLiteral("0") : whole) + QStringLiteral(".00"), whole.isEmpty());
}

QString DecimalText::toGeneral() const
{
    const QString whole = WithoutLeadingZeros(m_whole);
    QString fraction = m_fraction;
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return Signed(m_negative, text, whole.isEmpty() && fraction.isEmpty());
}

qint64 DecimalText::toCents() const
{
    QString whole;
    int cents = 0;
    roundToCents(whole, cents);
    constexpr int kMaxWholeDigits = 16; // 10^16 dollars in cents still fits in 63 bits
    if (whole.size() > kMaxWholeDigits)
        return m_negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    const qint64 value = whole.toLongLong() * 100 + cents;
    return m_negative ? -value : value;
}

double DecimalText::toDouble() const
{
    if (!hasDigits())
        return 0.0;
    const QString text = (m_negative ? QStringLiteral("-") : QString())
        + (m_whole.isEmpty() ? QStringLiteral("0") : m_whole) + u'.'
        + (m_fraction.isEmpty() ? QStringLiteral("0") : m_fraction);
    return text.toDouble();
}

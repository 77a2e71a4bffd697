#include "forms/FormText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace FormText {

QString trimBlanks(const QString& value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && value.at(begin) == u' ')
        ++begin;
    while (end > begin && value.at(end - 1) == u' ')
        --end;
    return value.mid(begin, end - begin);
}

bool isBlank(const QString& value)
{
    for (QChar c : value)
        if (c != u' ')
            return false;
    return true;
}

std::optional<QString> moneyText(const QString& value)
{
    QString s = trimBlanks(value);
    bool negative = false;
    if (s.size() >= 2 && s.front() == u'(' && s.back() == u')') {
        negative = true;
        s = trimBlanks(s.mid(1, s.size() - 2));
    }
    // A sign and a currency sign, in either order.
    for (int pass = 0; pass < 2 && !s.isEmpty(); ++pass) {
        if (s.front() == u'$') {
            s.remove(0, 1);
        } else if (s.front() == u'-' || s.front() == u'+') {
            if (s.front() == u'-') {
                if (negative)
                    return std::nullopt;
                negative = true;
            }
            s.remove(0, 1);
        }
    }

    QString whole;
    QString fraction;
    bool inFraction = false;
    for (QChar c : s) {
        if (c.isDigit() && c.unicode() < 128) {
            (inFraction ? fraction : whole) += c;
        } else if (c == u',' && !inFraction) {
            continue;
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
        } else {
            return std::nullopt;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;

    // Two decimals, rounded on the third digit: halves go away from zero.
    QString digits = (whole.isEmpty() ? QStringLiteral("0") : whole) + (fraction + QStringLiteral("00")).left(2);
    if (fraction.size() > 2 && fraction.at(2) >= u'5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == u'9')
            digits[i--] = u'0';
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    while (digits.size() > 3 && digits.front() == u'0')
        digits.remove(0, 1);

    const bool zero = digits.count(u'0') == digits.size();
    QString out = digits.left(digits.size() - 2) + u'.' + digits.right(2);
    if (negative && !zero)
        out.prepend(u'-');
    return out;
}

std::optional<QString> normalizeAmount(QString& value)
{
    if (isBlank(value))
        return QString();
    QString bare = value;
    bare.remove(u',').remove(u'.').remove(u';').remove(u'\'');
    value = bare;
    if (bare.size() < 2)
        return std::nullopt;
    value = bare.left(bare.size() - 2) + u'.' + bare.right(2);
    return value;
}

namespace {

std::optional<QDateTime> readDateTime(const QString& text)
{
    static const QRegularExpression mdy(QStringLiteral(
        R"(^(\d{1,2})[/-](\d{1,2})[/-](\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?$)"));
    static const QRegularExpression ymd(QStringLiteral(
        R"(^(\d{4})[/-](\d{1,2})[/-](\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?$)"));

    const QString s = trimBlanks(text);
    int year = 0, month = 0, day = 0;
    QRegularExpressionMatch m = ymd.match(s);
    if (m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        m = mdy.match(s);
        if (!m.hasMatch())
            return std::nullopt;
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    const QString meridiem = m.captured(7).toUpper();
    if (!meridiem.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (meridiem == u"PM" ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

std::optional<QString> rewriteDate(QString& value, const QString& format)
{
    if (isBlank(value))
        return QString();
    const std::optional<QDateTime> read = readDateTime(value);
    if (!read)
        return std::nullopt;
    value = read->toString(format);
    return value;
}

} // namespace

std::optional<QString> formatDateMDY(QString& value)
{
    return rewriteDate(value, QStringLiteral("MM/dd/yyyy"));
}

std::optional<QString> formatDateTimeMDY(QString& value)
{
    return rewriteDate(value, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

} // namespace FormText

#include "app/UsDate.h"

#include <QRegularExpression>
#include <QStringList>
#include <utility>

namespace {

int MonthOfName(const QString& token)
{
    static const QStringList names = {QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
        QStringLiteral("april"), QStringLiteral("may"), QStringLiteral("june"), QStringLiteral("july"),
        QStringLiteral("august"), QStringLiteral("september"), QStringLiteral("october"), QStringLiteral("november"),
        QStringLiteral("december")};
    const QString lower = token.toLower();
    if (lower.size() < 3)
        return 0;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].startsWith(lower))
            return i + 1;
    }
    return 0;
}

bool IsNumber(const QString& token)
{
    if (token.isEmpty() || token.size() > 4)
        return false;
    for (QChar c : token) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The year a token writes: two digits by the century rule, or four as they stand. A year of one,
// three or five digits is none: "01/02/201" is no date in the year 201, nor a cut "2012".
std::optional<int> YearOf(const QString& token)
{
    const int year = token.toInt();
    if (token.size() == 2)
        return year < 30 ? 2000 + year : 1900 + year;
    if (token.size() == 4)
        return year;
    return std::nullopt;
}

std::optional<QDate> ReadDate(const QString& text)
{
    QStringList tokens;
    QString token;
    for (QChar c : text) {
        if (c.isSpace() || c == u',' || c == u'/' || c == u'-') {
            if (!token.isEmpty())
                tokens << std::exchange(token, QString());
        } else {
            token += c;
        }
    }
    if (!token.isEmpty())
        tokens << token;
    if (tokens.size() != 3)
        return std::nullopt;
    std::optional<int> year;
    int month = 0, day = 0;
    if (IsNumber(tokens[0]) && IsNumber(tokens[1]) && IsNumber(tokens[2])) {
        if (tokens[0].size() >= 3) { // year first
            year = YearOf(tokens[0]);
            month = tokens[1].toInt();
            day = tokens[2].toInt();
        } else {
            month = tokens[0].toInt();
            day = tokens[1].toInt();
            year = YearOf(tokens[2]);
        }
        if (tokens[1].size() > 2 || (tokens[0].size() >= 3 && tokens[2].size() > 2))
            return std::nullopt;
    } else if (MonthOfName(tokens[0]) && IsNumber(tokens[1]) && IsNumber(tokens[2])) {
        month = MonthOfName(tokens[0]);
        day = tokens[1].toInt();
        year = YearOf(tokens[2]);
    } else if (IsNumber(tokens[0]) && MonthOfName(tokens[1]) && IsNumber(tokens[2])) {
        day = tokens[0].toInt();
        month = MonthOfName(tokens[1]);
        year = YearOf(tokens[2]);
    } else {
        return std::nullopt;
    }
    if (!year)
        return std::nullopt;
    const QDate date(*year, month, day);
    return date.isValid() && *year >= 100 ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

namespace UsDate {

std::optional<QDateTime> ReadDateTime(QStringView text)
{
    // Most date fields of an imported row are blank: no date, and no need to look further.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    static const QRegularExpression timePart(
        QStringLiteral("\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?\\s*$"));
    QString datePart = text.trimmed().toString();
    QTime time(0, 0);
    const QRegularExpressionMatch m = datePart.contains(u':') ? timePart.match(datePart) : QRegularExpressionMatch();
    if (m.hasMatch()) {
        int hour = m.captured(1).toInt();
        const QString half = m.captured(4).toUpper();
        if (!half.isEmpty()) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = hour % 12 + (half == QStringLiteral("PM") ? 12 : 0);
        }
        time = QTime(hour, m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
        if (!time.isValid())
            return std::nullopt;
        datePart.truncate(m.capturedStart());
    }
    const auto date = ReadDate(datePart);
    if (!date)
        return std::nullopt;
    return QDateTime(*date, time);
}

} // namespace UsDate

namespace UsDate {

std::optional<int> ReadYear(QStringView text)
{
    const QStringView t = text.trimmed();
    bool digits = t.size() == 4;
    for (QChar c : t)
        digits = digits && c >= u'0' && c <= u'9';
    if (digits) {
        const int year = t.toInt();
        return year > 1800 ? std::optional<int>(year) : std::nullopt;
    }
    const auto date = Read(t);
    return date ? std::optional<int>(date->year()) : std::nullopt;
}

} // namespace UsDate

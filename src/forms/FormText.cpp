/*
 * Turns amount text into a fixed two-decimal form by working on the characters alone, so no binary
 * floating point can shift a cent. moneyText strips blanks, parentheses and signs, splits the
 * digits at the point, then rounds whole and fraction as one digit string.
 */
#include "forms/FormText.h"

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

// An empty string counts as blank too.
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
                // Parentheses or an earlier minus already made it negative, so "(-5)" is rejected.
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
        // isDigit also accepts digits of other scripts, while the carry below relies on '0' to
        // '9'.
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
    // The third digit alone decides; a carry runs left through nines: "9.995" gives "999", then
    // "1000", so "10.00".
    if (fraction.size() > 2 && fraction.at(2) >= u'5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == u'9')
            digits[i--] = u'0';
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    // Three digits stay, keeping one before the point: "007.5" becomes "7.50".
    while (digits.size() > 3 && digits.front() == u'0')
        digits.remove(0, 1);

    // An amount rounded to zero loses its minus: "-0.004" gives "0.00".
    const bool zero = digits.count(u'0') == digits.size();
    QString out = digits.left(digits.size() - 2) + u'.' + digits.right(2);
    if (negative && !zero)
        out.prepend(u'-');
    return out;
}

} // namespace FormText

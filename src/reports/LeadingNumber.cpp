/*
 * Reads numbers from text in a strict and a lenient way. GroupedAmount checks the whole text and
 * refuses it if any part is out of place, while LeadingNumber stops at the first character that
 * does not fit and keeps what it has. AmountValue tries the strict reading first.
 */
#include "reports/LeadingNumber.h"

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        sign = text[i] == u'-' ? -1 : 1;
        ++i;
    }
    double value = 0;
    double scale = 0; // > 0 once past the decimal point
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value, hence the ASCII limit.
        if (c.isDigit() && c.unicode() < 128) {
            if (scale > 0) {
                scale /= 10;
                value += (c.unicode() - '0') * scale;
            } else {
                value = value * 10 + (c.unicode() - '0');
            }
        } else if (c == u'.' && scale == 0) {
            // In "12.5" the point sets scale to 1 and the 5 then counts 0.1 each. A second point
            // finds scale above 0 and ends the number, so "1.2.3" is 1.2.
            scale = 1;
        } else {
            break;
        }
    }
    return sign * value;
}

std::optional<double> GroupedAmount(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool negative = false;
    // "(50)" is -50. A sign inside the parentheses is left in place and fails the digit check, so
    // "(-50)" is refused.
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    } else if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    // The "$" is looked for after the sign, so "-$5" is an amount and "$-5" is not.
    if (t.startsWith(u'$'))
        t = t.mid(1);
    const qsizetype point = t.indexOf(u'.');
    const QStringView whole = point < 0 ? t : t.left(point);
    const QStringView decimals = point < 0 ? QStringView() : t.mid(point + 1);
    // One side of the point may be empty, as in ".5" or "5.", but not both.
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    const auto digitsOnly = [](QStringView s) {
        for (QChar c : s)
            if (!(c.unicode() >= '0' && c.unicode() <= '9'))
                return false;
        return true;
    };
    if (!digitsOnly(decimals))
        return std::nullopt;
    QString plain;
    if (whole.contains(u',')) {
        // Groups of three after a first group of one to three digits.
        const QList<QStringView> groups = whole.split(u',');
        // "1,234,567" passes, while "1234,567" and ",567" fail on their first group.
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (qsizetype g = 0; g < groups.size(); ++g) {
            if (!digitsOnly(groups[g]) || (g > 0 && groups[g].size() != 3))
                return std::nullopt;
            plain += groups[g];
        }
    } else {
        if (!digitsOnly(whole))
            return std::nullopt;
        plain = whole.toString();
    }
    if (!decimals.isEmpty())
        plain += u'.' + decimals.toString();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

// "1,2" fails the strict reading and gives 1; "$12abc" gives 0, because the lenient reading does
// not skip a "$".
double AmountValue(QStringView text)
{
    if (const std::optional<double> amount = GroupedAmount(text))
        return *amount;
    return LeadingNumber(text);
}

#include "data/Money.h"

QString Money::Format(const QString& amount)
{
    QString t = amount.trimmed();
    if (t.isEmpty())
        return amount;
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(u'.');
    QString whole = point < 0 ? t : t.left(point);
    QString frac = point < 0 ? QString() : t.mid(point + 1);
    if (whole.isEmpty() && frac.isEmpty())
        return amount;
    for (const QString& part : {whole, frac})
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > 127)
                return amount;

    // Round to two decimals on the digits themselves.
    const bool roundUp = frac.size() > 2 && frac[2] >= u'5';
    frac = frac.left(2).leftJustified(2, u'0');
    QString digits = (whole.isEmpty() ? QStringLiteral("0") : whole) + frac;
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9')
            digits[i--] = u'0';
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    QString intPart = digits.left(digits.size() - 2);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    const QString result = intPart + u'.' + digits.right(2);
    const bool isZero = result == QStringLiteral("0.00");
    return (negative && !isZero ? QStringLiteral("-") : QString()) + result;
}

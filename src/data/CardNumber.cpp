/*
 * Masks by collecting ASCII digits first, so separators never count toward the four kept.
 */
#include "data/CardNumber.h"

QString CardNumber::Mask(const QString& number)
{
    QString digits;
    for (QChar c : number)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.size() <= 4)
        return number;
    return QStringLiteral("XXXXXXXXXXXX") + digits.right(4);
}

/*
 * Checks a card number's length, digits and Luhn sum in one backward pass.
 */
#include "app/mccVD.h"

bool IsLuhnValid(const QString& sNumber)
{
    if (sNumber.size() < 12 || sNumber.size() > 19)
        return false;
    int total = 0;
    bool doubled = false; // weights 1, 2, 1, 2, ... from the last digit
    for (qsizetype i = sNumber.size() - 1; i >= 0; --i) {
        const QChar c = sNumber.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        int digit = c.digitValue() * (doubled ? 2 : 1);
        // Taking off 9 adds the two digits: 8 doubles to 16, giving 7.
        if (digit >= 10)
            digit -= 9;
        total += digit;
        doubled = !doubled;
    }
    return total % 10 == 0;
}

#pragma once

#include <QString>

// Amounts are text. This rewrites one in the pattern "0.00": a text that reads as a decimal
// number (a sign, digits, one point) becomes that number rounded half away from zero to two
// decimals, with at least one digit before the point and no grouping. The empty text and a text
// that is no number stay as they are. Decimal arithmetic on the digits, never binary floating point.
class Money
{
public:
    static QString Format(const QString& amount);
};

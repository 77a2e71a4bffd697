#pragma once

#include <QString>

// Card numbers kept for the record show only their last four digits.
class CardNumber
{
public:
    // "XXXXXXXXXXXX" and the last four digits when the text holds more than four digits; any
    // other text ("XXXXXXXXXXXX N/A", a blank) as it stands.
    static QString Mask(const QString& number);
};

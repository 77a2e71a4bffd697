#pragma once

#include <QString>

// The check digit of a card number. A card number has 12 to 19 digits and nothing else; anything
// else is not a card number and fails, whatever its check digit.
bool IsLuhnValid(const QString& sNumber);

#pragma once

#include <QString>
#include <optional>

// The text rules of the form records beyond the shared text helpers (app/TextHelpers.h): what
// counts as a blank, and an amount read as a number and written as "0.00".
namespace FormText {

// Blanks are spaces only: tabs and other characters count as content.
QString trimBlanks(const QString& value);
bool isBlank(const QString& value);

// An amount as "0.00": sign, "$", thousands separators and parentheses for negatives are read,
// the value is rounded to two decimals with halves away from zero in decimal arithmetic.
// Returns nothing for a value that does not read as a number.
std::optional<QString> moneyText(const QString& value);

} // namespace FormText

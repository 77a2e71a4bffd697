#pragma once

#include <QString>
#include <optional>

// The text conversions the form records apply to their values. Amounts, dates and stamps are held
// as text; each conversion lives here once.
namespace FormText {

// Blanks are spaces only: tabs and other characters count as content.
QString trimBlanks(const QString& value);
bool isBlank(const QString& value);

// An amount as "0.00": sign, "$", thousands separators and parentheses for negatives are read,
// the value is rounded to two decimals with halves away from zero in decimal arithmetic.
// Returns nothing for a value that does not read as a number.
std::optional<QString> moneyText(const QString& value);

// The amount of the program XML document: every ",", ".", ";" and apostrophe removed and a point
// put before the last two characters. A blank value gives the empty text and stays as it was;
// otherwise the value is rewritten with the result. A value that keeps fewer than two characters
// fails (nothing returned; the value then holds the text without the removed characters).
std::optional<QString> normalizeAmount(QString& value);

// A date as "MM/DD/YYYY" (normalizeAmount's rules for blanks and rewriting). Reads M/D/YYYY,
// M-D-YYYY, two-digit years and YYYY-MM-DD, each with an optional time; fails on anything else.
std::optional<QString> formatDateMDY(QString& value);

// As formatDateMDY, with the time: "MM/DD/YYYY hh:nn:ss" (24-hour clock).
std::optional<QString> formatDateTimeMDY(QString& value);

} // namespace FormText

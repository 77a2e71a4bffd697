#pragma once

#include <QStringView>
#include <optional>

// The number a text begins with, as the printed forms and the copy tables read numbers: leading
// blanks skipped, an optional sign, digits with at most one decimal point; 0 when the text does
// not begin with a number ("01" is 1, "12abc" is 12, "x5" is 0).
double LeadingNumber(QStringView text);

// An amount as a person writes it in a sheet or a form: blanks around it, an optional sign or
// parentheses for a negative amount, an optional "$", digits grouped by commas in threes
// ("1,234.50") or not at all, and decimals. An empty text is 0. Anything else (a word, "1,2",
// "12abc") is no amount: std::nullopt, so the caller can say which cell is wrong.
std::optional<double> GroupedAmount(QStringView text);
// GroupedAmount where the text is an amount, otherwise the number it begins with (LeadingNumber).
double AmountValue(QStringView text);

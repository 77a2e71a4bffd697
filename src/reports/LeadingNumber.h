#pragma once

#include <QStringView>

// The number a text begins with, as the printed forms and the copy tables read numbers: leading
// blanks skipped, an optional sign, digits with at most one decimal point; 0 when the text does
// not begin with a number ("01" is 1, "12abc" is 12, "x5" is 0).
double LeadingNumber(QStringView text);

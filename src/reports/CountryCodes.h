#pragma once

#include <QString>

// The countries of the two-letter codes a 1042-S names a foreign recipient's country by (box 13e),
// for the recipient's address block on its copies and labels.
namespace CountryCodes {

// The country's name for a code (any case, blanks around); a code the table does not hold prints
// as it was typed, in capitals, and a blank code as nothing.
QString CountryName(const QString& sCode);

} // namespace CountryCodes

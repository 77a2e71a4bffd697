#pragma once

#include <QString>

// The lines of a postal address as the printed copies and the labels write them.
namespace AddressLines {

// "City, ST ZIP": a nine-digit ZIP code as ZIP+4 ("62701-1234"); a foreign address gives its
// province in the place of the state and its postal code as it is.
QString CityLine(const QString& sCity, const QString& sStateOrProvince, const QString& sZip);

// A payer's (or other entity's) EIN as printed: nine digits dashed after the second, anything
// else as it stands.
QString DashedEIN(const QString& sTaxID);

} // namespace AddressLines

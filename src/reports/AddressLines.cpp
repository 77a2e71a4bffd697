#include "reports/AddressLines.h"

#include <algorithm>

namespace AddressLines {
namespace {

bool NineDigits(const QString& s)
{
    return s.size() == 9 && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString CityLine(const QString& sCity, const QString& sStateOrProvince, const QString& sZip)
{
    QString zip = sZip.trimmed();
    if (NineDigits(zip))
        zip = zip.left(5) + u'-' + zip.right(4);
    const QString tail = (sStateOrProvince.trimmed() + u' ' + zip).trimmed();
    const QString city = sCity.trimmed();
    if (city.isEmpty())
        return tail;
    return tail.isEmpty() ? city : city + QStringLiteral(", ") + tail;
}

QString DashedEIN(const QString& sTaxID)
{
    const QString tin = sTaxID.trimmed();
    return NineDigits(tin) ? tin.left(2) + u'-' + tin.right(7) : sTaxID;
}

} // namespace AddressLines

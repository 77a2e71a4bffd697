#include "reports/CountryCodes.h"

#include <string_view>

namespace CountryCodes {
namespace {

struct Country
{
    std::string_view code;
    std::string_view name;
};

// clang-format off
constexpr Country kCountries[] = {
    {"AA", "Aruba"}, {"AC", "Antigua and Barbuda"}, {"AE", "United Arab Emirates"}, {"AF", "Afghanistan"},
    {"AG", "Algeria"}, {"AJ", "Azerbaijan"}, {"AL", "Albania"}, {"AM", "Armenia"}, {"AN", "Andorra"},
    {"AO", "Angola"}, {"AR", "Argentina"}, {"AS", "Australia"}, {"AU", "Austria"}, {"AV", "Anguilla"},
    {"BA", "Bahrain"}, {"BB", "Barbados"}, {"BC", "Botswana"}, {"BD", "Bermuda"}, {"BE", "Belgium"},
    {"BF", "Bahamas"}, {"BG", "Bangladesh"}, {"BH", "Belize"}, {"BK", "Bosnia-Herzegovina"}, {"BL", "Bolivia"},
    {"BM", "Burma"}, {"BN", "Benin"}, {"BO", "Belarus"}, {"BP", "Solomon Islands"}, {"BR", "Brazil"},
    {"BT", "Bhutan"}, {"BU", "Bulgaria"}, {"BX", "Brunei"}, {"BY", "Burundi"}, {"CA", "Canada"},
    {"CB", "Cambodia"}, {"CD", "Chad"}, {"CE", "Sri Lanka"}, {"CF", "Congo (Brazzaville)"},
    {"CG", "Congo (Kinshasa)"}, {"CH", "China"}, {"CI", "Chile"}, {"CJ", "Cayman Islands"}, {"CM", "Cameroon"},
    {"CN", "Comoros"}, {"CO", "Colombia"}, {"CS", "Costa Rica"}, {"CT", "Central African Republic"}, {"CU", "Cuba"},
    {"CV", "Cape Verde"}, {"CY", "Cyprus"}, {"DA", "Denmark"}, {"DJ", "Djibouti"}, {"DO", "Dominica"},
    {"DR", "Dominican Republic"}, {"EC", "Ecuador"}, {"EG", "Egypt"}, {"EI", "Ireland"}, {"EK", "Equatorial Guinea"},
    {"EN", "Estonia"}, {"ER", "Eritrea"}, {"ES", "El Salvador"}, {"ET", "Ethiopia"}, {"EZ", "Czech Republic"},
    {"FI", "Finland"}, {"FJ", "Fiji"}, {"FM", "Micronesia"}, {"FR", "France"}, {"GA", "The Gambia"},
    {"GB", "Gabon"}, {"GG", "Georgia"}, {"GH", "Ghana"}, {"GI", "Gibraltar"}, {"GJ", "Grenada"}, {"GK", "Guernsey"},
    {"GM", "Germany"}, {"GR", "Greece"}, {"GT", "Guatemala"}, {"GV", "Guinea"}, {"GY", "Guyana"}, {"HA", "Haiti"},
    {"HK", "Hong Kong"}, {"HO", "Honduras"}, {"HR", "Croatia"}, {"HU", "Hungary"}, {"IC", "Iceland"},
    {"ID", "Indonesia"}, {"IM", "Isle of Man"}, {"IN", "India"}, {"IR", "Iran"}, {"IS", "Israel"}, {"IT", "Italy"},
    {"IV", "Cote d'Ivoire"}, {"IZ", "Iraq"}, {"JA", "Japan"}, {"JE", "Jersey"}, {"JM", "Jamaica"}, {"JO", "Jordan"},
    {"KE", "Kenya"}, {"KG", "Kyrgyzstan"}, {"KN", "North Korea"}, {"KR", "Kiribati"}, {"KS", "South Korea"},
    {"KU", "Kuwait"}, {"KZ", "Kazakhstan"}, {"LA", "Laos"}, {"LE", "Lebanon"}, {"LG", "Latvia"}, {"LH", "Lithuania"},
    {"LI", "Liberia"}, {"LO", "Slovakia"}, {"LS", "Liechtenstein"}, {"LT", "Lesotho"}, {"LU", "Luxembourg"},
    {"LY", "Libya"}, {"MA", "Madagascar"}, {"MC", "Macau"}, {"MD", "Moldova"}, {"MG", "Mongolia"},
    {"MH", "Montserrat"}, {"MI", "Malawi"}, {"MJ", "Montenegro"}, {"MK", "Macedonia"}, {"ML", "Mali"},
    {"MN", "Monaco"}, {"MO", "Morocco"}, {"MP", "Mauritius"}, {"MR", "Mauritania"}, {"MT", "Malta"}, {"MU", "Oman"},
    {"MV", "Maldives"}, {"MX", "Mexico"}, {"MY", "Malaysia"}, {"MZ", "Mozambique"}, {"NG", "Niger"},
    {"NH", "Vanuatu"}, {"NI", "Nigeria"}, {"NL", "Netherlands"}, {"NO", "Norway"}, {"NP", "Nepal"}, {"NR", "Nauru"},
    {"NS", "Suriname"}, {"NT", "Netherlands Antilles"}, {"NU", "Nicaragua"}, {"NZ", "New Zealand"},
    {"PA", "Paraguay"}, {"PE", "Peru"}, {"PK", "Pakistan"}, {"PL", "Poland"}, {"PM", "Panama"}, {"PO", "Portugal"},
    {"PP", "Papua New Guinea"}, {"PS", "Palau"}, {"PU", "Guinea-Bissau"}, {"QA", "Qatar"}, {"RI", "Serbia"},
    {"RM", "Marshall Islands"}, {"RO", "Romania"}, {"RP", "Philippines"}, {"RS", "Russia"}, {"RW", "Rwanda"},
    {"SA", "Saudi Arabia"}, {"SC", "St. Kitts and Nevis"}, {"SE", "Seychelles"}, {"SF", "South Africa"},
    {"SG", "Senegal"}, {"SI", "Slovenia"}, {"SL", "Sierra Leone"}, {"SM", "San Marino"}, {"SN", "Singapore"},
    {"SO", "Somalia"}, {"SP", "Spain"}, {"ST", "St. Lucia"}, {"SU", "Sudan"}, {"SW", "Sweden"}, {"SY", "Syria"},
    {"SZ", "Switzerland"}, {"TD", "Trinidad and Tobago"}, {"TH", "Thailand"}, {"TI", "Tajikistan"},
    {"TK", "Turks and Caicos Islands"}, {"TN", "Tonga"}, {"TO", "Togo"}, {"TP", "Sao Tome and Principe"},
    {"TS", "Tunisia"}, {"TU", "Turkey"}, {"TV", "Tuvalu"}, {"TW", "Taiwan"}, {"TX", "Turkmenistan"},
    {"TZ", "Tanzania"}, {"UG", "Uganda"}, {"UK", "United Kingdom"}, {"UP", "Ukraine"}, {"UV", "Burkina Faso"},
    {"UY", "Uruguay"}, {"UZ", "Uzbekistan"}, {"VC", "St. Vincent and the Grenadines"}, {"VE", "Venezuela"},
    {"VI", "British Virgin Islands"}, {"VM", "Vietnam"}, {"WA", "Namibia"}, {"WS", "Samoa"}, {"WZ", "Swaziland"},
    {"YM", "Yemen"}, {"ZA", "Zambia"}, {"ZI", "Zimbabwe"},
};
// clang-format on

constexpr bool sortedAndDistinct()
{
    for (std::size_t i = 1; i < std::size(kCountries); ++i)
        if (!(kCountries[i - 1].code < kCountries[i].code))
            return false;
    return true;
}
static_assert(sortedAndDistinct(), "country codes in order, each once");

} // namespace

QString CountryName(const QString& sCode)
{
    const QString code = sCode.trimmed().toUpper();
    const QByteArray ascii = code.toLatin1();
    const std::string_view key(ascii.constData(), std::size_t(ascii.size()));
    for (const Country& c : kCountries)
        if (c.code == key)
            return QString::fromLatin1(c.name.data(), qsizetype(c.name.size()));
    return code;
}

} // namespace CountryCodes

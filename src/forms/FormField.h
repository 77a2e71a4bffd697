#pragma once

#include <limits>
#include <string_view>

// How GetXML writes a body field of a form record.
enum class XmlTreatment
{
    Amount, // the normalised amount; the field is rewritten with it
    Date, // "MM/DD/YYYY"; the field is rewritten with it
    Text, // as held
    Omitted, // no element
    // 1099-R's traditional IRA/SEP/SIMPLE amount: the gross distribution when the IRA/SEP/SIMPLE
    // mark is "Y", otherwise the field's own normalised amount.
    IraGrossDistribution,
};

// TrimFields leaves a field of width kNoTrim alone; a field of width kUncut loses its surrounding
// blanks but is never cut (identifying numbers, percentages and share counts must stay whole: a
// count too long for the FIRE file is refused by the save, never cut to fit).
inline constexpr int kNoTrim = 0;
inline constexpr int kUncut = std::numeric_limits<int>::max();

// One body field of a form: its key (the record's property, the detail table's column, the XML
// element and the import field name), whether it belongs to the amount set, its trim width, its
// XML treatment and the label that recipient import shows (empty: import cannot fill it).
struct FormField
{
    std::string_view key;
    bool amount = false;
    int trim = kNoTrim;
    XmlTreatment xml = XmlTreatment::Text;
    std::string_view importLabel;

    constexpr bool imported() const { return !importLabel.empty(); }
};

// Short forms of the common rows of the field tables.
namespace FormRows {

constexpr FormField amount(std::string_view key, std::string_view label = {})
{
    return {key, true, kNoTrim, XmlTreatment::Amount, label};
}

constexpr FormField text(std::string_view key, int trim, std::string_view label = {})
{
    return {key, false, trim, XmlTreatment::Text, label};
}

constexpr FormField date(std::string_view key, int trim, std::string_view label = {})
{
    return {key, false, trim, XmlTreatment::Date, label};
}

// A field that GetXML leaves out.
constexpr FormField omitted(std::string_view key, int trim)
{
    return {key, false, trim, XmlTreatment::Omitted, {}};
}

// An amount that the amount routines handle but GetXML leaves out.
constexpr FormField omittedAmount(std::string_view key)
{
    return {key, true, kNoTrim, XmlTreatment::Omitted, {}};
}

// An amount that the amount routines handle but GetXML writes as held.
constexpr FormField amountAsText(std::string_view key, std::string_view label = {})
{
    return {key, true, kNoTrim, XmlTreatment::Text, label};
}

} // namespace FormRows

#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

class TextCleaner;

// The named treatments of a field value. Every field of a field section is handled by one of them.
enum class FieldHandling : unsigned char
{
    DatabaseText, // all but the double quote, the apostrophe, ">" and "<"; line breaks stay
    Text, // letters, digits, blanks, "&" and "-"
    Digits, // digits only
    Money, // digits and "."; "-" only during an import; formatted "0.00"
    SignedMoney, // as Money, but "-" always stays
    MoneyCharacters, // as Money, never formatted
    Date, // text with "/"; formatted "MM/DD/YYYY", or emptied when not a date
    Year, // as Date; formatted "YYYY" (on import "01/01/YYYY")
    Indicator, // text; formatted "N" when empty or "N", else "Y"
    CodeList, // text; emptied unless it is one of the rule's codes
    Alphanumeric, // letters and digits
    DateTime, // database text; formatted "MM/DD/YYYY hh:nn:ss", or emptied
    BatchState, // "T" or nothing
    WholeDollar, // signed money rounded to whole dollars: "1235.00"
    TaxRate, // a percentage in hundredths, four digits: "0450"
    // Digits and points (share quantities, percentages): a second point stays as typed, for the box,
    // the save and the validation to name ("2.000.000" is no number, never the 2 of its first point)
    Decimal,
    // As Decimal: a typed or imported fraction stays visible, and the form's checks refuse it (a
    // count of shares the IRS takes whole)
    WholeCount,
    // As Decimal: the percentage of a total distribution, which the FIRE file takes as a whole
    // percent from 0 to 100; a typed fraction stays visible and the form's checks refuse it
    WholePercent,
    // Letters and digits, upper-cased: a code the form's checks hold against its list, kept as
    // typed so that a wrong one is named rather than dropped
    Code,
    StateCode, // text; upper-cased when formatted
};
// The number of handlings: StateCode stays the last.
inline constexpr std::size_t kFieldHandlings = std::size_t(FieldHandling::StateCode) + 1;

// The handlings that keep an amount's decimal point and format it as money. Every amount field of
// a form needs one: under any other the point goes as it is typed, and "1234.56" is saved as
// "123456".
constexpr bool IsMoney(FieldHandling handling)
{
    return handling == FieldHandling::Money || handling == FieldHandling::SignedMoney
        || handling == FieldHandling::WholeDollar;
}

// How a box that holds a number takes a paste: judged whole before it is cleaned or cut, taken as
// the number it says or refused. Digits (a TIN, a telephone number, a ZIP code) are what the
// box's cleaning keeps of it; an amount or another number is first read as a plain amount
// (DecimalText::IsPlainAmount). None: a text box, whose paste stops at its length.
enum class NumberReading : unsigned char
{
    None,
    Digits,
    Amount,
    Number, // a tax rate, a share count or a percentage
};

constexpr NumberReading NumberReadingOf(FieldHandling handling)
{
    switch (handling) {
    case FieldHandling::Digits:
        return NumberReading::Digits;
    case FieldHandling::Money:
    case FieldHandling::SignedMoney:
    case FieldHandling::MoneyCharacters:
    case FieldHandling::WholeDollar:
        return NumberReading::Amount;
    case FieldHandling::TaxRate:
    case FieldHandling::Decimal:
    case FieldHandling::WholeCount:
    case FieldHandling::WholePercent:
        return NumberReading::Number;
    default:
        return NumberReading::None;
    }
}

// How one field is handled: the handling and, for a code list, its codes (each a single
// character).
struct FieldRule
{
    FieldHandling handling = FieldHandling::Text;
    std::string_view codes = {};

    // The value cleaned by the handling; `format` also runs its format step (a box was left, or a
    // record is formatted). Keystroke and whole-text filtering pass `format` false.
    QString Apply(const TextCleaner& cleaner, QString value, bool format) const;

    // Whether the trimmed value is one of a code list's one-character codes: what a CodeList box
    // keeps, and what the validation and the FIRE file hold its stored code against.
    static bool InCodeList(std::string_view codes, const QString& value);

    // Whether the tax rate's format keeps the rate the value says. Digits alone are read as they
    // stand ("100" is 0100). A rate with a point is kept when its four digits are that rate in
    // hundredths ("4.5" 0450, "12.25" 1225, "30.00" 3000), and not where the format would make
    // another rate of it ("4.125" 4125, "100.0" 1000, ".125" 0125, "4." 0004).
    static bool KeepsTaxRate(const QString& value);

    // Whether the money format keeps the amount the value says: a plain amount
    // (DecimalText::IsPlainAmount), or a value without a digit ("." is 0.00). Not where the format
    // would read another amount out of it ("1.234.56" would be 1.23, "12-3" 12.00).
    static bool KeepsAmount(const QString& value);

    // Whether a share count, a quantity or a percentage (Decimal, WholeCount, WholePercent) is the
    // number it says: a plain number (DecimalText::IsPlainNumber). Not "2.000.000" or "1.234.56",
    // which read to their first point would be 2 and 1.234.
    static bool KeepsNumber(const QString& value);
    // The handlings whose values KeepsNumber reads.
    static constexpr bool IsNumber(FieldHandling handling)
    {
        return handling == FieldHandling::Decimal || handling == FieldHandling::WholeCount
            || handling == FieldHandling::WholePercent;
    }
};

// How a tax rate is typed, as the box, the save and the validation say it when they refuse one.
inline constexpr char kTaxRateShape[]
    = "a percentage such as 30, 4.5 or 12.25, with at most two digits before a point and one or two after it";

// How an amount is typed, as the boxes, the save and the validation say it when they refuse one.
inline constexpr char kAmountShape[] = "an amount such as 1234.56 or 1,234.56, with one point at most";

// How a share count, a quantity or a percentage is typed, as the boxes, the save and the
// validation say it when they refuse one.
inline constexpr char kNumberShape[] = "a number such as 2000000 or 1234.5, with one point at most";

#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <string_view>

class cIRSForm;

// The rules of the 29 forms over a form record: the amount rules over the form's amount fields
// (those the form catalogue marks as amounts) and each form's further rules. The result is the
// messages, each beginning "//"; empty when the record passes.
namespace FormRules {

QString Validate(const cIRSForm& form);

// Whether a message piece (the text between two "//") is the note that follows the no-amount
// message when the record's only amounts are no payment amounts of the IRS file: it belongs to the
// no-amount finding.
bool IsNoAmountNote(const QString& piece);

// The forms whose payment amounts may be negative (a loss); on every other form an amount below 0
// is refused, at the save, by the validation and by the FIRE file.
bool AllowsNegativeAmounts(std::string_view formId);

// The forms whose records need an amount (the no-amount rule): the validation refuses a record
// without one, and the FIRE file a payee record that would carry no payment amount. A 1098-C
// or 1099-S may carry none (the FIRE file gives such a payer group its type of return's first
// amount code, with zeros).
bool RequiresAnAmount(std::string_view formId);

// Whether an amount other than 0 in the field meets the no-amount rule: not a state or local
// figure or a box the file has no place for (kAmountsOutsidePayments), nor the 1099-R amount
// allocable to an IRR (box 10), which cannot be a record's only amount. The FIRE file asks the same
// of each payment amount it writes.
bool CountsAsAmount(std::string_view formId, std::string_view key);

// The check box that stands for an amount under the no-amount rule: the 1099-MISC direct sales
// indicator (box 9), which the form exists to report alone; empty for every other form.
std::string_view AmountCheckBox(std::string_view formId);

// The FIRE file holds a share count in eight digits.
inline constexpr int kShareCountDigits = 8;

// A count of shares as the file writes it: the digits alone, without US thousands commas, a zero
// fraction or leading zeros ("1,200" and "1200.00" are "1200"). Nullopt when the text is no whole
// count: a fraction, a comma out of its place ("1,20"), a sign, a letter. Empty text stays empty.
std::optional<QString> WholeCountDigits(const QString& value);

// A percentage the FIRE file takes (the 1099-R share of a total distribution): a whole number
// from 0 to 100, leading zeros and a zero fraction allowed ("05", "50.00"). Nullopt for anything
// else: a fraction ("99.6", which the file would have to round), a sign, more than 100, a letter.
std::optional<int> WholePercent(const QString& value);

// The list a code box is held against: the save, the validation and the FIRE file all ask
// CodeListOf, so that what one refuses the others refuse too.
struct CodeList
{
    bool (*isValid)(QString&) = nullptr; // upper-cases the code in place; none for a field rule's list
    QString (*validCodes)() = nullptr; // as shown to the user
    std::string_view oneOf = {}; // a field rule's one-character codes ("12"), when isValid is none
    // A record needs a code here: the validation and the file refuse a blank box (the save lets it
    // stay blank while the work goes on).
    bool blankRefused = false;
    // The word the form's own rule calls a refused code by, in its own message ("distribution"
    // for "//Z is not a valid distribution code. ..."); empty for a box FieldFaults names.
    std::string_view kind = {};

    // Whether the trimmed code is on the list; `code` receives it as the list spells it.
    bool Accepts(QString& code) const;
    // The codes as shown to the user.
    QString Codes() const;
};
// The list of a form's code box: the 1042-S income, exemption and recipient codes, the 1097-BTC
// code and bond type, the 1099-C event code, the 1099-R and 1099-SA distribution codes, the W-2G
// wager code, and every box whose field rule is a code list (the 1099-B type of gain, the 1099-Q
// type of tuition payment, ...); nullptr for any other field.
const CodeList* CodeListOf(std::string_view formId, std::string_view key);

// The amount fields whose amount no payment amount of the FIRE payee record carries: the state's
// and the locality's figures for their copies (the tax withheld stands apart at 723-746), and boxes
// the 2012 record has no place for. The no-amount rule does not count them, so that a record whose
// only amounts are these is refused before the file would carry no amount; the FIRE layouts check
// at build time that every other amount field of a filed form has its payment amount slot.
struct AmountOutsidePayments
{
    std::string_view formId;
    std::string_view key;
};
// clang-format off
inline constexpr AmountOutsidePayments kAmountsOutsidePayments[] = {
    {"1099B", "StateIncTaxWith"}, {"1099B", "LocalIncTaxWith"},
    {"1099DIV", "StateIncTaxWith"}, {"1099DIV", "LocalIncTaxWith"}, {"1099DIV", "ExemptIntDiv"}, {"1099DIV", "SpecPrivBIntDiv"},
    {"1099G", "StateIncTaxWith"}, {"1099G", "LocalIncTaxWith"},
    {"1099INT", "StateIncTaxWith"}, {"1099INT", "LocalIncTaxWith"},
    {"1099LTC", "StateIncTaxWith"}, {"1099LTC", "LocalIncTaxWith"},
    {"1099MISC", "StateIncTaxWith"}, {"1099MISC", "LocalIncTaxWith"}, {"1099MISC", "StateIncome"}, {"1099MISC", "LocalIncome"},
    {"1099OID", "StateIncTaxWith"}, {"1099OID", "LocalIncTaxWith"},
    {"1099PATR", "StateIncTaxWith"}, {"1099PATR", "LocalIncTaxWith"},
    {"1099R", "StateIncTaxWith"}, {"1099R", "LocalIncTaxWith"}, {"1099R", "StateDistrib"}, {"1099R", "LocalDistrib"},
    {"1099S", "StateIncTaxWith"}, {"1099S", "LocalIncTaxWith"},
    {"1099SA", "StateIncTaxWith"}, {"1099SA", "LocalIncTaxWith"},
    {"W2G", "StateIncTaxWith"}, {"W2G", "LocalIncTaxWith"},
};
// clang-format on
constexpr bool IsAmountOutsidePayments(std::string_view formId, std::string_view key)
{
    for (const AmountOutsidePayments& a : kAmountsOutsidePayments)
        if (a.formId == formId && a.key == key)
            return true;
    return false;
}

// How the save, the validation and the FIRE file read a box they hold to one reading, so that what
// one refuses the others refuse too:
// - a check box: "Y", "N" or blank, lower case read as upper; any other letter or digit ("X", "1")
//   is refused, never filed as ticked or not;
// - an identifier the file never cuts, which would file another one: the 1097-BTC unique
//   identifier, and the 1099-INT CUSIP number, whose points are no part of it (dropped, as blanks
//   and hyphens are from a TIN); each at most as long as its positions in the file;
// - the 1099-K merchant category code: digits, at most four;
// - the 1099-LTC insured's SSN: nine digits once its hyphens and blanks are gone, as a TIN;
// - the 1099-LTC insured's state: a state abbreviation, as the recipient's state;
// - a ZIP code (the 1099-LTC insured's, and the payer's and payees' in the FIRE file): five or nine
//   digits once its hyphens and blanks are gone;
// - a payee's name control: at most four letters, digits, hyphens and ampersands (the IRS takes no
//   other character in it), blanks around it ignored, written in upper case;
// - the 1099-H count of months: a whole number from 1 to 12;
// - the 1099-G refund's tax year: no later than the program year (a refund for a year not yet
//   ended is none; a year that is none at all is said by the year rule).
// A blank box passes all of them.
struct BoxReading
{
    enum class Kind : unsigned char
    {
        None,
        CheckBox,
        Identifier,
        IdentifierWithoutPoints,
        Digits,
        NineDigits,
        State,
        ZipCode,
        NameControl,
        Months,
        PastYear,
    };
    Kind kind = Kind::None;
    int width = 0; // an identifier's or a code's positions in the file

    constexpr explicit operator bool() const { return kind != Kind::None; }
};
// The readings used beyond a form's boxes: the payer's check boxes and a recipient's foreign
// address mark; the payer's, the payees' and the transmitter's ZIP codes.
inline constexpr BoxReading kCheckBox {BoxReading::Kind::CheckBox, 1};
inline constexpr BoxReading kZipCode {BoxReading::Kind::ZipCode, 9};

// The boxes read as their row says; every field handled Indicator besides is a check box. The
// FIRE layouts check at build time that each row's width is its unit's.
struct BoxReadingRow
{
    std::string_view formId;
    std::string_view key;
    BoxReading reading;
};
inline constexpr BoxReadingRow kBoxReadings[] = {
    {"1097BTC", "UniqueID", {BoxReading::Kind::Identifier, 39}},
    {"1099INT", "CUSIPNumber", {BoxReading::Kind::IdentifierWithoutPoints, 13}},
    {"1099K", "MerchCatCode", {BoxReading::Kind::Digits, 4}},
    {"1099LTC", "SSNOfInsured", {BoxReading::Kind::NineDigits, 9}},
    {"1099LTC", "StateOfInsured", {BoxReading::Kind::State, 2}},
    {"1099LTC", "ZipCodeOfInsured", {BoxReading::Kind::ZipCode, 9}},
    {"1099H", "NoMonthsElig", {BoxReading::Kind::Months, 2}},
    {"1099G", "TaxYearRefund", {BoxReading::Kind::PastYear, 4}},
    // The 5498 RMD box is stored as typed (no Indicator rule formats it), yet filed as a check box.
    {"5498", "RMDInd", {BoxReading::Kind::CheckBox, 1}},
};

// The reading of a form's box; no reading (false) for a box of another kind.
BoxReading BoxReadingOf(std::string_view formId, std::string_view key);
// The value as the file writes it (a check box's "Y" or "N", the identifier trimmed, the CUSIP
// number without its points, the SSN's and the ZIP code's digits, the state and the name control
// upper-cased, the months without a leading zero); empty for a blank value; nullopt when the value
// cannot be read so.
std::optional<QString> ReadBox(const BoxReading& reading, const QString& value);
// What a value ReadBox refuses is, said after the box's name: "holds \"X\"; a check box holds Y
// or N". The SSN is not repeated.
QString BoxFault(const BoxReading& reading, const QString& value);

// A field of the record that breaks a rule the save refuses too, with the value it holds: a share
// count that is no whole number or has more digits than the file holds, a percentage the file does
// not take, a negative amount on a form that takes none, a code its list does not hold, a date or
// year that is none, a 1042-S tax rate whose format would be another rate, an amount that is no
// plain amount, a count, quantity or percentage that is no plain number, a value its box's reading
// refuses.
struct FieldFault
{
    enum class Kind
    {
        Fraction, // no whole count (a fraction or a malformed number)
        TooManyDigits, // more than kShareCountDigits digits
        Percent, // not a whole percentage from 0 to 100
        Negative,
        Code,
        Date, // a date the field's rule cannot read
        Year, // a year the field's rule cannot read
        TaxRate, // a rate the tax rate's format would make another rate of (FieldRule::KeepsTaxRate)
        Amount, // an amount that is no plain amount (DecimalText::IsPlainAmount): "1.234.56"
        // A value its box's reading (BoxReading) refuses, or a count, a quantity or a percentage
        // that is no plain number (FieldRule::KeepsNumber); `reason` says why
        Box,
    };
    Kind kind;
    QString box; // "Box 5 (NumSharesTran)"
    QString value;
    QString validCodes; // a code's list, as shown to the user
    QString reason = {}; // Box: what BoxFault says
};
QList<FieldFault> FieldFaults(const cIRSForm& form);

} // namespace FormRules

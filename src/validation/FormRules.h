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

// The forms whose payment amounts may be negative (a loss); on every other form an amount below 0
// is refused, at the save, by the validation and by the FIRE file.
bool AllowsNegativeAmounts(std::string_view formId);

// The FIRE file holds a share count in eight digits.
inline constexpr int kShareCountDigits = 8;

// A count of shares as the file writes it: the digits alone, without US thousands commas, a zero
// fraction or leading zeros ("1,200" and "1200.00" are "1200"). Nullopt when the text is no whole
// count: a fraction, a comma out of its place ("1,20"), a sign, a letter. Empty text stays empty.
std::optional<QString> WholeCountDigits(const QString& value);

// The list a code box is held against, shared by entry checks, validation and the FIRE file.
struct CodeList
{
    bool (*isValid)(QString&); // upper-cases the code in place
    QString (*validCodes)(); // as shown to the user
};
// The list of the form's code box (1097-BTC code and bond type, 1099-C event code); nullptr for
// any other field.
const CodeList* CodeListOf(std::string_view formId, std::string_view key);

// A field of the record that breaks a rule the save refuses too, with the value it holds: a share
// count that is no whole number or has more digits than the file holds, a negative amount on a form
// that takes none, a code its list does not hold.
struct FieldFault
{
    enum class Kind
    {
        Fraction, // no whole count (a fraction or a malformed number)
        TooManyDigits, // more than kShareCountDigits digits
        Negative,
        Code,
        Date, // a date the field's rule cannot read
    };
    Kind kind;
    QString box; // "Box 5 (NumSharesTran)"
    QString value;
    QString validCodes; // a code's list, as shown to the user
};
QList<FieldFault> FieldFaults(const cIRSForm& form);

} // namespace FormRules

#pragma once

#include <QList>
#include <QString>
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

// A field of the record that breaks a rule the save refuses too, with the value it holds: a share
// count holding a fraction, a negative amount on a form that takes none, a code its list does not
// hold.
struct FieldFault
{
    enum class Kind
    {
        Fraction,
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

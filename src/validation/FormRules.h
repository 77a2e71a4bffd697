#pragma once

#include <QString>

class cIRSForm;

// The rules of the 29 forms over a form record: the amount rules over the form's amount fields
// (those the form catalogue marks as amounts) and each form's further rules. The result is the
// messages, each beginning "//"; empty when the record passes.
namespace FormRules {

QString Validate(const cIRSForm& form);

} // namespace FormRules

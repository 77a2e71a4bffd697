#pragma once

#include "validation/FieldSection.h"

#include <QString>
#include <QStringList>

// The handling of each field of the 29 forms, keyed by FormID and field key: the recipient boxes
// that reach a form's section and the form's own fields. A key that a form does not name is text.
namespace FormFieldRules {

// The section of a FormID (upper case, as "1099MISC"), or nullptr for a code that is no form.
const FieldSection* Section(const QString& formId);

// The 29 FormIDs that have a section.
QStringList FormIds();

} // namespace FormFieldRules

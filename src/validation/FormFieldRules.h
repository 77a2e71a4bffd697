#pragma once

#include "validation/FieldSection.h"

#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

// The handling of each field of the 29 forms, kept beside the form catalogue as one row per
// FormID and field key. A form's field section is these rows, the recipient boxes that reach the
// form's panel, and text for every key it does not name.
namespace FormFieldRules {

struct Row
{
    std::string_view formId;
    std::string_view key;
    FieldRule rule;
};

// The rows, for the checks against the form records.
std::span<const Row> Rows();

// The section of a FormID (upper case, as "1099MISC"), or nullptr for a code that is no form.
const FieldSection* Section(const QString& formId);

} // namespace FormFieldRules

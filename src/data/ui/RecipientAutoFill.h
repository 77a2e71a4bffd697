#pragma once

#include "widgets/AutoFillRecipField.h"

// The lookup behind a new recipient's TIN box: a recipient of the active company stored under the
// typed nine digits fills the name and address boxes. Only the active company's own recipients are
// looked at, never another company's (which may be a customer's order) and never a correction copy.
namespace RecipientAutoFill {

RecipientFill Lookup();

} // namespace RecipientAutoFill

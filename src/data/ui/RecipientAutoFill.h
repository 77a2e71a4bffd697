#pragma once

#include "widgets/AutoFillRecipField.h"

// The lookup behind a new recipient's TIN box: a recipient stored under the typed nine digits, in
// any company and on any form, correction copies included, fills the name and address boxes. The
// active company's own recipients come first.
namespace RecipientAutoFill {

RecipientFill Lookup();

} // namespace RecipientAutoFill

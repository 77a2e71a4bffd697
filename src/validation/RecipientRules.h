#pragma once

#include <QString>

class TextCleaner;
class cRecipient;

// The checks every recipient gets whatever its form: TIN, name, address, city, state and ZIP code.
// The result is the messages, each beginning "//"; empty when the recipient passes.
namespace RecipientRules {

// The TaxID is cleaned with the validator's own cleaning.
QString Validate(const cRecipient& recipient, const TextCleaner& cleaner);

// A TIN is nine digits once blanks, letters and punctuation are cleaned out; a dash or an
// ampersand left by the cleaning makes it no TIN.
bool IsNineDigits(const QString& cleanedTaxId);

} // namespace RecipientRules

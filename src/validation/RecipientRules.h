#pragma once

#include "validation/FormRules.h"

#include <QString>
#include <QStringList>
#include <string_view>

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

// How the validation, the save and the FIRE file read the recipient's boxes they hold to one
// reading: the name control (FormRules::BoxReading::Kind::NameControl) and the foreign address
// mark, a check box ("y" and "Y " are Y). No reading (false) for the other columns.
FormRules::BoxReading BoxReadingOf(std::string_view key);
// The recipient's boxes whose reading refuses them, each named by its column:
// "ForeignCountry holds \"X\"; a check box holds Y or N".
QStringList BoxFaults(const cRecipient& recipient);
// Whether the mark is a foreign address's: "Y" as a check box reads it. A mark its reading refuses
// is none: the address is then held to a US one's rules as well.
bool ForeignAddress(const QString& foreignCountry);

// The correction marks of a recipient: blank on an original, "G" or "C" on a correction's copy, "B-G"
// or "B-GC" on the original it corrects. Any other ("g", "X") would put the recipient in no file
// or in the wrong one, so the validation and the FIRE file refuse it.
bool IsCorrectionMark(const QString& correctedReturn);
// What a mark IsCorrectionMark refuses is, said after its name: "holds \"g\", which is no
// correction mark (G, C, B-G, B-GC)".
QString CorrectionMarkFault(const QString& correctedReturn);

} // namespace RecipientRules

#pragma once

#include <QString>
#include <QStringList>

// The codes of the FIRE file that the stored data does not hold as such: the payer's type of
// return and amount codes, and the two-digit codes of the Combined Federal/State Filing program.
class FireReturnCodes
{
public:
    // The type of return of a FormID as the catalogue spells it ("1099MISC" gives "A"); empty for
    // a FormID without one ("1042S") or spelt in another letter case.
    static QString GetTypeOfReturn(const QString& formId);
    // The amount codes met in a payer group, sorted digits before letters and joined ("4", "1",
    // "B" gives "14B"); empty and blank elements are skipped.
    static QString GetAmountCodes(const QStringList& codesInOrderMet);
    // The combined federal/state code of a state abbreviation, compared trimmed and upper-cased
    // ("oh" gives "39"); empty for a state outside the program.
    static QString TransToSCode(const QString& state);
    // Forms whose payees may take part in the combined program (FormID upper-cased).
    static bool IsCFSForm(const QString& formId);
    static bool IsCFSState(const QString& state) { return !TransToSCode(state).isEmpty(); }
    // A state abbreviation as the engine compares and keys it: trimmed, upper case.
    static QString StateKey(const QString& state) { return state.trimmed().toUpper(); }
};

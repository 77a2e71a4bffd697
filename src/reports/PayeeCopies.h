#pragma once

#include <QString>
#include <QStringList>

// Who keeps each printed copy of a form, and what that allows on it. A statement furnished on
// paper to the payee of a 1098, 1099 or 5498 series form (its Copy B, and the other copies the
// payee keeps) may show an individual's SSN, ITIN or ATIN as its last four digits. A copy filed
// with the IRS or a state (the payee's Copy 2 included), the filer's own copy, an EIN, a number of
// unknown type, the 1098-C (a donor's acknowledgment, not a payee statement) and every form
// outside those series show the whole number; whole is always allowed.
//
// The copies are named by their codes ("B", "C", "1", "2", "D", "E", "S" for an instructions page
// with the recipient's block), as the copy tables give them. The words of a copy's designation do
// not say who keeps it: the 1098 family's "Copy B For Payer" is the payee's, and its "Copy C For
// Recipient" the filer's.
namespace PayeeCopies {

enum class Holder
{
    Payee, // furnished to the payee, who keeps it
    Filer, // kept by the filer (payer, lender, trustee, donee, corporation)
    State, // filed with a state, city or local tax department, by the filer or the payee
};

// The holder of a form's copy; a copy the table does not know counts as the filer's.
Holder HolderOf(const QString& sFormID, const QString& sCopy);

// Whether the table names the copy.
bool Listed(const QString& sFormID, const QString& sCopy);

// Whether the MaskTaxID switch may shorten the recipient's TIN on this copy: a payee's copy of a
// 1098 (not 1098-C), 1099 or 5498 series form, and a TIN of type "2" (SSN, ITIN, ATIN).
bool MayMaskTaxID(const QString& sFormID, const QString& sCopy, const QString& sTinType);

// The copy codes a report of RecipientForms<FormYear>.xml prints, in the order of their recipient
// blocks on its page ("RecipientTaxID", then "RecipientTaxID1" and "RecipientTaxID2"):
// "2012_1099MISC_CopyB" gives B, "2012_1099R_CopyC2andAddress" C and 2, "2010_1099R_CopyBC2" B, C
// and 2. Empty for a name of another shape.
QStringList CopiesOnPage(const QString& sReportName);

} // namespace PayeeCopies

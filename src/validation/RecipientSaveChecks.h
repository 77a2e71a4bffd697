#pragma once

#include <QString>

class cIRSForm;
class cRecipient;

// The checks a recipient must pass before the recipients screen stores it: one line per problem,
// each beginning with "-" and ending with a line break. Only what the save needs is checked here;
// the full validation run is the Validate Recipients screen's.
namespace RecipientSaveChecks {

inline constexpr const char* kHeading = "Unable to save, please correct the following:";

// TIN, name, address, city and (for a domestic recipient of any form but 1042-S) state and ZIP.
QString RecipientLines(const cRecipient& recipient, const QString& formId);
// The code lists of 1099-R, 1099-SA, W-2G, 1042-S and 1097-BTC, the 1099-K monthly totals (in
// whole cents), share counts that must be whole, amounts below 0 on forms without losses, and the
// 5498 account type.
QString FormLines(const cIRSForm& form, const QString& formId);

} // namespace RecipientSaveChecks

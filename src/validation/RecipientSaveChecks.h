#pragma once

#include "app/DbError.h"

#include <QString>
#include <optional>

class DbConnection;
class PreparedStatements;
class FieldCipher;
class cBatch;
class cIRSForm;
class cRecipient;

// The checks a recipient must pass before the recipients screen stores it: one line per problem,
// each beginning with "-" and ending with a line break. Only what the save needs is checked here;
// the full validation run is the Validate Recipients screen's.
namespace RecipientSaveChecks {

inline constexpr const char* kHeading = "Unable to save, please correct the following:";

// TIN, name, address, city, the name control and the foreign address mark as the FIRE file reads
// them (RecipientRules::BoxFaults), and (for a domestic recipient of any form but 1042-S) state and
// ZIP.
QString RecipientLines(const cRecipient& recipient, const QString& formId);
// The code lists of 1099-R, 1099-SA, W-2G, 1042-S and 1097-BTC, the 1099-K monthly totals (in
// whole cents), share counts that must be whole, amounts below 0 on forms without losses, and the
// 5498 account type.
QString FormLines(const cIRSForm& form, const QString& formId);
// A new original (the batch's recipient, clear text) of a payee its payer has already filed on
// the form (FiledRecipients): the line that refuses it, since what was filed changes only through
// Mark Corrected; empty when it is none. nullopt, with *error, when the filed recipients cannot be
// read. A screen that checks at every save gives `statements` to keep the statement prepared.
std::optional<QString> FiledPayeeLine(DbConnection& db, const FieldCipher* cipher, const cBatch& batch,
    DbError* error = nullptr, PreparedStatements* statements = nullptr);

} // namespace RecipientSaveChecks

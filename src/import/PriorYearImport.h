#pragma once

#include "app/DbError.h"

#include <QString>

class cTWK;

// Carries the previous program year's set-up into this database: users with their permissions,
// the Defaults rows, the companies, their base batches and the recipients in them that are no
// corrections. The recipients arrive as new, untransmitted records with empty forms, except the
// 1098-C and W-2G forms prepared for this program year and never e-filed, which keep their boxes.
// What this database held in those tables is replaced, in one transaction: all of it or nothing,
// but for the recipients it has already filed (transmitted, corrected, correction copies), which
// stay with their companies: a carried payee that is one of them is not carried again
// (FiledRecipients), and the result says so.
//
// The Defaults rows that govern recipient encryption (EncryptRecipient, EKey, ESalt) come from
// the prior year's database, so the recipients are stored the way those rows say: enciphered
// under the prior year's encryption password when its switch is on, in the clear otherwise; the
// filed recipients kept are stored again the same way. The session's encryption follows the
// committed rows; a failed run leaves it as it was.
class PriorYearImport
{
public:
    explicit PriorYearImport(cTWK& twk)
        : twk_(twk)
    { }

    // The previous program year's database file where that year's program keeps it.
    static QString DefaultSourcePath();

    // The whole run with its questions and messages. True when the import was committed.
    bool ImportPriorYearRecipients();

    // After a committed run: some carried recipient was stored enciphered in the prior year's
    // database (the program then restarts and asks for the encryption password as usual).
    bool EncryptedDataCarried() const { return encryptedData_; }

    static QString ServerRefusal();

private:
    struct Run;
    bool copyFrom(const QString& path);

    cTWK& twk_;
    bool encryptedData_ = false;
};

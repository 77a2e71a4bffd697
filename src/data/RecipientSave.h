#pragma once

#include "data/CorrectionSteps.h"
#include "data/cBatch.h"

#include <QString>

class cTWK;

// How a recipient the recipients screen saves is written: a new one, an edit of a stored one, or
// a correction of a filed one. The screen builds the batch from its panel and shows the result;
// failures are told through the prompter and give false, with nothing of the save written.
class RecipientSave
{
public:
    explicit RecipientSave(cTWK& twk)
        : twk_(twk)
    { }

    // The stored recipient is still as it was loaded: neither removed nor written by another user
    // since. Otherwise tells the user which and gives false.
    bool StillAsLoaded(const cRecipient& stored);

    // A new recipient with its form record, barcode and additional information.
    bool Insert(cBatch& edited);
    // The edited recipient over the stored one. An edited correction copy carries its data back to
    // the corrected record it was made from: both change, or neither does.
    bool Update(cBatch& stored, cBatch& edited);
    // A correction of a filed recipient, in one step, or in two when its TIN, name or address
    // changed (CorrectionType). With zeroAsCorrection the edited amounts are cleared first, so the
    // copy reports zero.
    bool Correct(cBatch& stored, cBatch& edited, bool zeroAsCorrection);

    // The TIN, a name or the address differs: the recipient is someone else to the IRS.
    static bool AddressChanged(const cRecipient& a, const cRecipient& b);
    // Two (a "G" copy of the filed data with its amounts cleared and a "C" copy of the new) when
    // the address changed, else One (one "G" copy with the new data).
    static CorrectionSteps CorrectionType(const cRecipient& stored, const cRecipient& edited);
    // A "G" or "C" copy made by a correction.
    static bool IsCorrectionCopy(const QString& correctedReturn);

private:
    cTWK& twk_;
};

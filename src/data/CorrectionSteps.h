#pragma once

// How a filed recipient is corrected (cTWK::CreateCorrection).
enum class CorrectionSteps
{
    // One "G" copy with the new data: the amounts or codes changed, the payee is the same.
    One,
    // A "G" copy of the filed data with its amounts cleared and a "C" copy of the new: the TIN,
    // a name or the address changed, so the IRS is told of the payee as filed and as it is now.
    Two,
};

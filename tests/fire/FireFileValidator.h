#pragma once

#include <QByteArray>
#include <QStringList>

// An independent reader of IRS FIRE files (Publication 1220, tax year 2012) used to check what the
// engine writes. It knows the record types and their fixed fields, not our payee layouts:
//
// - every record is 750 bytes, positions 1-748 printable ASCII, 749-750 CR LF;
// - record order T, then groups of A, B..., C, K..., then F;
// - original returns and corrections (G or C in position 6) not in one file;
// - record sequence numbers (500-507) run 1, 2, 3 ... in file order;
// - numeric fields hold digits, payment amounts digits with an optional sign in front;
// - a non-zero payment amount has its amount code in the payer record, codes ascending;
// - C totals equal the sums of the group's payment amounts, in exact cents;
// - K records: one per combined federal/state code used by the group's payees, with their count,
//   totals and state/local tax withheld; the payer's combined federal/state indicator set exactly
//   when there are K records;
// - T and F payee counts and the F count of payer records;
// - one payment year in the file; the payer's amount codes present and among those of its type of
//   return;
//   negative amounts only on the types of return that allow a loss; a 1099-MISC payee with the
//   direct sales indicator alone needs amount code 1;
// - required values: TINs, names, addresses and cities present, ZIP codes five or nine digits and
//   present for a US payer or payee;
// - the transmitter's control code five letters or digits, its state and the vendor's a state's
//   abbreviation, its indicators "T", "1" or blank, the tape's indicator and media number blank.
class FireFileValidator
{
public:
    // The problems found, one line each ("record 12 (B): ..."); empty when the file is valid.
    static QStringList validate(const QByteArray& file);
};

#pragma once

#include "data/cBatch.h"

#include <QByteArray>
#include <QString>
#include <optional>

// How every writer of recipients makes a new one (the recipients screen's save and the imports
// from spreadsheets, CSV files, the workbook template, QuickBooks and the previous year's
// database): the batch it goes into, its key and stamps, the status letters of a recipient not
// yet checked, printed, mailed, filed or TIN-matched, and its barcode record. The form record,
// the additional information and the writing stay with the caller; cTWK's recipient writes key
// those parts from the recipient.
namespace NewRecipient {

// The base batch of formID in the company (BatchID, BatchName and Description as cTWK::GetRecipVar
// gives them for batchFormID, which is formID unless the caller names another), stamped who and
// when; no recipient yet.
cBatch BaseBatch(const QString& companyID, const QString& formID, const QString& who, const QString& when,
    const QString& batchFormID = {});

// Starts in the batch a fresh recipient of Seq seq, keyed by the batch and stamped as it is, with
// the status letters of Pending.
cRecipient& Start(cBatch& batch, int seq);

// The status letters of a recipient whose return has changed: BTINStatus, MailingStatus,
// PrintingStatus and EFileStatus "P", SysValidated "N".
void SetPending(cRecipient& recipient);

// The recipient's barcode record: its key and stamps, and the picture given (one already drawn for
// the same ZIP code and delivery point) or else the POSTNET picture drawn now. False, after the
// barcode message, when no picture can be drawn; the record is then as it was.
bool SetBarcode(cRecipient& recipient, std::optional<QByteArray> picture = std::nullopt);

} // namespace NewRecipient

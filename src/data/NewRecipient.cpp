#include "data/NewRecipient.h"

#include "data/cRecipientBarcode.h"
#include "data/cTWK.h"

#include <utility>

namespace NewRecipient {

cBatch BaseBatch(const QString& companyID, const QString& formID, const QString& who, const QString& when,
    const QString& batchFormID)
{
    const QString named = batchFormID.isEmpty() ? formID : batchFormID;
    cBatch batch;
    batch.CompanyID = companyID;
    batch.FormID = formID;
    batch.BatchID = cTWK::GetRecipVar(named, QStringLiteral("BatchID"));
    batch.BatchName = cTWK::GetRecipVar(named, QStringLiteral("BatchName"));
    batch.Description = cTWK::GetRecipVar(named, QStringLiteral("BatchDescription"));
    batch.WhoStamp = who;
    batch.DateStamp = when;
    return batch;
}

cRecipient& Start(cBatch& batch, int seq)
{
    cRecipient& r = batch.StartRecipient(seq);
    SetPending(r);
    return r;
}

void SetPending(cRecipient& recipient)
{
    cRecipient& r = recipient;
    r.BTINStatus = r.MailingStatus = r.PrintingStatus = r.EFileStatus = QStringLiteral("P");
    r.SysValidated = QStringLiteral("N");
}

bool SetBarcode(cRecipient& recipient, std::optional<QByteArray> picture)
{
    const cRecipient& r = recipient;
    std::optional<cRecipientBarcode> barcode = cRecipientBarcode::CreateRecipientBarcode(
        r.CompanyID, r.FormID, r.BatchID, r.Seq, r.ZipCode, r.Address1, r.WhoStamp, r.DateStamp, std::move(picture));
    if (!barcode)
        return false;
    recipient.BarCode = std::move(*barcode);
    return true;
}

} // namespace NewRecipient

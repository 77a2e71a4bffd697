#include "import/ImportRecipientBuilder.h"

#include "app/Clock.h"
#include "data/NewRecipient.h"
#include "data/cRecipientBarcode.h"
#include "data/cTWK.h"
#include "validation/FiledRecipients.h"
#include "validation/cValidator.h"

#include <utility>

namespace {

const QString kColumnMissing = QStringLiteral("The row has %1 fields; the mapped column %2 is not in it.");

// The cell of a mapped column; nullopt (with *error) when the row ends before it.
std::optional<QString> Cell(const QStringList& row, int column, bool padsRows, QString* error)
{
    if (column < row.size())
        return row.at(column);
    if (padsRows)
        return QString();
    if (error)
        *error = kColumnMissing.arg(row.size()).arg(column + 1);
    return std::nullopt;
}

} // namespace

ImportRecipientBuilder::ImportRecipientBuilder(QString companyID, QString formID, QString batchFormID, QString userID)
    : base_(NewRecipient::BaseBatch(companyID, formID, userID, Clock::stamp(), batchFormID))
{
}

cBatch ImportRecipientBuilder::NewBatch(int seq) const
{
    cBatch batch = base_;
    NewRecipient::Start(batch, seq);
    return batch;
}

QString* ImportRecipientBuilder::RecipientField(cRecipient& r, const QString& key)
{
    QString cRecipient::*member = FiledRecipients::RecipientMember(key);
    return member ? &(r.*member) : nullptr;
}

bool ImportRecipientBuilder::Fill(cBatch& batch, const QList<ImportFieldMap::Pair>& pairs, const QStringList& row,
                                  bool padsRows, QString* error) const
{
    cRecipient& r = *batch.Recipient;
    for (const ImportFieldMap::Pair& p : pairs) {
        if (p.type != u'A')
            continue;
        QString* field = RecipientField(r, p.key);
        if (!field)
            continue;
        const std::optional<QString> value = Cell(row, p.column, padsRows, error);
        if (!value)
            return false;
        *field = *value;
    }
    // The kind of TIN is read from the TaxID as the file writes it, before formatting.
    r.TINType = r.GetTINType();

    if (!SetFormInfo(batch, base_.FormID, pairs, row, padsRows, error))
        return false;

    cMiscInfo& misc = r.MiscInfo;
    misc = cMiscInfo();
    misc.CompanyID = r.CompanyID;
    misc.BatchID = r.BatchID;
    misc.FormID = r.FormID;
    misc.Seq = r.Seq;
    for (const ImportFieldMap::Pair& p : pairs) {
        if (p.type != u'C')
            continue;
        QString* field = misc.Field(p.key);
        if (!field)
            continue;
        const std::optional<QString> value = Cell(row, p.column, padsRows, error);
        if (!value)
            return false;
        *field = *value;
    }
    misc.WhoStamp = batch.WhoStamp;
    misc.DateStamp = batch.DateStamp;
    return true;
}

bool ImportRecipientBuilder::IsBlank(const cRecipient& r)
{
    return r.TaxID.trimmed().isEmpty() && HasNoNameOrAddress(r);
}

bool ImportRecipientBuilder::HasNoNameOrAddress(const cRecipient& r)
{
    for (const QString* f : {&r.Name1, &r.Name2, &r.Address1, &r.City, &r.State, &r.ZipCode})
        if (!f->trimmed().isEmpty())
            return false;
    return true;
}

bool ImportRecipientBuilder::Finish(cBatch& batch) const
{
    constexpr qsizetype kMaxPictures = 4096;
    cValidator::oValidator().FormatRecipientObject(batch);
    cRecipient& r = *batch.Recipient;
    const QString data = cRecipientBarcode::BarcodeData(r.ZipCode, r.Address1);
    const auto known = pictures_.constFind(data);
    if (known != pictures_.constEnd())
        return NewRecipient::SetBarcode(r, *known);
    if (!NewRecipient::SetBarcode(r))
        return false;
    if (pictures_.size() >= kMaxPictures)
        pictures_.clear();
    pictures_.insert(data, r.BarCode.Image.value_or(QByteArray()));
    return true;
}

bool SetFormInfo(cBatch& cNewInfo, const QString& sFormType, const QList<ImportFieldMap::Pair>& pairs,
                 const QStringList& row, bool padsRows, QString* error)
{
    std::optional<cIRSForm> form = cIRSForm::Create(sFormType.toUpper());
    if (!form) {
        if (error)
            *error = QStringLiteral("%1 is not one of the program's forms.").arg(sFormType);
        return false;
    }
    for (const ImportFieldMap::Pair& p : pairs) {
        if (p.type != u'B')
            continue;
        const std::optional<QString> value = Cell(row, p.column, padsRows, error);
        if (!value)
            return false;
        // A key the form has no field of (a mapping made for another form) sets nothing.
        form->SetField(p.key, *value);
    }
    form->CompanyID = cNewInfo.CompanyID;
    form->FormID = cNewInfo.FormID;
    form->BatchID = cNewInfo.BatchID;
    form->Seq = cNewInfo.Recipient ? cNewInfo.Recipient->Seq : 0;
    form->WhoStamp = cTWK::Instance().CurrentUser.UserID;
    // Every row of one recipient carries the stamp of its batch.
    form->DateStamp = cNewInfo.DateStamp.isEmpty() ? Clock::stamp() : cNewInfo.DateStamp;
    if (cNewInfo.Recipient)
        cNewInfo.Recipient->IRSForm = std::move(form);
    return true;
}

// The save of the recipients screen: the panel read back into a batch, the checks, the postal
// barcode, then RecipientSave's checks against other users and its write by mode.
#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/NewRecipient.h"
#include "data/RecipientSave.h"
#include "data/cTWK.h"
#include "data/ui/frmSysRecipients.h"
#include "forms/FormRecordBuilder.h"
#include "forms/ui/irsfPanel.h"
#include "validation/RecipientSaveChecks.h"
#include "widgets/ControlArrays.h"
#include "widgets/ListRow.h"

#include <QPushButton>
#include <QTreeWidget>

std::optional<cBatch> frmSysRecipients::BuildBatch(int mode)
{
    cTWK& twk = cTWK::Instance();
    const bool isNew = mode == EditModeNew;
    const cRecipient* stored = cCurRecipient_ ? cCurRecipient_->Recipient.get() : nullptr;
    const QString who = twk.CurrentUser.UserID;
    const QString now = Clock::stamp();

    cBatch b;
    if (isNew) {
        b = NewRecipient::BaseBatch(twk.CurrentCompany.CompanyID, GetCurrentFormID(), who, now);
    } else {
        b.CompanyID = twk.CurrentCompany.CompanyID;
        b.FormID = cCurRecipient_->FormID;
        b.BatchID = cCurRecipient_->BatchID;
        b.BatchName = cCurRecipient_->BatchName;
        b.Description = cCurRecipient_->Description;
        b.WhoStamp = who;
        b.DateStamp = now;
    }
    // A save makes the return pending again, new or not; the TIN match of an unchanged payee stands.
    cRecipient& r = NewRecipient::Start(b, isNew ? 0 : stored->Seq);
    if (isNew) {
        const std::optional<int> seq = twk.GetNextSeq(QStringLiteral("Recipient"), b);
        if (!seq)
            return std::nullopt;
        r.Seq = *seq;
    }
    r.TaxID = GetFormValue(QStringLiteral("RECIPINFO"), QStringLiteral("TaxID"));
    // The dashes typed tell the TIN type; a TIN left as the box showed it keeps the type it has,
    // whatever dashes the box gave it.
    const bool tinAsShown = !isNew && stored && r.TaxID == irsfPanel::TinShown(stored->TaxID, stored->TINType);
    r.TINType = tinAsShown ? stored->TINType : r.GetTINType();
    r.TaxID.remove(u'-');
    r.AccountNum = GetFormValue(QStringLiteral("RECIPINFO"), QStringLiteral("AccountNum"));
    r.ForeignCountry = GetFormValue(QStringLiteral("CBRECIPINFO"), QStringLiteral("ForeignCountry"));
    for (auto [field, key] : {std::pair {&r.Name1, "Name1"}, {&r.Name2, "Name2"}, {&r.Address1, "Address1"},
             {&r.City, "City"}, {&r.State, "State"}, {&r.ZipCode, "ZipCode"}})
        *field = GetFormValue(QStringLiteral("RECIPINFO"), QString::fromLatin1(key));
    if (stored) {
        r.CorrectedReturn = isNew ? QString() : stored->CorrectedReturn;
        // What the save never asks for stays as stored.
        if (!isNew) {
            r.NameControl = stored->NameControl;
            r.OfficeCode = stored->OfficeCode;
            r.BTINResult = stored->BTINResult;
        }
    }
    if (!isNew && !RecipientSave::AddressChanged(*stored, r))
        r.BTINStatus = stored->BTINStatus;
    return b;
}

void frmSysRecipients::cmdSave_Click()
{
    cTWK& twk = cTWK::Instance();
    Prompter& say = Prompter::current();
    const int mode = iEditMode;
    BusyGuard busy;
    if (mode != EditModeNew && (!cCurRecipient_ || !cCurRecipient_->Recipient)) {
        say.error(QStringLiteral("cmdSave_Click()"), QStringLiteral("Error: 91-No recipient is loaded."));
        return;
    }
    std::optional<cBatch> built = BuildBatch(mode);
    if (!built)
        return;
    cBatch& batch = *built;
    cRecipient& r = *batch.Recipient;

    QString lines = RecipientSaveChecks::RecipientLines(r, batch.FormID);
    const cIRSForm* storedForm
        = mode == EditModeNew || !cCurRecipient_->Recipient->IRSForm ? nullptr : &*cCurRecipient_->Recipient->IRSForm;
    r.IRSForm = FormRecordBuilder::Build(
        batch.FormID, storedForm, [this](const QString& kind, const QString& key) { return GetFormValue(kind, key); });
    if (!r.IRSForm)
        return;
    // The writes key the form record from the recipient; its stamps are this save's.
    cIRSForm& form = *r.IRSForm;
    CopyStamps(form, r);
    if (mode == EditModeCorrection)
        form.BlankToZero();
    lines += RecipientSaveChecks::FormLines(form, batch.FormID);
    // A new original, or an edit of one not yet filed (in whatever batch it stands: the send files
    // every batch), must not be a payee already filed.
    const cRecipient* storedRecipient = mode == EditModeNew ? nullptr : cCurRecipient_->Recipient.get();
    if (lines.isEmpty()
        && (mode == EditModeNew
            || (mode == EditModeEdit && storedRecipient && storedRecipient->EFileStatus == u"P"
                && storedRecipient->CorrectedReturn.isEmpty()))) {
        DbError error;
        const std::optional<QString> filed = twk.Connection() ? RecipientSaveChecks::FiledPayeeLine(
                                                 *twk.Connection(), twk.RecipientCipher(), batch, &error, &filedChecks_)
                                                              : std::optional<QString>(QString());
        if (!filed) {
            say.error(QStringLiteral("cmdSave_Click()"), error.report());
            return;
        }
        lines += *filed;
    }
    if (!lines.isEmpty()) {
        say.info(QString(), QString::fromLatin1(RecipientSaveChecks::kHeading) + u'\n' + lines);
        return;
    }

    if (!NewRecipient::SetBarcode(r)) {
        StatusReporter::current().SetStatusText(QString());
        return;
    }
    // Keyed by the writes, as the form record is.
    r.MiscInfo = cMiscInfoUnderWork.value_or(cMiscInfo {});
    if (!cMiscInfoUnderWork)
        CopyStamps(r.MiscInfo, r);

    if ((mode == EditModeEdit || mode == EditModeCorrection)
        && !RecipientSave(twk).StillAsLoaded(*cCurRecipient_->Recipient))
        return;
    if (mode != EditModeBrowse && !WriteSaved(mode, batch))
        return;

    cMiscInfoUnderWork.reset();
    // An edit or a correction is read back: the update keeps what the panel cannot show.
    if (mode == EditModeNew) {
        {
            ListRow::Quiet quiet(lvRecips_);
            int row = lCurItemIndex_;
            SelectListRow(lvRecips_, row);
        }
        ShowSavedRecipient(std::move(batch));
    } else {
        showRow(lCurItemIndex_);
    }
    iEditMode = EditModeBrowse;
    SetEditMode(false);
    cmdMarkCorrected_->setEnabled(true);
    SetTabActiveState(true);
    ApplyFormModes();
    ScrollToTop();
}

bool frmSysRecipients::WriteSaved(int mode, cBatch& batch)
{
    const StaleMark::OwnWrite own(&stale_); // the list takes the saved row below
    RecipientSave save(cTWK::Instance());
    switch (mode) {
    case EditModeNew:
        if (!save.Insert(batch))
            return false;
        lCurItemIndex_ = AddRecipientListItem(batch);
        return true;
    case EditModeEdit:
        if (!save.Update(*cCurRecipient_, batch))
            return false;
        lCurItemIndex_ = UpdateRecipientListItem(batch);
        return true;
    case EditModeCorrection:
        if (!save.Correct(*cCurRecipient_, batch, bZeroAsCorrection))
            return false;
        lCurItemIndex_ = UpdateRecipientListItem(batch);
        return true;
    default:
        return false;
    }
}

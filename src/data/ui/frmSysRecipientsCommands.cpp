// The commands of the recipients screen that decide what it works on: New, Edit, Mark Corrected,
// Cancel, Delete, loading the selected row, and the bulk zero-as-corrected run.
#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "data/RecipientOperations.h"
#include "data/TransmittedOrders.h"
#include "data/cTWK.h"
#include "data/ui/frmGenApplyAcctNums.h"
#include "data/ui/frmSysRecipients.h"
#include "data/ui/frmSysRecipientsAddlInfo.h"
#include "forms/FormCatalogue.h"
#include "forms/ui/irsfPanel.h"
#include "reports/FormPrintRun.h"
#include "reports/ui/EnvelopeList.h"
#include "reports/ui/PreviewFormOutput.h"
#include "startup/StartupController.h"
#include "widgets/ListRow.h"
#include "widgets/ScreenHost.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The plain status line; ShowCurrentRecipient() replaces it for an original marked as corrected.
QString Status(const cRecipient& r)
{
    return r.EFileStatus == u"S" ? QStringLiteral("Status: Recipient Already Transmitted for Processing")
                                 : QStringLiteral("Status: Normal Recipient");
}

// G and C mark the correction copies themselves. Values that start with B mark an original that
// has corrections, and those are not copies.
bool IsCopy(const QString& correctedReturn)
{
    return correctedReturn == u"G" || correctedReturn == u"C";
}

// What the delete question adds for a recipient already transmitted: the orders its company sent,
// where the database knows them, and what deleting it leads to (the payer's ledger of filed payees
// keeps the payee filed; only its row goes).
QString TransmittedWarning(const cBatch& batch)
{
    QString sent = QStringLiteral("This recipient was transmitted for processing");
    // The order numbers are added only when there is a connection and the lookup gives a list that
    // is not empty. Two orders 12 and 15 read "(orders 12, 15)"; otherwise the sentence goes on
    // without them.
    if (DbConnection* db = cTWK::Instance().Connection())
        if (const std::optional<QStringList> orders = TransmittedOrders::Of(*db, batch.CompanyID);
            orders && !orders->isEmpty())
            sent += (orders->size() == 1 ? QStringLiteral(" (order ") : QStringLiteral(" (orders "))
                + orders->join(QStringLiteral(", ")) + u')';
    return QStringLiteral("\r\n\r\n") + sent
        + QStringLiteral(". Deleting it does not take back what was filed: the payee stays filed, so it is not sent "
                         "again as a new original, but once deleted it can no longer be corrected. To change what was "
                         "filed, use Mark Corrected instead.");
}

} // namespace

bool frmSysRecipients::Permitted(const char* refusal) const
{
    return RecipientOperations(cTWK::Instance()).MayAdjustRecipients(QString::fromLatin1(refusal));
}

bool frmSysRecipients::MayChangeOrders(const char* refusal) const
{
    // The refusal is shown here, so callers just return on false without a message of their own.
    if (!RecipientOperations(cTWK::Instance()).OrderCompanyLocked())
        return true;
    Prompter::current().info(QString(), QString::fromLatin1(refusal));
    return false;
}

void frmSysRecipients::editRecip(int index)
{
    RunRecordMenuEntry(*this, index);
}

void frmSysRecipients::cmdNew_Click()
{
    if (cTWK::Instance().CurrentCompany.CompanyID.isEmpty()) {
        Prompter::current().info(QString(),
            QStringLiteral("Please identify an active company before adding new recipients. You can identify an "
                           "active company through the Companies/Payers screen."));
        return;
    }
    // Both checks come before the mode or a button changes, so a refused New leaves the screen as
    // it was. The second is not asked once the first has refused.
    if (!Permitted("You are not authorized to create recipients.")
        || !MayChangeOrders("You cannot create new records for a company of this type!"))
        return;
    iEditMode = EditModeNew;
    SetEditMode(true);
    if (irsfPanel* p = currentPanel())
        p->ResetForNew();
    SetTabActiveState(false);
    cmdMarkCorrected_->setEnabled(false);
    // Drops the lines of the recipient shown before; otherwise cmdAddAddlInfo_Click() would offer
    // them as the new recipient's own.
    cMiscInfoUnderWork.reset();
    FocusFirstBox();
}

// Visibility is tested relative to the panel, so a box counts even while the panel itself is not
// on screen. The Tab focus reason makes Qt select a line edit's text, so typing replaces it.
// Without a suitable box the focus stays where it is.
void frmSysRecipients::FocusFirstBox()
{
    // Typing starts in the panel's first box that takes it, as the paper form is filled in (a
    // correction copy keeps its recipient boxes closed).
    if (irsfPanel* p = currentPanel())
        for (QWidget* box : p->tabOrder())
            if (box->isEnabled() && box->isVisibleTo(p) && box->focusPolicy() != Qt::NoFocus) {
                box->setFocus(Qt::TabFocusReason);
                return;
            }
}

void frmSysRecipients::cmdEdit_Click()
{
    if (lvRecips_->topLevelItemCount() == 0)
        return;
    if (!Permitted(RecipientOperations::kEditRefusal))
        return;
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(
            QString(), QStringLiteral("Please save or cancel your existing working before creating a new record."));
        return;
    }
    if (!MayChangeOrders("You cannot edit recipient records for a company of this type!"))
        return;
    iEditMode = EditModeEdit;
    // Loads the stored record into the panel before editing starts. The mode is already Edit by
    // now, so ShowCurrentRecipient() leaves Delete disabled. If the row has vanished,
    // BeginRecipientEdit() fails to load it too and puts the mode back to browsing.
    lvRecips_Click();
    if (BeginRecipientEdit())
        FocusFirstBox();
}

void frmSysRecipients::cmdMarkCorrected_Click()
{
    if (!MayChangeOrders("You cannot mark items corrected for a company of this type!"))
        return;
    if (lvRecips_->topLevelItemCount() == 0 || iEditMode != EditModeBrowse)
        return;
    // A correction changes what was filed as an edit changes what was not: the same right.
    if (!Permitted(RecipientOperations::kEditRefusal))
        return;
    // Must be set before BeginRecipientEdit(), which reads the mode to choose between the rules
    // for a correction and those for an edit.
    iEditMode = EditModeCorrection;
    if (BeginRecipientEdit())
        FocusFirstBox();
    else
        iEditMode = EditModeBrowse;
}

// Loads the selected row afresh and asks whatever its state calls for. On true, cCurRecipient_
// holds the record and edit mode is on; on false, the screen is back in browse mode. The caller
// sets iEditMode first, and a plain edit can leave here as a correction.
bool frmSysRecipients::BeginRecipientEdit()
{
    cTWK& twk = cTWK::Instance();
    Prompter& ask = Prompter::current();
    SetEditMode(true);
    const std::optional<RecipientKey> row = selectedRow();
    std::optional<cBatch> loaded
        = row ? twk.GetRecipientItem(row->CompanyID, row->FormID, row->BatchID, row->Seq) : std::nullopt;
    // The one way out for a refusal: it undoes SetEditMode(true) and drops the loaded record. It
    // returns false so that a check can end with "return decline()".
    auto decline = [this] {
        iEditMode = EditModeBrowse;
        SetEditMode(false);
        cCurRecipient_.reset();
        return false;
    };
    if (!loaded || !loaded->Recipient)
        return decline();
    cCurRecipient_ = std::move(loaded);
    // This refers into cCurRecipient_, which decline() resets, so r must not be read after
    // decline() has run.
    const cRecipient& r = *cCurRecipient_->Recipient;

    if (iEditMode == EditModeCorrection)
        if (const QString refusal = cTWK::CorrectionRefusal(r); !refusal.isEmpty()) {
            ask.info(QString(), refusal);
            return decline();
        }
    // An original with corrections can only be corrected again, so Edit on it becomes a
    // correction. For a transmitted B-G record, the first question is skipped and the second
    // asked; a yes sets the correction mode, and the refusal for transmitted records further down
    // no longer applies.
    if (r.CorrectedReturn == u"B-GC" || r.CorrectedReturn == u"B-G" || iEditMode == EditModeCorrection) {
        // bSuppressCorrWarning skips this question and the next one during ZeroAsCorrected(),
        // which would otherwise stop at row after row.
        if (!bSuppressCorrWarning && r.EFileStatus != u"S"
            && !ask.yesNo(QStringLiteral("Verify Correction"),
                QStringLiteral("It appears this recipient has not yet been transmitted for processing by Tarnwick. "
                               "Are you sure you wish to correct this item? ")))
            return decline();
        if (!bSuppressCorrWarning && r.CorrectedReturn.startsWith(u'B')
            && !ask.yesNo(QStringLiteral("Verify Correction"),
                QStringLiteral("It appears this recipient already has associated corrections. If you proceed, the "
                               "existing correction records will be erased and the new correction will be created "
                               "based off the CURRENTLY displayed information. Are you sure you wish to continue?")))
            return decline();
        iEditMode = EditModeCorrection;
    }

    // Blanks around the IDs do not count as a difference. Without an active company nothing is
    // asked here; lvRecips_Click() makes the recipient's company the active one in that case.
    const QString active = twk.CurrentCompany.CompanyID.trimmed();
    if (!active.isEmpty() && active != cCurRecipient_->CompanyID.trimmed()) {
        if (!ask.yesNo(QString(),
                QStringLiteral("The selected recipients associated company does not match the current  active "
                               "company. Would you like to make the active company the selected  recipients "
                               "company?")))
            return decline();
        SwitchToRecipientCompany(*cCurRecipient_);
    }

    // The outcome is collected instead of returned at once. A recipient with a pending TIN
    // response that was also transmitted therefore brings up both messages on Edit.
    bool refused = false;
    if (r.BTINStatus == u"S")
        refused = !ask.yesNo(QString(),
            QStringLiteral("You have requested to modify a recipient that is \r\ncurrently pending a Bulk TIN "
                           "Response. Are you sure \r\nyou wish to edit this recipient?"));
    else if (r.BTINStatus == u"R")
        refused = !ask.yesNo(QString(),
            QStringLiteral("You have requested to modify a recipient that has \r\na current Bulk TIN Response. Are "
                           "you sure \r\nyou wish to edit this recipient?"));
    if (iEditMode != EditModeCorrection && r.EFileStatus == u"S") {
        ask.info(QString(),
            QStringLiteral("You have requested to modify a recipient that has already been \r\nsubmitted to "
                           "Tarnwick for e-file processing, or has associated \r\ncorrection records. You must "
                           "click the 'Mark Corrected' \r\nbutton in order to proceed."));
        refused = true;
    }
    if (refused) {
        // decline() goes first: it sets browse mode, which ShowCurrentRecipient() needs to enable
        // Delete again, and it empties cCurRecipient_, which showRow() then refills. The index is
        // 1-based, and 0 means no row.
        decline();
        if (lCurItemIndex_ >= 1 && lCurItemIndex_ <= lvRecips_->topLevelItemCount())
            showRow(lCurItemIndex_);
        return false;
    }

    if (!r.CorrectedReturn.isEmpty() && iEditMode == EditModeCorrection)
        lblStatus_->setText(QStringLiteral("Status: Editing Recipient Marked as Corrected"));
    else if (r.EFileStatus == u"S")
        lblStatus_->setText(QStringLiteral("Status: Editing Transmitted Recipient"));
    else
        lblStatus_->setText(QStringLiteral("Status: Editing Normal Recipient"));
    SetTabActiveState(false);
    cmdMarkCorrected_->setEnabled(false);
    // On a correction copy the recipient boxes are closed before the caller runs FocusFirstBox(),
    // which passes over disabled boxes and so lands on one that can be changed.
    if (IsCopy(r.CorrectedReturn)) {
        cmdAddAddlInfo_->setEnabled(false);
        cmdDelete_->setEnabled(false);
        if (irsfPanel* p = currentPanel())
            p->SetRecipState(false);
    }
    return true;
}

void frmSysRecipients::lvRecips_Click()
{
    const std::optional<RecipientKey> row = selectedRow();
    if (lvRecips_->topLevelItemCount() == 0 || !row)
        return;
    cTWK& twk = cTWK::Instance();
    cRecipient probe;
    row->KeyTo(probe);
    // Asked separately from the load so that a row removed meanwhile gets an explanation. The
    // panel and cCurRecipient_ keep what they had.
    if (!twk.FormExists(probe)) {
        Prompter::current().info(QString(),
            QStringLiteral("This recipient form no longer exists in the database. Please click the 'Go' button "
                           "above to refresh the recipient list. Another user may have removed this record while "
                           "you were working on it."));
        return;
    }
    std::optional<cBatch> loaded = twk.GetRecipientItem(row->CompanyID, row->FormID, row->BatchID, row->Seq);
    if (!loaded || !loaded->Recipient)
        return;
    cCurRecipient_ = std::move(loaded);
    if (twk.CurrentCompany.CompanyID.trimmed().isEmpty())
        SwitchToRecipientCompany(*cCurRecipient_);
    // The payer block follows the row's own company, which can differ from the active one;
    // BeginRecipientEdit() asks about that difference before an edit.
    if (std::optional<cCompany> company = twk.GetCompany(row->CompanyID))
        ApplyCompanyObjToForms(*company);
    ShowCurrentRecipient();
}

// The batch must hold a recipient, as it is dereferenced unchecked. The local reference r points
// into the batch and must not be used once that has been moved into cCurRecipient_.
void frmSysRecipients::ShowSavedRecipient(cBatch&& saved)
{
    // The rows were just written from this very record: reading them back would only give it again,
    // once its amounts are put in the form the stored text reads back as.
    cRecipient& r = *saved.Recipient;
    if (r.IRSForm)
        r.IRSForm->FormatMoney();
    r.MiscInfo.FormatMoney();
    cCurRecipient_ = std::move(saved);
    // A new recipient belongs to the active company; the payer blocks change only with the company.
    if (cCurRecipient_->CompanyID != payerCompany_)
        if (std::optional<cCompany> company = cTWK::Instance().GetCompany(cCurRecipient_->CompanyID))
            ApplyCompanyObjToForms(*company);
    ShowCurrentRecipient();
}

// Needs cCurRecipient_ with its recipient set; both callers see to that. The buttons depend on
// iEditMode, so the mode must be right before this runs.
void frmSysRecipients::ShowCurrentRecipient()
{
    SelectFormTab(cCurRecipient_->FormID);
    ShowRecipientInForm();
    // A working copy: the Misc. Information dialog changes this one, and the loaded record keeps
    // its stored lines.
    cMiscInfoUnderWork = cCurRecipient_->Recipient->MiscInfo.Clone();
    // Qt gives -1 when there is no current item, so the sum is 0 for "no row" and 1 for the first
    // row.
    lCurItemIndex_ = lvRecips_->indexOfTopLevelItem(lvRecips_->currentItem()) + 1;

    const cRecipient& r = *cCurRecipient_->Recipient;
    cmdMarkCorrected_->setEnabled(true);
    cmdDelete_->setEnabled(iEditMode == EditModeBrowse);
    lblStatus_->setText(Status(r));
    // An original marked B-G with EFileStatus S reads "Status: Recipient is Marked as
    // Corrected/Transmitted". An empty CorrectedReturn keeps the plain status, and a copy loses
    // the buttons for correcting, deleting and additional information.
    if (!IsCopy(r.CorrectedReturn)) {
        if (!r.CorrectedReturn.isEmpty())
            lblStatus_->setText(QStringLiteral("Status: Recipient is Marked as Corrected")
                + (r.EFileStatus == u"S" ? QStringLiteral("/Transmitted") : QString()));
    } else {
        cmdMarkCorrected_->setEnabled(false);
        cmdAddAddlInfo_->setEnabled(false);
        cmdDelete_->setEnabled(false);
    }
}

void frmSysRecipients::cmdCancel_Click()
{
    // A new recipient that is not saved leaves nothing behind on its panel, also when no stored
    // row is loaded again below (or that row belongs to another form's panel).
    if (iEditMode == EditModeNew)
        ClearActiveForm();
    // Back to browsing before showRow() below, because ShowCurrentRecipient() enables Delete only
    // in that mode.
    iEditMode = EditModeBrowse;
    SetEditMode(false);
    SetTabActiveState(true);
    // Done before showRow(), which turns the button off again if the row is a correction copy.
    cmdMarkCorrected_->setEnabled(true);
    if (lCurItemIndex_ >= 1 && lCurItemIndex_ <= lvRecips_->topLevelItemCount())
        showRow(lCurItemIndex_);
    // Undo any scrolling a focused box made.
    ScrollToTop();
    // Comes last because it may close the tabs that were opened above and move to another form.
    ApplyFormModes();
}

void frmSysRecipients::ApplyFormModes()
{
    cTWK& twk = cTWK::Instance();
    // The first letter picks the form: G stands for GamblingMode and gives W-2G, the other gives
    // 1098-C. With both switches on, 1098-C is selected last and stays.
    for (const char* mode : {"GamblingMode", "1098CMode"}) {
        if (twk.SwitchOn(QString::fromLatin1(mode))) {
            SelectFormTab(QString::fromLatin1(mode[0] == 'G' ? "W-2G" : "1098-C"));
            SetTabActiveState(false);
        }
    }
}

void frmSysRecipients::cmdDelete_Click()
{
    if (lvRecips_->topLevelItemCount() == 0)
        return;
    if (!Permitted("You are not authorized to delete recipients."))
        return;
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(
            QString(), QStringLiteral("Please save or cancel your existing working before creating a new record."));
        return;
    }
    if (!MayChangeOrders("You cannot delete recipient records for a company of this type!"))
        return;
    cTWK& twk = cTWK::Instance();
    const std::optional<RecipientKey> row = selectedRow();
    if (!row)
        return;
    std::optional<cBatch> loaded = twk.GetRecipientItem(row->CompanyID, row->FormID, row->BatchID, row->Seq);
    if (!loaded || !loaded->Recipient)
        return;
    // The question names the recipient the list highlights, which is the one deleted.
    const cRecipient& doomed = *loaded->Recipient;
    // May be null for a FormID the catalogue does not list; the question then shows the FormID in
    // place of the caption.
    const FormEntry* form = FormCatalogue::find(QStringView(doomed.FormID));
    QString question
        = QStringLiteral("Are you sure you wish to delete the selected record?\r\n\r\n%1 recipient %2 (Seq %3)")
              .arg(form ? FormCatalogue::toQString(form->caption) : doomed.FormID, doomed.Name1)
              .arg(doomed.Seq);
    // A transmitted recipient is the record of what was filed: once it is gone, nothing tells an
    // import that the payee was sent, and the next import of the same file sends it again.
    const bool transmitted = doomed.EFileStatus == u"S";
    if (transmitted)
        question += TransmittedWarning(*loaded);
    // For a transmitted recipient the default button is No, so a hasty Enter keeps the record.
    if (!Prompter::current().yesNo(
            QString(), question, transmitted ? Prompter::DefaultButton::No : Prompter::DefaultButton::Yes))
        return;
    // doomed refers into loaded and must not be used after this move; what is needed later was put
    // into transmitted before.
    cCurRecipient_ = std::move(loaded);
    const StaleMark::OwnWrite own(&stale_); // the row leaves the list below
    // A CorrectedReturn starting with B means the original has correction records, so it takes
    // DeleteCorrection() instead of the plain delete.
    const bool ok = cCurRecipient_->Recipient->CorrectedReturn.startsWith(u'B')
        ? twk.DeleteCorrection(*cCurRecipient_)
        : twk.Delete(*cCurRecipient_, RecordKind::Recipient, false);
    if (!ok)
        return;
    cmdMarkCorrected_->setEnabled(false);
    // Taken before the item goes, so the same position can be shown afterwards: with row 3 of 5
    // deleted, showRow(3) loads the former row 4.
    const int index = lvRecips_->indexOfTopLevelItem(lvRecips_->currentItem()) + 1;
    {
        // Deleting the current item makes Qt choose and announce another one. The block limits the
        // quiet to the delete itself, and showRow() then does the loading.
        ListRow::Quiet quiet(lvRecips_);
        delete lvRecips_->currentItem();
    }
    showRow(index);
    if (lvRecips_->topLevelItemCount() == 0) {
        // With no row left to load, the deleted record would otherwise remain in cCurRecipient_
        // and on the panel.
        cCurRecipient_.reset();
        ClearActiveForm();
    }
    ShowDisplayingCount();
}

// Runs the search, then takes each listed row through the same steps as by hand: show, Mark
// Corrected, Save. showRow() must come first, since Mark Corrected works on the selected row.
void frmSysRecipients::ZeroAsCorrected()
{
    if (!Permitted(RecipientOperations::kEditRefusal))
        return;
    cmdSearch_Click();
    // Both flags are members and outlast the run, so they are cleared at the end; left set, a
    // later correction by hand would skip its questions.
    bSuppressCorrWarning = true;
    bZeroAsCorrection = true;
    for (int i = 1; i <= lvRecips_->topLevelItemCount(); ++i) {
        showRow(i);
        cmdMarkCorrected_Click();
        cmdSave_Click();
        // Lets the window repaint between rows. User input is handled here as well, so the row
        // count is read anew on each pass.
        QApplication::processEvents();
    }
    bZeroAsCorrection = false;
    bSuppressCorrWarning = false;
}

void frmSysRecipients::SwitchToRecipientCompany(const cBatch& batch)
{
    cTWK& twk = cTWK::Instance();
    // If the company cannot be loaded, the active one stays, and the caption and forms below are
    // refreshed from it.
    if (std::optional<cCompany> company = twk.GetCompany(batch.CompanyID))
        twk.CurrentCompany = *company;
    if (ScreenHost* host = ScreenHost::Containing(this))
        host->SetMainCaption(twk.CurrentCompany.CompanyID, twk.CurrentCompany.Name1, twk.CurrentCompany.Name2);
    ApplyCompanyDataToForms();
}

void frmSysRecipients::cmdPrintRecip_Click()
{
    if (lvRecips_->topLevelItemCount() == 0 || !cCurRecipient_ || !cCurRecipient_->Recipient)
        return;
    StartupController::ShowTransmitReminder();
    PrintSelectedRecipient();
}

void frmSysRecipients::PrintSelectedRecipient()
{
    // The caller has checked that a record is loaded. Only its key goes to the print run, not the
    // text in the boxes, and the form year comes from the active company.
    const cRecipient& r = *cCurRecipient_->Recipient;
    FormPrintRun::PrintSelectedRecipient({r.CompanyID, r.FormID, r.BatchID, r.Seq},
        cTWK::Instance().CurrentCompany.FormYear, EnvelopeList::SelectedEnvID(*lstPEnvelopes_),
        formOutput_ ? *formOutput_ : PreviewFormOutput::instance());
}

frmSysRecipientsAddlInfo* frmSysRecipients::addlInfoDialog()
{
    // The screen is the dialog's parent and destroys it, so callers must not delete the pointer
    // they get.
    if (!addlInfo_)
        addlInfo_ = new frmSysRecipientsAddlInfo(this);
    return addlInfo_;
}

void frmSysRecipients::cmdAddAddlInfo_Click()
{
    if (iEditMode == EditModeBrowse)
        return;
    // Filled only when nothing is under work yet, so a second visit during the same edit shows
    // what the first OK took. After New it starts blank, even if cCurRecipient_ still holds the
    // recipient shown before.
    if (!cMiscInfoUnderWork)
        cMiscInfoUnderWork = iEditMode != EditModeNew && cCurRecipient_ && cCurRecipient_->Recipient
            ? cCurRecipient_->Recipient->MiscInfo.Clone()
            : cMiscInfo {};
    addlInfoDialog()->edit(*cMiscInfoUnderWork);
}

frmGenApplyAcctNums* frmSysRecipients::applyAcctNumsDialog()
{
    if (!applyAcctNums_)
        applyAcctNums_ = new frmGenApplyAcctNums(this);
    return applyAcctNums_;
}

void frmSysRecipients::cmdApplyAcctNums_Click()
{
    if (!MayChangeOrders("You cannot apply account numbers for a company of this type!"))
        return;
    // Only while browsing, because the search below reloads the list and would do so underneath a
    // record still being typed.
    if (iEditMode != EditModeBrowse)
        return;
    const StaleMark::OwnWrite own(&stale_); // the search below lists the numbers applied
    applyAcctNumsDialog()->open();
    cmdSearch_Click();
}

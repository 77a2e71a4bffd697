#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "processing/BatchAsShown.h"
#include "processing/BatchEMails.h"
#include "processing/BatchFiles.h"
#include "processing/BatchMembers.h"
#include "processing/BatchOutputs.h"
#include "processing/BatchStore.h"
#include "processing/ui/frmProcBatchFiles.h"
#include "processing/ui/frmProcTransmitter.h"
#include "widgets/MemoBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

const QString kDenied = QStringLiteral("Authorization Denied");

bool Permitted(const char* permission, const char* refusal)
{
    if (cTWK::Instance().CurrentUser.PassCheckPoint(QLatin1String(permission)))
        return true;
    Prompter::current().info(kDenied, QLatin1String(refusal));
    return false;
}

QString User()
{
    return cTWK::Instance().CurrentUser.UserID;
}

} // namespace

void frmProcBatchFiles::editCompany(int index)
{
    RunRecordMenuEntry(*this, index);
}

void frmProcBatchFiles::cmdNew_Click()
{
    if (!Permitted("Sys_AdjCustomers", "You are not authorized to create companies."))
        return;
    iEditMode = 0;
    SetEditMode(true);
    clearBoxes();
    cCurBatch_.reset();
    lvBatchOrders_->clear();
    showFiles();
    // Typing goes into the record, not the search strip.
    box(QStringLiteral("BatchID"))->setFocus();
}

void frmProcBatchFiles::cmdEdit_Click()
{
    if (lvBatches_->topLevelItemCount() == 0 || !lvBatches_->currentItem())
        return;
    if (!Permitted("Sys_AdjCustomers", "You are not authorized to edit companies."))
        return;
    if (iEditMode != 2) {
        Prompter::current().info(
            QString(), QStringLiteral("Please save or cancel your existing working before creating a new record."));
        return;
    }
    // The edit starts from the batch as stored now, shown whole; the save checks that nobody
    // changes it meanwhile.
    const QString shown = lvBatches_->currentItem()->text(0);
    const QList<BatchMember> shownMembers = members();
    lvBatches_Click();
    if (!cCurBatch_ || cCurBatch_->BatchID.isEmpty()) {
        Prompter::current().info(QString(),
            BatchAsShown::GoneText(*db(), kind_, shown, shownMembers) + QStringLiteral("; the list is shown again."));
        PopulateBatches();
        return;
    }
    membersAtEdit_ = members();
    runsAtEdit_ = runsShown_;
    iEditMode = 1;
    SetEditMode(true);
    box(QStringLiteral("BatchID"))->setFocus();
    if (cCurBatch_->TransState == QStringLiteral("T")
        && !Prompter::current().yesNo(QString(),
            QStringLiteral("This batch is already marked as tranmistted. Editing the batch will cause all associated "
                           "orders to be updated again upon save. Are you sure you wisht continue?")))
        cmdCancel_Click();
}

void frmProcBatchFiles::cmdCancel_Click()
{
    iEditMode = 2;
    SetEditMode(false);
    // The batch the edit began from, where the list holds it now; else the row loaded last.
    QTreeWidgetItem* item = nullptr;
    if (cCurBatch_)
        if (const std::optional<int> row = FindListItemIndex(lvBatches_, cCurBatch_->BatchID))
            item = lvBatches_->topLevelItem(*row - 1);
    if (!item && lSelIndex_ >= 1 && lSelIndex_ <= lvBatches_->topLevelItemCount())
        item = lvBatches_->topLevelItem(lSelIndex_ - 1);
    if (item)
        selectBatch(item);
}

void frmProcBatchFiles::cmdDelete_Click()
{
    QTreeWidgetItem* item = lvBatches_->currentItem();
    if (lvBatches_->topLevelItemCount() == 0 || !item)
        return;
    if (!Permitted(kind_.deletePermission.toLatin1().constData(), "You are not authorized to delete customers."))
        return;
    if (iEditMode != 2) {
        Prompter::current().info(
            QString(), QStringLiteral("Please save or cancel your existing work before creating a new record."));
        return;
    }
    if (!cCurBatch_ || cCurBatch_->BatchID != item->text(0))
        lvBatches_Click();
    if (!cCurBatch_)
        return;
    // A batch that went to the IRS or the vendor, or whose file was written, goes only on purpose.
    DbError error;
    const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(*db(), kind_, cCurBatch_->BatchID, &error);
    if (!runs) {
        Prompter::current().error(QString(), error.message());
        return;
    }
    const std::optional<BatchFiles::Run> last = BatchFiles::LastWritten(*runs);
    const bool transmitted = cCurBatch_->TransState.trimmed().toUpper() == QStringLiteral("T");
    bool sure = false;
    if (transmitted || last) {
        QStringList what;
        if (transmitted)
            what << QStringLiteral("is marked transmitted (Trans State %1, %2 %3, Trans Date %4)")
                        .arg(cCurBatch_->TransState, kind_.fileIdLabel, cCurBatch_->FileID(), cCurBatch_->TransDate);
        if (last)
            what << QStringLiteral("has its file %1 written by %2 at %3")
                        .arg(BatchFiles::FileNames(*last), last->who, last->finished);
        sure = Prompter::current().yesNo(QString(),
            QStringLiteral("%1 %2 %3. Deleting it loses which orders it holds; what its files held stays on record. "
                           "Delete it anyway?")
                .arg(kind_.batchName, cCurBatch_->BatchID, what.join(QStringLiteral(" and "))),
            Prompter::DefaultButton::No);
    } else {
        sure = Prompter::current().yesNo(QString(), QStringLiteral("WARNING! Are sure you wish to continue?"));
    }
    StatusReporter& status = StatusReporter::current();
    if (sure) {
        status.SetStatusText(QStringLiteral("Deleting customer record...."));
        BusyGuard busy;
        const int position = lvBatches_->indexOfTopLevelItem(item);
        const QList<BatchMember> shownMembers = members();
        const BatchStore::StoredBatch shown {*cCurBatch_, shownMembers, runsShown_};
        switch (BatchStore::Delete(*db(), kind_, shown, User())) {
        case BatchStore::DeleteOutcome::Deleted: {
            // The row that takes its place is loaded once, below.
            const QSignalBlocker quiet(lvBatches_);
            delete item;
        }
            if (const int rows = lvBatches_->topLevelItemCount(); rows > 0) {
                selectBatch(lvBatches_->topLevelItem(std::min(position, rows - 1)));
            } else {
                lvBatchOrders_->clear();
                clearBoxes();
                cCurBatch_.reset();
                showFiles();
            }
            break;
        case BatchStore::DeleteOutcome::ChangedByOther:
            reselect(cCurBatch_->BatchID);
            break;
        case BatchStore::DeleteOutcome::Failed:
            break;
        }
    }
    status.SetStatusText(QString());
}

std::unique_ptr<cTWKBatchHeader> frmProcBatchFiles::fromBoxes() const
{
    std::unique_ptr<cTWKBatchHeader> h = kind_.newHeader();
    h->BatchID = GetTextByField(txtBatchInfo_, QStringLiteral("BatchID"));
    h->TransState = GetTextByField(txtBatchInfo_, QStringLiteral("TransState"));
    h->TransDate = GetTextByField(txtBatchInfo_, QStringLiteral("TransDate"));
    h->FileID() = GetTextByField(txtBatchInfo_, kind_.fileIdColumn);
    h->BatchDescription = GetTextByField(txtBatchInfo_, QStringLiteral("BatchDescription"));
    h->Comment = txtComment_->toPlainText();
    h->OrderQty = GetTextByField(txtBatchInfo_, QStringLiteral("OrderQty"));
    h->BatchYear = GetSelectedListText(lstFYear_);
    return h;
}

void frmProcBatchFiles::cmdSave_Click()
{
    if (iEditMode != 0 && iEditMode != 1)
        return;
    std::unique_ptr<cTWKBatchHeader> edited = fromBoxes();
    std::optional<BatchStore::StoredBatch> stored;
    if (iEditMode == 1 && cCurBatch_)
        stored.emplace(BatchStore::StoredBatch {*cCurBatch_, membersAtEdit_, runsAtEdit_});
    BatchStore::SaveOutcome outcome = BatchStore::SaveOutcome::Refused;
    {
        BusyGuard busy;
        outcome = BatchStore::Save(*db(), kind_, stored ? &*stored : nullptr, *edited, members(), User());
    }
    if (outcome == BatchStore::SaveOutcome::Refused)
        return;
    // Saved, or given up for another user's change: the batch is shown as the database holds it.
    const QString shown = outcome == BatchStore::SaveOutcome::Saved ? edited->BatchID : cCurBatch_->BatchID;
    iEditMode = 2;
    SetEditMode(false);
    reselect(shown);
}

// Lists the batches again with the given one chosen, as the database now holds it.
void frmProcBatchFiles::reselect(const QString& batchId)
{
    PopulateBatches();
    std::optional<int> row = FindListItemIndex(lvBatches_, batchId);
    if (!row && db()) {
        // A batch the search terms leave out is listed all the same: the screen shows the batch it
        // saved, never another one the search found.
        const std::unique_ptr<cTWKBatchHeader> header = BatchStore::LoadHeader(*db(), kind_, batchId);
        if (header && !header->BatchID.isEmpty()) {
            new QTreeWidgetItem(lvBatches_, BatchAsShown::HeaderRow(kind_, *header));
            row = FindListItemIndex(lvBatches_, batchId);
        }
    }
    if (row)
        selectBatch(lvBatches_->topLevelItem(*row - 1));
}

void frmProcBatchFiles::cmdFillBatchOrders_Click()
{
    // The list is the working copy of a batch being created or edited; a saved batch shown in
    // browse state is not refilled.
    if (iEditMode != 0 && iEditMode != 1)
        return;
    const QString stored = iEditMode == 1 && cCurBatch_ ? cCurBatch_->BatchID : QString();
    if (const auto rows = BatchMembers::Fill(*db(), kind_, GetTextByField(txtBatchInfo_, QStringLiteral("BatchID")),
            txtNumOrders_->text(), GetSelectedListText(lstFYear_), stored, User()))
        setMembers(*rows);
}

void frmProcBatchFiles::cmdAddBOrder_Click()
{
    const QString stored = iEditMode == 1 && cCurBatch_ ? cCurBatch_->BatchID : QString();
    if (const auto row = BatchMembers::Add(*db(), kind_, GetTextByField(txtBatchInfo_, QStringLiteral("BatchID")),
            txtSOrder_->text(), members(), User(), stored))
        appendMember(*row);
}

void frmProcBatchFiles::cmdRBatchOrder_Click()
{
    QTreeWidgetItem* item = lvBatchOrders_->currentItem();
    if (!item)
        return;
    const QString order = item->text(2);
    delete item;
    // A stored member's file may be written already: it must then be written again without it.
    if (iEditMode == 1 && cCurBatch_)
        for (const BatchMember& m : membersAtEdit_)
            if (m.OrderID == order) {
                BatchFiles::WarnOfWrittenFiles(*db(), order, QStringLiteral("is taken out of this batch"), &kind_);
                break;
            }
}

bool frmProcBatchFiles::readyForOutput()
{
    if (lvBatches_->topLevelItemCount() == 0)
        return false;
    const auto refuse = [](const char* text) {
        Prompter::current().info(QString(), QLatin1String(text));
        return false;
    };
    if (lvBatchOrders_->topLevelItemCount() == 0)
        return refuse("There are no orders asigned to this batch! Unable to generate spec file!");
    if (iEditMode != 2)
        return refuse("Please save your work before attempting to generate the Spec File!");
    return true;
}

void frmProcBatchFiles::cmdGenSpecFile_Click()
{
    if (!readyForOutput())
        return;
    const QString batchId = GetTextByField(txtBatchInfo_, QStringLiteral("BatchID"));
    BusyGuard busy;
    BatchOutputs::Outcome outcome = BatchOutputs::Outcome::NotWritten;
    if (kind_.fire) {
        if (const std::optional<FireTransmitter> transmitter = frmProcTransmitter::Current())
            outcome = BatchOutputs::GenerateFireFile(*db(), batchId, members(), *transmitter, User());
    } else {
        outcome = BatchOutputs::GeneratePMFile(*db(), batchId, members(), User());
    }
    // A written file changed the batch's OrderQty and its files; a stale batch is shown as stored.
    if (outcome != BatchOutputs::Outcome::NotWritten)
        reselect(batchId);
    else
        showFiles();
}

void frmProcBatchFiles::cmdTransmitter_Click()
{
    frmProcTransmitter::Run(this);
}

void frmProcBatchFiles::cmdGenReport_Click()
{
    if (!readyForOutput())
        return;
    BusyGuard busy;
    const QString batchId = GetTextByField(txtBatchInfo_, QStringLiteral("BatchID"));
    bool stale = false;
    BatchOutputs::GenerateReport(*db(), batchId, members(), &stale);
    if (stale)
        reselect(batchId);
}

void frmProcBatchFiles::cmdDEMail_Click()
{
    if (lvBatches_->topLevelItemCount() == 0)
        return;
    if (lvBatchOrders_->topLevelItemCount() > 0 && iEditMode != 2) {
        Prompter::current().info(
            QString(), QStringLiteral("Please save your work before attempting to generate the Spec File!"));
        return;
    }
    BusyGuard busy;
    // The confirmations go to the batch's members as stored, and only while they and the header's
    // transmission (its Trans State, Trans Date and file id) are the ones shown.
    const std::unique_ptr<cTWKBatchHeader> shown = fromBoxes();
    QList<BatchMember> confirmed = members();
    if (!confirmed.isEmpty()) {
        bool stale = false;
        const std::optional<QList<BatchMember>> stored = BatchAsShown::StoredAsShown(*db(), kind_, shown->BatchID,
            confirmed, QStringLiteral("no confirmation e-mails were sent"), &stale, shown.get());
        if (!stored) {
            if (stale)
                reselect(shown->BatchID);
            return;
        }
        confirmed = *stored;
    }
    BatchEMails::Dispatch(*db(), kind_, *shown, confirmed, User());
}

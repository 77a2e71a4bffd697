#include "processing/ui/frmProcBatchFiles.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "processing/BatchEMails.h"
#include "processing/BatchMembers.h"
#include "processing/BatchOutputs.h"
#include "processing/BatchStore.h"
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
    lvBatches_Click();
    if (!cCurBatch_ || cCurBatch_->BatchID.isEmpty()) {
        Prompter::current().info(QString(),
            QStringLiteral("This batch is no longer stored; another user may have deleted it. The list is shown "
                           "again."));
        PopulateBatches();
        return;
    }
    membersAtEdit_ = members();
    iEditMode = 1;
    SetEditMode(true);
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
    StatusReporter& status = StatusReporter::current();
    if (Prompter::current().yesNo(QString(), QStringLiteral("WARNING! Are sure you wish to continue?"))) {
        status.SetStatusText(QStringLiteral("Deleting customer record...."));
        BusyGuard busy;
        const int position = lvBatches_->indexOfTopLevelItem(item);
        if (BatchStore::Delete(*db(), kind_, item->text(0))) {
            {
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
            }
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
        stored.emplace(BatchStore::StoredBatch {*cCurBatch_, membersAtEdit_});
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
    if (const std::optional<int> row = FindListItemIndex(lvBatches_, batchId))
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
    if (const auto row = BatchMembers::Add(*db(), kind_, GetTextByField(txtBatchInfo_, QStringLiteral("BatchID")),
            txtSOrder_->text(), members(), User()))
        appendMember(*row);
}

void frmProcBatchFiles::cmdRBatchOrder_Click()
{
    delete lvBatchOrders_->currentItem();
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
    bool written = false;
    if (kind_.fire) {
        const std::optional<FireTransmitter> transmitter = frmProcTransmitter::Current();
        written = transmitter && BatchOutputs::GenerateFireFile(*db(), batchId, members(), *transmitter);
    } else {
        written = BatchOutputs::GeneratePMFile(*db(), batchId, members());
    }
    // The file changed the batch's OrderQty: the list row and the boxes show it as stored now.
    if (written)
        reselect(batchId);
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
    BatchOutputs::GenerateReport(*db(), GetTextByField(txtBatchInfo_, QStringLiteral("BatchID")), members());
}

void frmProcBatchFiles::cmdDEMail_Click()
{
    if (lvBatches_->topLevelItemCount() == 0)
        return;
    if (lvBatchOrders_->topLevelItemCount() > 0 && iEditMode != 2) {
        Prompter::current().info(QString(), QStringLiteral("Please save your work before attempting to generate the Spec File!"));
        return;
    }
    BusyGuard busy;
    BatchEMails::Dispatch(*db(), kind_, *fromBoxes(), members(), User());
}

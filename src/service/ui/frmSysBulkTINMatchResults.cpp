#include "service/ui/frmSysBulkTINMatch.h"

#include "app/CommonDialogs.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "data/cTWK.h"
#include "service/BTINResultProcessing.h"
#include "service/BTINRetrieval.h"
#include "widgets/ControlArrays.h"

#include <QFile>
#include <QTreeWidget>

bool frmSysBulkTINMatch::selectedOrder(QString& orderID, QString& status) const
{
    if (lvBTINResults_->topLevelItemCount() == 0)
        return false;
    const QTreeWidgetItem* row = lvBTINResults_->currentItem();
    if (!row)
        row = lvBTINResults_->topLevelItem(0);
    orderID = row->text(0);
    status = row->text(GetColumnIndex(lvBTINResults_, QStringLiteral("Status")));
    return true;
}

void frmSysBulkTINMatch::cmdImportOrders_Click()
{
    if (lvBTINResults_->topLevelItemCount() == 0)
        return;
    QStringList listed;
    for (int i = 0; i < lvBTINResults_->topLevelItemCount(); ++i)
        listed << lvBTINResults_->topLevelItem(i)->text(0).trimmed();
    const QString outcome = BTINRetrieval::GetPendingOrders(cTWK::Instance().CurrentCompany.CompanyID, listed);
    // What was fetched shows, also after a failure later in the run.
    PopulateBTINResults();
    if (outcome != u"ERROR")
        Prompter::current().info(QString(), QStringLiteral("Pending Orders Retrieved"));
}

void frmSysBulkTINMatch::cmdProcess_Click()
{
    QString orderID, status;
    if (!selectedOrder(orderID, status) || !BTINResultProcessing::CheckRetrieved(status))
        return;
    lvBTINErrors_->clear();
    QList<BTINResultProcessing::Row> rows;
    BTINResultProcessing(cTWK::Instance().CurrentCompany.CompanyID, orderID).Process(rows);
    // The rows found before a failure stay listed.
    for (const BTINResultProcessing::Row& r : std::as_const(rows)) {
        auto* item = new QTreeWidgetItem(lvBTINErrors_);
        item->setText(0, r.CompanyID);
        item->setText(GetColumnIndex(lvBTINErrors_, QStringLiteral("FormID")), r.FormID);
        item->setText(GetColumnIndex(lvBTINErrors_, QStringLiteral("BatchID")), r.BatchID);
        item->setText(GetColumnIndex(lvBTINErrors_, QStringLiteral("Seq")), r.Seq);
        item->setText(GetColumnIndex(lvBTINErrors_, QStringLiteral("TaxID")), r.TaxID);
        item->setText(GetColumnIndex(lvBTINErrors_, QStringLiteral("Name1")), r.Name1);
        item->setText(GetColumnIndex(lvBTINErrors_, QStringLiteral("Problem")), r.Problem);
    }
    if (lvBTINErrors_->topLevelItemCount() > 0)
        lvBTINErrors_->setCurrentItem(lvBTINErrors_->topLevelItem(0));
}

void frmSysBulkTINMatch::cmdExportAll_Click()
{
    QString orderID, status;
    if (!selectedOrder(orderID, status) || !BTINResultProcessing::CheckRetrieved(status))
        return;
    const QString path = ShowSaveDialog(QStringLiteral("csv"), orderID + QStringLiteral(" TIN Matching Results.csv"));
    if (path.isEmpty())
        return;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Prompter::current().error(QStringLiteral("cmdProcess_Click()"),
            QStringLiteral("Process Bulk TIN Error: %1").arg(out.errorString()));
        return;
    }
    // The export names recipients and their TINs.
    OwnerOnly::Restrict(out);
    BTINResultProcessing(cTWK::Instance().CurrentCompany.CompanyID, orderID).Export(out);
}

void frmSysBulkTINMatch::lvBTINErrors_DblClick()
{
    const QTreeWidgetItem* selected = lvBTINErrors_->currentItem();
    if (lvBTINErrors_->topLevelItemCount() == 0 || !selected)
        return;
    const int formColumn = GetColumnIndex(lvBTINErrors_, QStringLiteral("FormID"));
    const int batchColumn = GetColumnIndex(lvBTINErrors_, QStringLiteral("BatchID"));
    const int seqColumn = GetColumnIndex(lvBTINErrors_, QStringLiteral("Seq"));
    auto keyOf = [&](const QTreeWidgetItem* row) {
        return RecipientSearchKey {row->text(formColumn), row->text(batchColumn), row->text(seqColumn).toInt()};
    };
    const bool all = Prompter::current().yesNo(QString(),
        QStringLiteral("Would you like me to load ALL recipients that failed validation into the Recipients screen for "
                       "correction? If you select 'NO', only the selected recipient record will be listed."));
    QList<RecipientSearchKey> keys;
    if (all) {
        for (int i = 0; i < lvBTINErrors_->topLevelItemCount(); ++i)
            keys << keyOf(lvBTINErrors_->topLevelItem(i));
    } else {
        keys << keyOf(selected);
    }
    emit correctRecipients(keys);
    emit helpText(QStringLiteral("If you wish to relist your first 100 recipients, click the 'GO!' button once you "
                                 "have finished correcting the current item."));
}

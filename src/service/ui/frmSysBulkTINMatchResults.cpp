#include "app/CommonDialogs.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "data/cTWK.h"
#include "service/BTINResultProcessing.h"
#include "service/BTINRetrieval.h"
#include "service/ui/frmSysBulkTINMatch.h"
#include "validation/ui/RecipientsToCorrect.h"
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
    for (const BTINResultProcessing::Row& r : std::as_const(rows))
        AddListRow(lvBTINErrors_, r.CompanyID,
            {{QStringLiteral("FormID"), r.FormID}, {QStringLiteral("BatchID"), r.BatchID},
                {QStringLiteral("Seq"), r.Seq}, {QStringLiteral("TaxID"), r.TaxID}, {QStringLiteral("Name1"), r.Name1},
                {QStringLiteral("Problem"), r.Problem}});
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
        Prompter::current().error(
            QStringLiteral("cmdProcess_Click()"), QStringLiteral("Process Bulk TIN Error: %1").arg(out.errorString()));
        return;
    }
    // The export names recipients and their TINs.
    OwnerOnly::Restrict(out);
    BTINResultProcessing(cTWK::Instance().CurrentCompany.CompanyID, orderID).Export(out);
}

void frmSysBulkTINMatch::lvBTINErrors_DblClick()
{
    const QList<RecipientSearchKey> keys = RecipientsToCorrect::Pick(lvBTINErrors_);
    if (keys.isEmpty())
        return;
    emit correctRecipients(keys);
    emit helpText(RecipientsToCorrect::HelpText());
}

#include "shell/DatabaseMenu.h"

#include "app/AppGlobals.h"
#include "app/EditGuard.h"
#include "app/Prompter.h"
#include "data/Authorize.h"
#include "data/DatabaseTools.h"
#include "data/cTWK.h"
#include "processing/Form8949Workbook.h"
#include "processing/OperatorAudit.h"
#include "processing/ProcessingAccess.h"
#include "processing/ui/frmProcKeyPair.h"
#include "shell/frmGenBackupPasswd.h"
#include "shell/frmGenDecryptDB.h"
#include "shell/frmGenSetupMultiUser.h"
#include "shell/mfrmTarnwick.h"
#include "widgets/TwkScreen.h"
#include "xml/cImportXML.h"
#include "xml/mXMlGen.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace {

struct ItemRow
{
    int index;
    const char* caption;
    bool shown;
};

// Items 0 to 3 follow the database in use and the multi-user switch; 4 and 5 stay hidden.
constexpr ItemRow kItems[] = {
    {DatabaseMenu::MultiUserSetup, "Setup &Multi User Environment", false},
    {DatabaseMenu::RepairAndCompact, "&Repair And Compact", false},
    {DatabaseMenu::Backup, "&Backup Database", false},
    {DatabaseMenu::Restore, "&Decrypt Backup Database", false},
    {DatabaseMenu::ExportXML, "&Export To TWK XML", false},
    {DatabaseMenu::CreateKeys, "&Create Public/Prive Keys", false},
    {DatabaseMenu::ImportXML, "Import TWK &XML Doc", true},
};

constexpr const char* kProcessingItems[] = {"&Check for Duplicate Orders By Company", "Check &Recipient Integrity",
    "Check &Invalid TaxID", "Create &8949", "Create Public/Private &Keys..."};

const QString kBackupRefusal = QStringLiteral("You are not authorized to back up or restore the database.");

template<typename Dialog>
Dialog& ensure(Dialog*& dialog, QWidget* parent)
{
    // Hidden, not deleted, when finished: a later opening keeps the chosen files.
    if (!dialog)
        dialog = new Dialog(parent);
    return *dialog;
}

} // namespace

DatabaseMenu::DatabaseMenu(QMenu* menu, QWidget* window)
    : QObject(window)
    , menu_(menu)
    , window_(window)
    , runDialog_([](QDialog& d) { d.exec(); })
{
    // Above what the menu already holds (the Recipients operations).
    QAction* first = menu_->actions().value(0);
    for (const ItemRow& row : kItems) {
        auto* a = new QAction(QString::fromLatin1(row.caption), menu_);
        a->setObjectName(QStringLiteral("mnuDatabaseOps%1").arg(row.index));
        a->setVisible(row.shown);
        connect(a, &QAction::triggered, this, [this, i = row.index] { mnuDatabaseOps_Click(i); });
        menu_->insertAction(first, a);
    }
    if (first)
        menu_->insertSeparator(first);

    processing_ = menu_->addMenu(QStringLiteral("&Processing"));
    processing_->setObjectName(QStringLiteral("mnuDBProcessing"));
    processing_->menuAction()->setVisible(false);
    for (int i = 0; i < int(std::size(kProcessingItems)); ++i) {
        QAction* a = processing_->addAction(QString::fromLatin1(kProcessingItems[i]));
        a->setObjectName(QStringLiteral("mnuDBProc%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuDBProc_Click(i); });
    }
    connect(menu_, &QMenu::aboutToShow, this, &DatabaseMenu::UpdateProcessingVisible);
}

QAction* DatabaseMenu::processingItem(int index) const
{
    return processing_->findChild<QAction*>(QStringLiteral("mnuDBProc%1").arg(index));
}

void DatabaseMenu::UpdateProcessingVisible()
{
    processing_->menuAction()->setVisible(ProcessingAccess::SeesProcessingSide(cTWK::Instance().CurrentUser));
}

void DatabaseMenu::mnuDBProc_Click(int index)
{
    switch (index) {
    case 0:
        OperatorAudit::Run(OperatorAudit::Check::DuplicateOrders);
        break;
    case 1:
        OperatorAudit::Run(OperatorAudit::Check::RecipientIntegrity);
        break;
    case 2:
        OperatorAudit::Run(OperatorAudit::Check::InvalidTaxIDs);
        break;
    case 3:
        Form8949Workbook::Create8949FromExcel();
        break;
    // The pair goes where order intake reads private.key.
    case 4:
        frmProcKeyPair::Run(sDataFolder, window_);
        break;
    default:
        break;
    }
}

QAction* DatabaseMenu::item(int index) const
{
    return menu_->findChild<QAction*>(QStringLiteral("mnuDatabaseOps%1").arg(index));
}

void DatabaseMenu::ShowItem(int index, bool shown)
{
    if (QAction* a = item(index)) {
        a->setEnabled(shown);
        a->setVisible(shown);
    }
}

void DatabaseMenu::ShowMultiUserSetup()
{
    if (!Authorize(QStringLiteral("Gen_SetupMulti"),
            QStringLiteral("You are not authorized to adjust multi user environment settings.")))
        return;
    runDialog_(ensure(multiUser_, window_));
    // The screen in front shows the switches as the set-up left them.
    if (auto* main = qobject_cast<mfrmTarnwick*>(window_))
        if (TwkScreen* front = main->screen(iActiveScreen); front && front->isVisible())
            front->activateScreen();
}

void DatabaseMenu::mnuDatabaseOps_Click(int index)
{
    if (!EditGuard::CheckBrowsing())
        return;
    switch (index) {
    case MultiUserSetup:
        ShowMultiUserSetup();
        break;
    case RepairAndCompact:
        DatabaseTools(cTWK::Instance()).RepairAndCompact();
        break;
    case Backup:
        if (Authorize(QStringLiteral("Gen_AdjDefaults"), kBackupRefusal))
            runDialog_(ensure(backup_, window_));
        break;
    case Restore:
        if (Authorize(QStringLiteral("Gen_AdjDefaults"), kBackupRefusal))
            runDialog_(ensure(restore_, window_));
        break;
    case ExportXML:
        ExportDatabaseXML();
        break;
    case CreateKeys:
        // Where the transmittal sealing and the processing side read them.
        DatabaseTools(cTWK::Instance()).CreateKeyPair(sDataFolder);
        break;
    case ImportXML:
        ImportXMLDoc();
        break;
    default:
        break;
    }
}

void DatabaseMenu::ExportDatabaseXML()
{
    // The exporter reports its own failures.
    ::ExportDatabaseXML(true);
}

void DatabaseMenu::ImportXMLDoc()
{
    cImportXML importer;
    if (importer.ImportXMLDoc())
        Prompter::current().info(QString(), QStringLiteral("Import Success!\r\n") + importer.SuccessMsg);
    else
        Prompter::current().error(QString(), importer.LastError);
}

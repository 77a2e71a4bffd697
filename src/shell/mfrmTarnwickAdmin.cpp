// mfrmTarnwick: the Config and Database menus and what start-up sets of them.

#include "shell/ConfigMenu.h"
#include "shell/DatabaseMenu.h"
#include "shell/MainMenus.h"
#include "shell/frmGenUsers.h"
#include "shell/mfrmTarnwick.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

void mfrmTarnwick::buildAdminMenus()
{
    // Config stands before Database.
    QMenu* database = MainMenus::TopMenu(menuBar(), QStringLiteral("mnuDatabase"), QStringLiteral("&Database"));
    databaseMenu_ = new DatabaseMenu(database, this);
    configMenu_ = new ConfigMenu(menuBar(), database->menuAction(), this, databaseMenu_);
    // The users screen's "Setup Multi User Environment" button opens the same dialog as the menu.
    frmGenUsers::setSetupMultiUserOpener([menu = QPointer<DatabaseMenu>(databaseMenu_)](QWidget*) {
        if (menu)
            menu->ShowMultiUserSetup();
    });
}

void mfrmTarnwick::ShowDatabaseItem(DatabaseItem item)
{
    databaseMenu_->ShowItem(int(item), true);
}

void mfrmTarnwick::SetConfigMark(int index, bool checked)
{
    configMenu_->SetMark(index, checked);
}

void mfrmTarnwick::SetGamblingMode(int iState)
{
    configMenu_->SetGamblingMode(iState);
}

void mfrmTarnwick::Set1098CMode(int iState)
{
    configMenu_->Set1098CMode(iState);
}

// mfrmTarnwick: the Config and Database menus and what start-up sets of them.

#include "shell/ConfigMenu.h"
#include "shell/DatabaseMenu.h"
#include "shell/MainMenus.h"
#include "shell/mfrmTarnwick.h"

#include <QMenu>
#include <QMenuBar>

void mfrmTarnwick::buildAdminMenus()
{
    // Config stands before Database.
    QMenu* database = MainMenus::TopMenu(menuBar(), QStringLiteral("mnuDatabase"), QStringLiteral("&Database"));
    databaseMenu_ = new DatabaseMenu(database, this);
    configMenu_ = new ConfigMenu(menuBar(), database->menuAction(), this, databaseMenu_);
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

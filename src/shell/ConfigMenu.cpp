#include "shell/ConfigMenu.h"

#include "app/AppGlobals.h"
#include "app/Twips.h"
#include "data/ConfigSwitches.h"
#include "data/cTWK.h"
#include "shell/DatabaseMenu.h"
#include "shell/NavigationBar.h"
#include "shell/mfrmTarnwick.h"
#include "widgets/FormModeTarget.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

FormModeTarget* target(mfrmTarnwick* window, int screenId)
{
    return dynamic_cast<FormModeTarget*>(window->screen(screenId));
}

} // namespace

ConfigMenu::ConfigMenu(QMenuBar* bar, QAction* before, mfrmTarnwick* window, DatabaseMenu* database)
    : QObject(window)
    , menu_(new QMenu(QStringLiteral("&Config"), window))
    , window_(window)
    , database_(database)
{
    menu_->setObjectName(QStringLiteral("mnuConfig"));
    menu_->setToolTipsVisible(true);
    for (int i = 0; i < ConfigSwitches::Count; ++i) {
        const ConfigSwitches::Switch& s = ConfigSwitches::At(i);
        QAction* a = menu_->addAction(s.caption);
        a->setObjectName(QStringLiteral("mnuConfigOps%1").arg(i));
        a->setCheckable(true);
        a->setVisible(s.shown);
        a->setStatusTip(s.help);
        a->setToolTip(s.help.isEmpty() ? s.caption : s.help);
        // The mark follows the stored switch, not the click: the handler sets it.
        connect(a, &QAction::triggered, this, [this, a, i] {
            a->setChecked(!a->isChecked());
            mnuConfigOps_Click(i);
        });
    }
    bar->insertMenu(before, menu_);
}

QAction* ConfigMenu::item(int index) const
{
    return menu_->findChild<QAction*>(QStringLiteral("mnuConfigOps%1").arg(index));
}

void ConfigMenu::SetMark(int index, bool checked)
{
    if (QAction* a = item(index))
        a->setChecked(checked);
}

void ConfigMenu::mnuConfigOps_Click(int index)
{
    const ConfigSwitches::Outcome outcome = ConfigSwitches(cTWK::Instance()).Choose(index);
    if (outcome == ConfigSwitches::Outcome::Unchanged)
        return;
    const bool on = outcome == ConfigSwitches::Outcome::On;
    SetMark(index, on);
    switch (index) {
    case ConfigSwitches::HotKeys:
        // Elsewhere the recipients screen starts them itself when it is shown.
        if (iActiveScreen == Screens::SysRecipients)
            window_->setHotKeysActive(on);
        break;
    case ConfigSwitches::GamblingMode:
        SetGamblingMode(on ? 1 : 0);
        break;
    case ConfigSwitches::Mode1098C:
        Set1098CMode(on ? 1 : 0);
        break;
    case ConfigSwitches::MultiUser:
        database_->ShowItem(DatabaseMenu::MultiUserSetup, on);
        window_->ToggleGenUsers(on);
        if (!on && iActiveScreen == Screens::GenUsers) {
            // The users screen goes away with the switch, not only the active number.
            window_->HideActiveScreen();
            iActiveScreen = 0;
            window_->xpbMainMenu_ItemClick(QStringLiteral("GEN_REG"));
        }
        break;
    default:
        break;
    }
}

void ConfigMenu::SetGamblingMode(int iState)
{
    setFormMode(iState, QStringLiteral("W-2G"));
}

void ConfigMenu::Set1098CMode(int iState)
{
    setFormMode(iState, QStringLiteral("1098-C"));
}

void ConfigMenu::setFormMode(int iState, const QString& tabCaption)
{
    if (iState != 0 && iState != 1)
        return;
    const bool on = iState == 1;
    NavigationBar* bar = window_->xpbMainMenu();
    bar->setGroupVisible(QStringLiteral("GEN"), !on);
    bar->setGroupVisible(QStringLiteral("TRAN"), !on);
    QStringList years {QStringLiteral("2012"), QStringLiteral("2011"), QStringLiteral("2010"), QStringLiteral("2009"),
        QStringLiteral("2008"), QStringLiteral("2007")};
    if (on) {
        window_->xpbMainMenu_ItemClick(QStringLiteral("SYS_RECIP"));
        if (FormModeTarget* recipients = target(window_, Screens::SysRecipients))
            recipients->SelectFormTab(tabCaption);
        window_->resize(window_->width(), Twips::toPixels(10825));
        years.prepend(QStringLiteral("2013"));
    }
    if (FormModeTarget* companies = target(window_, Screens::SysCompanies))
        companies->SetFilingYears(years);
    if (FormModeTarget* recipients = target(window_, Screens::SysRecipients))
        recipients->SetTabActiveState(!on);
}

/*
 * Leads menu actions and validation findings to the recipients screen through the main window's
 * own navigation. Show is the way in: menu operation 2 and CorrectRecipients both call it and do
 * nothing further when it returns nullptr. JoinMenus and JoinValidation only connect; the screen
 * is looked up when an action or signal fires, not when it is connected.
 */
#include "screens/RecipientsWiring.h"

#include "app/AppGlobals.h"
#include "screens/frmGenApplyAcctNums.h"
#include "screens/frmSysRecipients.h"
#include "shell/MainMenus.h"
#include "shell/mfrmTarnwick.h"
#include "validation/ui/frmSysValRecipients.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace RecipientsWiring {

frmSysRecipients* Show(mfrmTarnwick& window, bool handOver)
{
    // The flag is static, shared by the whole class, so it is set for the click alone; left on, it
    // would mark a later ordinary showing as a hand-over.
    frmSysRecipients::bFromHandOver = handOver;
    window.xpbMainMenu_ItemClick(QStringLiteral("SYS_RECIP"));
    frmSysRecipients::bFromHandOver = false;
    // The click's outcome is read from the active screen number; if another screen is still
    // active, the showing was refused.
    if (iActiveScreen != frmSysRecipients::ScreenId)
        return nullptr;
    return dynamic_cast<frmSysRecipients*>(window.screen(frmSysRecipients::ScreenId));
}

void JoinMenus(mfrmTarnwick& window)
{
    MainMenus* menus = window.menus();
    // An operation the menus already have keeps its target.
    auto has = [menus](int index) {
        return menus->mnuDBRecip()->findChild<QAction*>(QStringLiteral("mnuDBRecipOps%1").arg(index)) != nullptr;
    };
    if (!has(0)) {
        // The menu makes its own browse and company checks and leaves the list as it is.
        auto dialog = std::make_shared<QPointer<frmGenApplyAcctNums>>();
        // The lambda shares one QPointer, which turns null when the dialog is destroyed; the next
        // trigger then creates a new dialog instead of using a dangling pointer.
        menus->setRecipientOperation(0, [&window, dialog] {
            if (!*dialog)
                *dialog = new frmGenApplyAcctNums(&window);
            (*dialog)->open();
        });
    }
    if (!has(2)) {
        menus->setRecipientOperation(2, [&window] {
            if (frmSysRecipients* recipients = Show(window))
                recipients->ZeroAsCorrected();
        });
    }
}

void CorrectRecipients(mfrmTarnwick& window, const QList<RecipientSearchKey>& keys)
{
    // With no keys handOver is false, so a first showing still makes its own listing.
    frmSysRecipients* recipients = Show(window, !keys.isEmpty());
    if (!recipients)
        return;
    QList<RecipientListFilter::Key> list;
    for (const RecipientSearchKey& k : keys)
        list.append({k.FormID, k.BatchID, k.Seq});
    recipients->correctRecipients(list);
}

void JoinValidation(frmSysValRecipients& validation)
{
    QObject::connect(&validation, &frmSysValRecipients::correctRecipients, &validation,
        [&validation](const QList<RecipientSearchKey>& keys) {
            if (auto* window = qobject_cast<mfrmTarnwick*>(validation.window()))
                CorrectRecipients(*window, keys);
        });
}

} // namespace RecipientsWiring

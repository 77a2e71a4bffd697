#include "data/ui/RecipientsWiring.h"

#include "app/AppGlobals.h"
#include "data/ui/frmGenApplyAcctNums.h"
#include "data/ui/frmSysRecipients.h"
#include "validation/ui/frmSysValRecipients.h"
#include "widgets/ScreenHost.h"

#include <QPointer>
#include <memory>

namespace RecipientsWiring {

frmSysRecipients* Show(ScreenHost& host, bool handOver)
{
    frmSysRecipients::bFromHandOver = handOver;
    host.xpbMainMenu_ItemClick(QStringLiteral("SYS_RECIP"));
    frmSysRecipients::bFromHandOver = false;
    if (iActiveScreen != frmSysRecipients::ScreenId)
        return nullptr;
    return dynamic_cast<frmSysRecipients*>(host.screen(frmSysRecipients::ScreenId));
}

std::map<int, std::function<void()>> MenuOperations(ScreenHost& host)
{
    std::map<int, std::function<void()>> operations;
    // The menu makes its own browse and company checks and leaves the list as it is.
    auto dialog = std::make_shared<QPointer<frmGenApplyAcctNums>>();
    operations[0] = [&host, dialog] {
        if (!*dialog)
            *dialog = new frmGenApplyAcctNums(host.hostWindow());
        (*dialog)->open();
    };
    operations[2] = [&host] {
        if (frmSysRecipients* recipients = Show(host))
            recipients->ZeroAsCorrected();
    };
    return operations;
}

void CorrectRecipients(ScreenHost& host, const QList<RecipientSearchKey>& keys)
{
    frmSysRecipients* recipients = Show(host, !keys.isEmpty());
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
            if (ScreenHost* host = ScreenHost::Containing(&validation))
                CorrectRecipients(*host, keys);
        });
}

} // namespace RecipientsWiring

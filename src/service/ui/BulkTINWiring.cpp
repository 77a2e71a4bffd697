#include "service/ui/BulkTINWiring.h"

#include "screens/RecipientsWiring.h"
#include "screens/frmSysRecipients.h"
#include "service/ui/PrePayWiring.h"
#include "service/ui/frmSysBulkTINMatch.h"
#include "shell/mfrmTarnwick.h"

namespace BulkTINWiring {

void Join(frmSysBulkTINMatch& screen)
{
    QObject::connect(&screen, &frmSysBulkTINMatch::correctRecipients, &screen,
        [&screen](const QList<RecipientSearchKey>& keys) {
            mfrmTarnwick* window = mfrmTarnwick::Of(&screen);
            if (!window)
                return;
            frmSysRecipients* recipients = RecipientsWiring::Show(*window, !keys.isEmpty());
            if (!recipients)
                return;
            QList<RecipientListFilter::Key> list;
            for (const RecipientSearchKey& k : keys)
                list.append({k.FormID, k.BatchID, k.Seq});
            recipients->correctRecipients(list);
        });
    QObject::connect(&screen, &frmSysBulkTINMatch::payAmountDue, &screen, [&screen](const QString& amount) {
        if (mfrmTarnwick* window = mfrmTarnwick::Of(&screen))
            PrePayWiring::TakePayment(*window, amount);
    });
}

} // namespace BulkTINWiring

#include "service/ui/BulkTINWiring.h"

#include "screens/RecipientsWiring.h"
#include "service/ui/PrePayWiring.h"
#include "service/ui/frmSysBulkTINMatch.h"
#include "shell/mfrmTarnwick.h"

namespace BulkTINWiring {

void Join(frmSysBulkTINMatch& screen)
{
    QObject::connect(&screen, &frmSysBulkTINMatch::correctRecipients, &screen,
        [&screen](const QList<RecipientSearchKey>& keys) {
            if (mfrmTarnwick* window = mfrmTarnwick::Of(&screen))
                RecipientsWiring::CorrectRecipients(*window, keys);
        });
    QObject::connect(&screen, &frmSysBulkTINMatch::payAmountDue, &screen, [&screen](const QString& amount) {
        if (mfrmTarnwick* window = mfrmTarnwick::Of(&screen))
            PrePayWiring::TakePayment(*window, amount);
    });
}

} // namespace BulkTINWiring

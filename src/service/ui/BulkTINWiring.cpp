/*
 * Routes two signals of the Bulk TIN screen to the screens that act on them, looking up the host
 * window when a signal fires, so Join can run before the screen has one.
 */
#include "service/ui/BulkTINWiring.h"

#include "data/ui/RecipientsWiring.h"
#include "service/ui/PrePayWiring.h"
#include "service/ui/frmSysBulkTINMatch.h"
#include "widgets/ScreenHost.h"

namespace BulkTINWiring {

void Join(frmSysBulkTINMatch& screen)
{
    // The screen is also the context object, so the connection ends before the captured reference
    // could dangle.
    QObject::connect(
        &screen, &frmSysBulkTINMatch::correctRecipients, &screen, [&screen](const QList<RecipientSearchKey>& keys) {
            if (ScreenHost* host = ScreenHost::Of(&screen))
                RecipientsWiring::CorrectRecipients(*host, keys);
        });
    QObject::connect(&screen, &frmSysBulkTINMatch::payAmountDue, &screen, [&screen](const QString& amount) {
        if (ScreenHost* host = ScreenHost::Of(&screen))
            PrePayWiring::TakePayment(*host, amount);
    });
}

} // namespace BulkTINWiring

/*
 * Opens a payment entry by driving the main menu and the New button as a user would, then reads
 * the globals iActiveScreen and iEditMode to learn whether each step took effect.
 */
#include "service/ui/PrePayWiring.h"

#include "app/AppGlobals.h"
#include "service/PaymentChecks.h"
#include "service/ui/frmTranPrePay.h"
#include "widgets/ScreenHost.h"

namespace PrePayWiring {

frmTranPrePay* OpenNewPayment(ScreenHost& host)
{
    host.xpbMainMenu_ItemClick(QStringLiteral("TRAN_PREPAY"));
    // A refused navigation leaves another screen's id here, and cmdNew_Click must not run then.
    if (iActiveScreen != frmTranPrePay::ScreenId)
        return nullptr;
    auto* screen = dynamic_cast<frmTranPrePay*>(host.screen(frmTranPrePay::ScreenId));
    if (screen)
        screen->cmdNew_Click();
    return screen;
}

frmTranPrePay* TakePayment(ScreenHost& host, const QString& amount)
{
    frmTranPrePay* screen = OpenNewPayment(host);
    // The screen comes back even when no entry opened, so the mode is checked before the amount is
    // written.
    if (!screen || iEditMode != EditModeNew)
        return nullptr;
    SetTextByField(screen->txtCompInfo(), QStringLiteral("TTLPrice"), PaymentChecks::AmountText(amount));
    return screen;
}

} // namespace PrePayWiring

#include "service/ui/PrePayWiring.h"

#include "app/AppGlobals.h"
#include "service/PaymentChecks.h"
#include "service/ui/frmTranPrePay.h"
#include "shell/mfrmTarnwick.h"

namespace PrePayWiring {

frmTranPrePay* OpenNewPayment(mfrmTarnwick& window)
{
    window.xpbMainMenu_ItemClick(QStringLiteral("TRAN_PREPAY"));
    if (iActiveScreen != frmTranPrePay::ScreenId)
        return nullptr;
    auto* screen = dynamic_cast<frmTranPrePay*>(window.screen(frmTranPrePay::ScreenId));
    if (screen)
        screen->cmdNew_Click();
    return screen;
}

frmTranPrePay* TakePayment(mfrmTarnwick& window, const QString& amount)
{
    frmTranPrePay* screen = OpenNewPayment(window);
    if (!screen || iEditMode != EditModeNew)
        return nullptr;
    SetTextByField(screen->txtCompInfo(), QStringLiteral("TTLPrice"), PaymentChecks::AmountText(amount));
    return screen;
}

} // namespace PrePayWiring

#include "service/ui/PrePayWiring.h"

#include "app/BasicStartupData.h"
#include "service/ui/frmTranPrePay.h"
#include "service_ui/ServiceScreenTest.h"
#include "shell/mfrmTarnwick.h"
#include "widgets/ControlArrays.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
using TakingAPayment = ServiceScreenTest;
} // namespace

TEST_P(TakingAPayment, AnotherScreenOpensThePaymentWithItsAmountInDollars)
{
    BasicStartupData data;
    mfrmTarnwick w(data);
    frmTranPrePay* screen = PrePayWiring::TakePayment(w, QStringLiteral("25"));
    ASSERT_NE(screen, nullptr) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(iActiveScreen, frmTranPrePay::ScreenId);
    EXPECT_EQ(w.locationText(), "Location: General > Payments");
    EXPECT_EQ(iEditMode, EditModeNew);
    EXPECT_EQ(GetTextByField(screen->txtCompInfo(), QStringLiteral("TTLPrice")), "25.00");
    EXPECT_EQ(GetTextByField(screen->txtCompInfo(), QStringLiteral("CardNumber")), "");
    EXPECT_TRUE(screen->cmdSave()->isEnabled());

    // While the payment is entered the user stays on it.
    w.xpbMainMenu_ItemClick(QStringLiteral("TRAN_GENIV"));
    EXPECT_EQ(iActiveScreen, frmTranPrePay::ScreenId);
    screen->cmdCancel_Click();
    w.xpbMainMenu_ItemClick(QStringLiteral("TRAN_GENIV"));
    EXPECT_EQ(iActiveScreen, 14);
    EXPECT_EQ(w.locationText(), "Location: Transmit > Order Receipts");

    // Without a complete contact block no entry opens.
    prompter_.said.clear();
    twk().Registration.LastName.clear();
    EXPECT_EQ(PrePayWiring::TakePayment(w, QStringLiteral("25")), nullptr);
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(prompter_.said.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TakingAPayment, TestEngines(), TestEngineName);

#include "app/AppGlobals.h"
#include "data/cTWK.h"
#include "processing/ui/frmProcImportOrders.h"
#include "shell/NavigationBar.h"
#include "shell/frmLoginUser.h"
#include "shell/mfrmTarnwick.h"
#include "support/FreshStart.h"
#include "support/TestSeams.h"
#include "widgets/DialogRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The real start-up on a fresh data folder with the user "clerk", logging in when logins are on.
class ProcessingGroup : public FreshStart
{
protected:
    // With logins true and keyOf "clerk" the stored rows are RequireAuth = Y and clerk-PKEY; an
    // empty keyOf stores no key row.
    void prepare(bool logins, const QString& keyOf)
    {
        QList<std::pair<QString, QString>> rows;
        if (logins)
            rows << std::pair {QStringLiteral("RequireAuth"), QStringLiteral("Y")};
        if (!keyOf.isEmpty())
            rows << std::pair {keyOf + QStringLiteral("-PKEY"), QStringLiteral("sealed key")};
        ASSERT_NO_FATAL_FAILURE(StoreClerk(rows));
        // The handler answers a dialog by filling it in and calling its login method directly. The
        // reference cast throws std::bad_cast if some other dialog comes up, so an unexpected
        // prompt cannot pass for a login.
        DialogRunner::install([](QDialog& d) {
            auto& login = dynamic_cast<frmLoginUser&>(d);
            login.txtUserID()->setText(QStringLiteral("clerk"));
            login.txtPassword()->setText(QStringLiteral("pw one"));
            login.cmdLogin_Click();
            return d.result();
        });
    }
};

TEST_F(ProcessingGroup, OnlyALoggedInUserWithAProcessingKeySeesIt)
{
    struct Case
    {
        const char* name;
        bool logins;
        const char* keyOf;
        bool shown;
    };
    const Case cases[] = {
        {"logged in, key of another user", true, "boss", false},
        {"logins off, no one logged in", false, "clerk", false},
        {"logins off, a key row for the built-in user", false, "DefaultUser", false},
        {"logged in with a key", true, "clerk", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the window, so it is destroyed after it at the end of each round.
        TempDataFolder own;
        prepare(c.logins, QLatin1String(c.keyOf));
        mfrmTarnwick w(data);
        // How start-up ends may differ with logins on or off, so only Ending is ruled out here.
        ASSERT_NE(w.MDIForm_Load(), StartResult::Ending);
        EXPECT_EQ(w.xpbMainMenu()->groupVisible(QStringLiteral("PROC")), c.shown);
        // SYS must show in all four cases, which proves that a hidden PROC is not just an empty
        // menu.
        EXPECT_TRUE(w.xpbMainMenu()->groupVisible(QStringLiteral("SYS")));
        w.close();
        cTWK::Release();
    }
}

TEST_F(ProcessingGroup, AnOperatorFindsImportOrdersBesideTheBatchScreens)
{
    prepare(true, QStringLiteral("clerk"));
    mfrmTarnwick w(data);
    ASSERT_EQ(w.MDIForm_Load(), StartResult::ReadyAfterPrompt);
    NavigationBar* bar = w.xpbMainMenu();
    EXPECT_EQ(bar->groupCaption(QStringLiteral("PROC")), "Processing");
    const QStringList keys = bar->itemKeys(QStringLiteral("PROC"));
    EXPECT_EQ(keys,
        QStringList({"PROC_IMPORTORDERS", "PROC_ORDERS", "PROC_FIREFILES", "PROC_PMFILES", "PROC_CUSTOMERS",
            "PROC_MESSAGES", "PROC_VIEWPAYMENTS"}));
    QStringList captions;
    // Captions are gathered in key order, so the two expected lists pair up by position.
    for (const QString& key : keys)
        captions << bar->itemCaption(QStringLiteral("PROC"), key);
    EXPECT_EQ(captions,
        QStringList(
            {"Import Orders", "Manage Orders", "FIRE Files", "PM Files", "Customers", "Messages", "View Payments"}));

    bar->item(QStringLiteral("PROC"), QStringLiteral("PROC_IMPORTORDERS"))->click();
    EXPECT_EQ(iActiveScreen, frmProcImportOrders::ScreenId);
    EXPECT_TRUE(dynamic_cast<frmProcImportOrders*>(w.screen(frmProcImportOrders::ScreenId)));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("txtLocation"))->text(), "Location: Processing > Import Orders");
    bar->item(QStringLiteral("PROC"), QStringLiteral("PROC_ORDERS"))->click();
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("txtLocation"))->text(), "Location: Processing > Manage Orders");
    w.close();
}

} // namespace

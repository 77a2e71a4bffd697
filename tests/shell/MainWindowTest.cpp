#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "app/DbConnection.h"
#include "shell/frmMain.h"
#include "support/TestSeams.h"

#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

TEST(MainWindow, StartsShowsCaptionAndClosesCleanly)
{
    TempDataFolder folder;
    TestPrompter prompter;
    TestDesktop desktop;
    BasicStartupData data;
    {
        frmMain window(data);
        ASSERT_EQ(window.Start(), StartResult::Ready);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Tarnwick v")));
        EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" - 2012 (JET Database Mode) ")));
        ASSERT_TRUE(adbDB1 && adbDB1->isOpen());

        {
            BusyGuard busy(QStringLiteral("Working..."));
            EXPECT_FALSE(window.isEnabled());
            EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("statusText"))->text(), QStringLiteral("Working..."));
        }
        EXPECT_TRUE(window.isEnabled());
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(adbDB1);
        EXPECT_FALSE(data.connection());
    }
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_TRUE(desktop.terminated.isEmpty());
}

/*
 * These tests check when the Processing submenu of the Database menu is visible, and what one of
 * its items says when no file is chosen. The fixture connects the shared cTWK object to a SQLite
 * test database and builds a main window. The visibility test then changes the current user or the
 * Defaults list and asks the same window again, so each answer depends on the state at that
 * moment.
 */
#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"
#include "shell/DatabaseMenu.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class ProcessingSubmenu : public ::testing::Test
{
protected:
    ProcessingSubmenu()
    {
        cTWK::Instance().SetConnection(tdb.connection());
        cTWK::Instance().CurrentUser.UserID = QStringLiteral("OPER"); // logged in
    }
    ~ProcessingSubmenu() override { cTWK::Release(); }
    DatabaseMenu& menu() const { return *w.databaseMenu(); }
    bool shown() const
    {
        // Emitting the signal stands in for opening the menu, so whatever is connected to it has
        // run before visibility is read.
        emit menu().menu()->aboutToShow();
        return menu().processingMenu()->menuAction()->isVisible();
    }

    // Members are built in this order before the constructor body runs, so w already exists when
    // cTWK gets its connection and user.
    TestDatabase tdb {DbEngine::SQLite};
    TestPrompter prompter;
    TestStatus status;
    BasicStartupData data;
    mfrmTarnwick w {data, NavigationTable()};
};

TEST_F(ProcessingSubmenu, LastInTheDatabaseMenuAndOnlyForAUserWithAProcessingKey)
{
    EXPECT_EQ(menu().menu()->actions().last(), menu().processingMenu()->menuAction());
    EXPECT_EQ(menu().processingMenu()->title(), QStringLiteral("&Processing"));
    QStringList captions;
    for (int i = 0; i < 5; ++i)
        captions << menu().processingItem(i)->text();
    EXPECT_EQ(captions,
        QStringList({"&Check for Duplicate Orders By Company", "Check &Recipient Integrity", "Check &Invalid TaxID",
            "Create &8949", "Create Public/Private &Keys..."}));

    EXPECT_FALSE(shown()) << "a user without a processing key";
    cDefault key;
    key.DefaultID = UserAdmin::ProcessingKeyID(QStringLiteral("OPER"));
    cTWK::Instance().Defaults << key;
    EXPECT_TRUE(shown());
    cTWK::Instance().CurrentUser.UserID = QStringLiteral("CLERK");
    EXPECT_FALSE(shown()) << "another user's key opens nothing";
    cTWK::Instance().CurrentUser = cUser::BuiltIn();
    key.DefaultID = UserAdmin::ProcessingKeyID(cUser::BuiltIn().UserID);
    cTWK::Instance().Defaults << key;
    // OPER's key is still in the list and the built-in user now has one too, so the refusal comes
    // from the user, not from a missing key.
    EXPECT_FALSE(shown()) << "the built-in user of a run without logins, even with a key row";
}

TEST_F(ProcessingSubmenu, Create8949WithoutAWorkbookSaysSo)
{
    menu().processingItem(3)->trigger(); // the file dialog cancelled
    EXPECT_EQ(prompter.said.last(), QStringLiteral("info||NO file found"));
}

} // namespace

/*
 * Drives the users screen and its permission editor on a fresh SQLite database, calling the button
 * handlers directly instead of sending clicks. No dialog waits for a person: a hook given to
 * DialogRunner acts in the user's place, while questions and input prompts take their answers from
 * queues on the prompter, which also logs what was said. The fixture sets the cTWK singleton and
 * the global edit mode to known values before each test and lets go of them afterwards, because
 * both outlive a single test. Outcomes are read from the widgets, from the prompter's log and from
 * the stored data.
 */
#include "app/AppGlobals.h"
#include "app/KeyPair.h"
#include "app/PasswordVerifier.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"
#include "shell/frmGenUsers.h"
#include "shell/frmGenUsersPerm.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"
#include "widgets/DialogRunner.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The users screen on a fresh database with the users "boss" and "clerk", both with complete
// control; the built-in user is current unless a test logs someone in.
class UsersScreen : public ::testing::Test
{
protected:
    UsersScreen()
        : tdb(DbEngine::SQLite)
    {
        // A global, so a test that stopped in the middle of an edit would otherwise hand its mode
        // to the next one.
        iEditMode = EditModeBrowse;
        cTWK::Instance().SetConnection(tdb.connection());
        cTWK::Instance().CurrentUser = cUser::BuiltIn();
        for (const char* id : {"boss", "clerk"}) {
            cUser u;
            u.UserID = QLatin1String(id);
            u.FirstName = QStringLiteral("First");
            u.LastName = QStringLiteral("Last");
            EXPECT_TRUE(UserAdmin::SaveUser(nullptr, u, "pw", "pw"));
        }
        // Takes the place of running the dialog: onDialog presses the buttons and the result they
        // left is returned at once. Without onDialog the dialog's untouched result comes back.
        DialogRunner::install([this](QDialog& d) {
            shown << d.objectName();
            if (onDialog)
                onDialog(d);
            return d.result();
        });
    }
    ~UsersScreen() override
    {
        // The installed hook captures this fixture, so it has to go before the fixture does.
        DialogRunner::install({});
        iEditMode = EditModeBrowse;
        // Runs in the destructor's body, while tdb is still alive, so the singleton gives up the
        // connection before the database goes.
        cTWK::Release();
    }

    static void type(frmGenUsers& s, const QString& field, const QString& text) { s.box(field)->setText(text); }
    // Counts in the database itself rather than in the list. A failed query gives -1, which cannot
    // be taken for an empty table.
    int storedUsers()
    {
        auto q = tdb.db().select({"SELECT COUNT(*) FROM \"Users\"", {}});
        return q && q->next() ? q->value(0).toInt() : -1;
    }

    TestDatabase tdb;
    // Logs each message in said as "kind|title|text"; texts() gives the text parts alone.
    TestPrompter prompter;
    TestClock clock;
    QStringList shown;
    std::function<void(QDialog&)> onDialog;
};

// Walks one user through New, Save, Edit, Cancel and Delete. The steps build on each other: the
// row saved as "temp" is the one edited and deleted later.
TEST_F(UsersScreen, NewEditCancelAndDeleteFollowTheEditState)
{
    frmGenUsers s;
    QTreeWidget* list = s.lvUsers();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(list->isColumnHidden(1)) << "the password column is never shown";
    EXPECT_EQ(s.box("UserID")->text(), "boss");
    EXPECT_FALSE(s.button("cmdSave")->isEnabled());
    EXPECT_FALSE(s.button("cmdAPKey")->isEnabled()) << "disabled until the screen is first used";

    s.editUser(0); // as the pop-up menu's New
    EXPECT_EQ(iEditMode, EditModeNew);
    EXPECT_TRUE(s.box("UserID")->text().isEmpty());
    EXPECT_TRUE(s.button("cmdSave")->isEnabled());
    EXPECT_FALSE(s.button("cmdNew")->isEnabled());
    EXPECT_EQ(s.txtPassword()->echoMode(), QLineEdit::Password);
    type(s, "UserID", "temp");
    type(s, "FirstName", "Tess");
    type(s, "LastName", "Temp");
    s.txtPassword()->setText("new pw");
    s.txtConfirm()->setText("new pw");
    // Saving returns to browse mode, makes the new row current and empties the password box, so
    // the password does not stay on the screen.
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->currentItem()->text(0), "temp");
    EXPECT_EQ(list->currentItem()->text(12), "DefaultUser");
    EXPECT_TRUE(s.txtPassword()->text().isEmpty());
    EXPECT_EQ(storedUsers(), 3);

    // Edit starts with the password box empty, as Save left it, so saving straight away is refused
    // and the mode stays at edit.
    s.cmdEdit_Click();
    EXPECT_EQ(iEditMode, EditModeEdit);
    s.cmdSave_Click(); // the password must be typed again
    EXPECT_TRUE(prompter.texts().last().endsWith("\n-Password is required.\n"));
    EXPECT_EQ(iEditMode, EditModeEdit);
    // Delete is refused while an edit is open, and the edit goes on until Cancel.
    s.cmdDelete_Click();
    EXPECT_EQ(prompter.texts().last(), "Please save or cancel your existing working before creating a new record.");
    s.cmdCancel_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_TRUE(s.button("cmdAPKey")->isEnabled());

    // Answers are used in order: the first Delete gets No and keeps all three rows, the second
    // gets Yes.
    prompter.yesNoAnswers = {false, true};
    s.cmdDelete_Click();
    EXPECT_EQ(list->topLevelItemCount(), 3);
    s.cmdDelete_Click();
    EXPECT_EQ(prompter.texts().last(), "Are you sure you wish to delete the selected record?");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // "temp" stood at index 2 of three rows. With two rows left the highest index is 1, which is
    // "clerk".
    EXPECT_EQ(list->currentItem()->text(0), "clerk") << "the row at the old index, lowered to the count";
    EXPECT_EQ(s.box("UserID")->text(), "clerk");
    EXPECT_EQ(storedUsers(), 2);
}

TEST_F(UsersScreen, DeletingTheLastUserClearsTheBoxes)
{
    frmGenUsers s;
    // One Yes for each of the two users the fixture made.
    prompter.yesNoAnswers = {true, true};
    s.cmdDelete_Click();
    s.cmdDelete_Click();
    EXPECT_EQ(s.lvUsers()->topLevelItemCount(), 0);
    EXPECT_TRUE(s.box("UserID")->text().isEmpty());
    // With no user left RequireAuth reads "N"; a "Y" would make the next start ask for a login
    // that nobody could pass.
    EXPECT_EQ(cTWK::Instance().GetDefaultObj("RequireAuth").DValue, "N");
    s.cmdEdit_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse) << "nothing to edit";
}

TEST_F(UsersScreen, OwnPermissionsNeedTheRightToSetPermissions)
{
    // Replaces the complete control that the fixture's users have with the one right to edit
    // oneself.
    ASSERT_TRUE(UserAdmin::SavePermissions("clerk", {"Gen_AdjSelf"}));
    // Read after the permissions are saved, so that the current user carries the reduced set.
    cTWK::Instance().CurrentUser = cTWK::Instance().GetUserObj("clerk");
    frmGenUsers s;
    s.lvUsers()->setCurrentItem(s.lvUsers()->topLevelItem(1));
    ASSERT_EQ(s.box("UserID")->text(), "clerk");
    s.cmdEditPerm_Click();
    EXPECT_EQ(
        prompter.said, QStringList({"warning|Authorization Denied|You are not authorized to set user permissions."}));
    // The refusal comes before the editor is run, so no dialog reached the hook.
    EXPECT_TRUE(shown.isEmpty());

    // Editing oneself is allowed with Gen_AdjSelf, another user is not.
    prompter.said.clear();
    s.cmdEdit_Click();
    EXPECT_EQ(iEditMode, EditModeEdit);
    s.cmdCancel_Click();
    s.lvUsers()->setCurrentItem(s.lvUsers()->topLevelItem(0));
    s.cmdEdit_Click();
    EXPECT_EQ(prompter.texts(), QStringList({"You are not authorized to edit users."}));
    EXPECT_EQ(iEditMode, EditModeBrowse);
}

// Opens the editor twice on "clerk" with the same changes, first leaving by Cancel and then by OK,
// so that only the way out can explain the difference in what is stored.
TEST_F(UsersScreen, PermissionEditorShowsAndStoresTheTicks)
{
    frmGenUsers s;
    s.lvUsers()->setCurrentItem(s.lvUsers()->topLevelItem(1));
    QStringList tickedOnOpen;
    // Runs inside cmdEditPerm_Click, so the checks in it are made while the editor is open. A
    // failed ASSERT leaves only this lambda, not the test.
    onDialog = [&](QDialog& d) {
        // A cast to a reference throws if another kind of dialog is run here.
        auto& editor = dynamic_cast<frmGenUsersPerm&>(d);
        ASSERT_EQ(editor.lvUserPerm()->topLevelItemCount(), 13);
        for (const auto& row : UserAdmin::PermissionRows())
            if (editor.ticked(row.permID))
                tickedOnOpen << row.permID;
        editor.setTicked("Gen_AdminControl", false);
        editor.setTicked("Sys_PrintRecip", true);
        editor.cmdCancel_Click();
    };
    s.cmdEditPerm_Click();
    EXPECT_EQ(shown, QStringList({"frmGenUsersPerm"}));
    EXPECT_EQ(tickedOnOpen, QStringList({"Gen_AdminControl"}));
    EXPECT_EQ(cTWK::Instance().GetUserObj("clerk").Permissions.size(), 1) << "Cancel stores nothing";

    onDialog = [](QDialog& d) {
        auto& editor = dynamic_cast<frmGenUsersPerm&>(d);
        editor.setTicked("Gen_AdminControl", false);
        editor.setTicked("Sys_PrintRecip", true);
        editor.cmdOK_Click();
    };
    s.cmdEditPerm_Click();
    const cUser clerk = cTWK::Instance().GetUserObj("clerk");
    // All 13 rows are stored although a single one was ticked, so an unticked permission is a
    // stored entry too. A check point must go by the entry's value, not by its presence.
    EXPECT_EQ(clerk.Permissions.size(), 13);
    EXPECT_TRUE(clerk.PassCheckPoint("Sys_PrintRecip"));
    EXPECT_FALSE(clerk.PassCheckPoint("Sys_AdjRecip"));
    EXPECT_TRUE(prompter.said.isEmpty());
}

TEST_F(UsersScreen, ProcessingKeyIsCheckedAgainstThePrivateKeyThenSealed)
{
    QTemporaryDir keys;
    // Moves the data folder to an empty one, where no private.key exists yet, and keeps the old
    // value for the last line to put back.
    const QString dataFolder = std::exchange(sDataFolder, keys.path() + "/");
    TestStatus status;
    frmGenUsers s;
    // Reads afresh on each call. The key is kept under the selected user's ID followed by "-PKEY".
    const auto stored = [] { return cTWK::Instance().GetDefaultObj("boss-PKEY").DValue; };

    // No private.key yet: stored, and said that it could not be checked.
    prompter.inputAnswers = {QString("operator-key-1"), QString("pw")};
    s.cmdAPKey_Click();
    EXPECT_EQ(prompter.said.mid(0, 2),
        QStringList({"input|Enter Processing Key|Enter processing key. Use caution!",
            "input|Enter Password|Enter THIS users password!"}));
    ASSERT_EQ(prompter.said.size(), 3);
    EXPECT_TRUE(prompter.said[2].contains("could not be checked: there is no private key (private.key) in the data "
                                          "folder '"
        + QDir::toNativeSeparators(sDataFolder) + "'"))
        << prompter.said[2].toStdString();
    EXPECT_FALSE(stored().isEmpty());
    EXPECT_EQ(status.texts.last(), "Processing key assigned to boss.");

    // From here on private.key exists and opens with "operator-key-1", so the check can give a
    // real answer.
    KeyPair::generate(keys.filePath("public.key"), keys.filePath("private.key"), "operator-key-1");
    const QString before = stored();
    // In each case question says whether a yes/no question is expected, and storedAgain whether
    // the stored value must change.
    struct Case
    {
        const char* name;
        QString key;
        std::deque<bool> answers;
        bool question;
        bool storedAgain;
    };
    // The cases run in this order on one screen, each starting from the value the one before it
    // left.
    const Case cases[] = {
        {"a key that does not open private.key, not kept", "another-key-2", {false}, true, false},
        {"a key that does not open private.key, kept anyway", "another-key-2", {true}, true, true},
        {"the key that opens it", "operator-key-1", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
        status.texts.clear();
        const QString was = stored();
        prompter.yesNoAnswers = c.answers;
        prompter.inputAnswers = {c.key, QString("pw")};
        s.cmdAPKey_Click();
        EXPECT_EQ(prompter.said.filter("yesno|").size(), c.question ? 1 : 0);
        if (c.question) {
            // The question follows directly on the key prompt, so it stands second in the log.
            EXPECT_TRUE(prompter.said[1].contains("does not open the private key")) << prompter.said[1].toStdString();
            // Enter does not store a key that opens nothing.
            EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
        }
        EXPECT_EQ(stored() != was, c.storedAgain);
        EXPECT_EQ(status.texts.contains("Processing key assigned to boss."), c.storedAgain);
        EXPECT_TRUE(prompter.said.filter("info|").isEmpty()) << prompter.said.join('\n').toStdString();
    }
    // The first and the last key stored are both "operator-key-1", yet the stored values differ:
    // sealing the same key twice does not give the same text.
    EXPECT_NE(stored(), before);

    prompter.said.clear();
    // With no answer queued the prompt gives an empty key, as a cancelled one does.
    prompter.inputAnswers.clear();
    s.cmdAPKey_Click(); // cancelled: an empty key
    EXPECT_EQ(prompter.texts().last(), "Processing key is invalid!");
    sDataFolder = dataFolder;
}

} // namespace

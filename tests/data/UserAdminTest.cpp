/*
 * Exercises UserAdmin's saving, deleting, permission, rights and processing key calls on each
 * engine, and compares the stored rows with the users and defaults that twk() holds in memory,
 * since a change has to reach both or neither. twk().CurrentUser is the user whose rights are
 * asked, sLoginPassword is the password of the session, and prompter_ collects the messages. A
 * processing key is a Defaults row named after the user's ID with -PKEY added and sealed under
 * that user's password, so a rename, a new password or a deletion has to deal with it as well.
 */
#include "data/UserAdmin.h"

#include "DataFixture.h"
#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/PasswordVerifier.h"

namespace {

class UserAdminTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // The built-in user acts unless a test logs in or puts another user here, which lets the
        // first users be created while the table is still empty.
        twk().CurrentUser = cUser::BuiltIn();
    }
    void TearDown() override
    {
        // sLoginPassword is not part of the fixture and would otherwise carry over into the next
        // test.
        sLoginPassword.clear();
        DataTest::TearDown();
    }

    // The typed fields alone, without password or permissions: SaveUser takes the password and its
    // confirmation as separate arguments.
    static cUser Fields(const QString& id)
    {
        cUser u;
        u.UserID = id;
        u.FirstName = QStringLiteral("Carla");
        u.LastName = QStringLiteral("O'Neil");
        u.City = QStringLiteral("Springfield");
        return u;
    }
    bool AddUser(const QString& id, const QString& password = QStringLiteral("pw one"))
    {
        // A null first argument makes this a new user. An edit or a rename passes the user as it
        // was before.
        return UserAdmin::SaveUser(nullptr, Fields(id), password, password);
    }
    // PermID=PermValue of the user's rows, sorted, as stored.
    QStringList StoredPerms(const QString& id)
    {
        QStringList out;
        auto q = db().select({QStringLiteral("SELECT \"PermID\", \"PermValue\" FROM \"UserPermissions\" WHERE "
                                             "\"UserID\" = ? ORDER BY \"PermID\""),
            {id}});
        while (q && q->next())
            out << q->value(0).toString() + "=" + q->value(1).toString();
        return out;
    }
    // The same list as StoredPerms, but from the users in memory. Tests compare the two to catch a
    // write that reached only one side. It is sorted here because the order in memory is not fixed
    // by a query.
    QStringList LoadedPerms(const QString& id)
    {
        QStringList out;
        for (const cUserPerm& p : twk().GetUserObj(id).Permissions)
            out << p.PermID + "=" + p.PermValue;
        out.sort();
        return out;
    }
    int Users() { return Count(QStringLiteral("Users")); }
    bool HasDefault(const QString& id) { return Count(QStringLiteral("Defaults"), "\"DefaultID\" = ?", {id}) == 1; }
    // Returns nothing because ASSERT_TRUE needs a void function. A failure leaves only this
    // helper, not the test that called it.
    void StoreSwitch(const QString& id, const QString& value)
    {
        cDefault d;
        d.DefaultID = id;
        d.DValue = value;
        ASSERT_TRUE(twk().Insert(d, RecordKind::Default, false));
    }
    // The set of permissions to switch on, as SavePermissions takes it. An ID that matches no row,
    // such as an empty one, leaves nothing out and gives the full set.
    static QSet<QString> AllBut(const QString& permID)
    {
        QSet<QString> on;
        for (const auto& row : UserAdmin::PermissionRows())
            if (row.permID != permID)
                on.insert(row.permID);
        return on;
    }
};

TEST_P(UserAdminTest, NewUserStartsWithCompleteControlOnly)
{
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    EXPECT_EQ(StoredPerms("clerk"), QStringList({"Gen_AdminControl=Y"}));
    EXPECT_EQ(LoadedPerms("clerk"), QStringList({"Gen_AdminControl=Y"}));
    // The password is kept only in a form that can be checked against a typed one, so the test
    // looks for the clear text and then lets PasswordVerifier confirm the match.
    const QString stored = Value("SELECT \"UserPassword\" FROM \"Users\"").toString();
    EXPECT_FALSE(stored.contains("pw one"));
    EXPECT_TRUE(PasswordVerifier::check("pw one", stored));
    EXPECT_EQ(Value("SELECT \"WhoStamp\" FROM \"Users\"").toString(), "DefaultUser");
    EXPECT_EQ(Value("SELECT \"PermDescription\" FROM \"UserPermissions\"").toString(),
        "Allow user complete control of the system?:");

    // The rows of a deleted user do not come back with a new user of the same name.
    ASSERT_TRUE(UserAdmin::SavePermissions("clerk", {"Gen_AdjSelf", "Sys_AdjRecip"}));
    ASSERT_TRUE(UserAdmin::DeleteUser("clerk"));
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    EXPECT_EQ(StoredPerms("clerk"), QStringList({"Gen_AdminControl=Y"}));
    // Reading the users again shows that the table holds no old rows either, and not just the copy
    // in memory.
    ASSERT_TRUE(twk().LoadUsers());
    EXPECT_EQ(LoadedPerms("clerk"), QStringList({"Gen_AdminControl=Y"}));
}

TEST_P(UserAdminTest, NewUserAndItsPermissionAreOneWrite)
{
    // Without this table the permission insert fails after the user's own row was written, so that
    // row has to be undone and the user must not appear in memory.
    ASSERT_TRUE(db().exec({QStringLiteral("DROP TABLE \"UserPermissions\""), {}}));
    EXPECT_FALSE(AddUser(QStringLiteral("clerk")));
    EXPECT_EQ(prompter_.texts().last(), "Unable to insert permission record? System failure.");
    EXPECT_EQ(Users(), 0);
    EXPECT_TRUE(twk().Users.isEmpty());
}

TEST_P(UserAdminTest, SaveListsWhatIsMissingAndWritesNothing)
{
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    const QString head = QStringLiteral("The following errors we're enountered while saving your data:\n");
    struct Case
    {
        cUser fields;
        QString password, confirm, lines;
    };
    cUser blank;
    // All problems are gathered into one message. Two empty passwords agree, so the blank user
    // gets no line about the confirmation; a trailing blank does make a confirmation differ; and "
    // CLERK " is taken for the existing clerk, because blanks around an ID and its letter case do
    // not count.
    const QList<Case> cases {
        {blank, "", "",
            "-UserID is required.\n-Password is required.\n-First Name is required.\n"
            "-Last Name is required.\n"},
        {Fields("temp"), "pw", "pw ", "-Password and its confirmation differ.\n"},
        {Fields(" CLERK "), "pw", "pw", "-UserID is already in use.\n"},
    };
    for (const Case& c : cases) {
        prompter_.said.clear();
        EXPECT_FALSE(UserAdmin::SaveUser(nullptr, c.fields, c.password, c.confirm));
        EXPECT_EQ(prompter_.said, QStringList({"warning||" + head + c.lines}));
    }
    // Only the clerk added at the start remains: none of the refused saves left a row.
    EXPECT_EQ(Users(), 1);
}

TEST_P(UserAdminTest, RenameCarriesPermissionsAndProcessingKey)
{
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    ASSERT_TRUE(UserAdmin::SavePermissions("clerk", {"Gen_AdjSelf"}));
    ASSERT_TRUE(UserAdmin::AssignProcessingKey("clerk", "operator-key-1", "pw one"));
    // A copy taken before the rename. It serves both attempts below, since the first one fails and
    // leaves clerk as it was.
    const cUser before = twk().GetUserObj("clerk");

    // A leftover key row under the new name makes the move fail: nothing of the rename stays.
    StoreSwitch("carla-PKEY", "stale");
    prompter_.said.clear();
    EXPECT_FALSE(UserAdmin::SaveUser(&before, Fields("carla"), "pw one", "pw one"));
    EXPECT_FALSE(prompter_.said.isEmpty());
    EXPECT_EQ(Count("Users", "\"UserID\" = 'clerk'"), 1);
    // SavePermissions stores a row for each permission, Y for those in the set and N for the
    // others, which makes 13 rows although only one was switched on.
    EXPECT_EQ(StoredPerms("clerk").size(), 13);
    // An ID that is not loaded gives an empty user, so an empty UserID means that carla does not
    // exist in memory.
    EXPECT_EQ(twk().GetUserObj("carla").UserID, QString());
    EXPECT_EQ(twk().GetUserObj("clerk").Permissions.size(), 13);

    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Defaults\" WHERE \"DefaultID\" = 'carla-PKEY'"), {}}));
    // The statement above went past twk(), whose loaded defaults would still contain the stale
    // row.
    ASSERT_TRUE(twk().LoadDefaults());
    ASSERT_TRUE(UserAdmin::SaveUser(&before, Fields("carla"), "pw one", "pw one"));
    EXPECT_EQ(Count("Users"), 1);
    EXPECT_TRUE(StoredPerms("clerk").isEmpty());
    EXPECT_EQ(StoredPerms("carla").size(), 13);
    EXPECT_TRUE(StoredPerms("carla").contains("Gen_AdjSelf=Y"));
    EXPECT_FALSE(HasDefault("clerk-PKEY"));
    ASSERT_TRUE(HasDefault("carla-PKEY"));
    // The password stayed the same, so the key must still open with it under its new row name.
    EXPECT_EQ(DecryptWithKey(twk().GetDefaultObj("carla-PKEY").DValue, "pw one"), "operator-key-1");
    const cUser after = twk().GetUserObj("carla");
    EXPECT_EQ(after.Permissions.size(), 13);
    EXPECT_EQ(twk().GetUserPermObj("carla", "Gen_AdjSelf").PermValue, "Y");
}

TEST_P(UserAdminTest, PasswordChangeTakesTheProcessingKeyAlong)
{
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    ASSERT_TRUE(UserAdmin::AssignProcessingKey("clerk", "operator-key-1", "pw one"));
    ASSERT_TRUE(twk().LogIn("clerk", "pw one"));
    // Changing one's own password needs the old one to open the seal, and the session's copy is
    // where it is found. LogIn and this assignment together put the test in the place of a
    // logged-in clerk.
    sLoginPassword = QStringLiteral("pw one");
    // Looks the row up at each call, so it tries the password on the seal as it is at that moment.
    const auto key
        = [&](const QString& password) { return DecryptWithKey(twk().GetDefaultObj("clerk-PKEY").DValue, password); };

    // One's own change: the key is re-sealed, and this session keeps opening it.
    const cUser own = twk().GetUserObj("clerk");
    ASSERT_TRUE(UserAdmin::SaveUser(&own, Fields("clerk"), "pw two", "pw two"));
    EXPECT_EQ(key("pw two"), "operator-key-1");
    EXPECT_EQ(sLoginPassword, "pw two");
    const QString sealed = twk().GetDefaultObj("clerk-PKEY").DValue;
    // Read again because the save above changed the user; the next save has to start from the
    // present state.
    const cUser changed = twk().GetUserObj("clerk");
    ASSERT_TRUE(UserAdmin::SaveUser(&changed, Fields("clerk"), "pw two", "pw two"));
    EXPECT_EQ(twk().GetDefaultObj("clerk-PKEY").DValue, sealed) << "an unchanged password keeps the seal";

    // Reset by someone else: the old password is unknown, so the seal nobody can open goes.
    twk().CurrentUser = cUser::BuiltIn();
    // With another user acting and no session password, nothing can open the old seal. The save
    // still succeeds, but drops the key's row and tells the operator to assign a new key.
    sLoginPassword.clear();
    prompter_.said.clear();
    const cUser clerk = twk().GetUserObj("clerk");
    ASSERT_TRUE(UserAdmin::SaveUser(&clerk, Fields("clerk"), "pw three", "pw three"));
    EXPECT_FALSE(HasDefault("clerk-PKEY"));
    EXPECT_TRUE(prompter_.said.join('\n').contains("Assign the processing key again."));
}

TEST_P(UserAdminTest, DeleteTakesTheUsersRowsAndTheLastOneTurnsLoginsOff)
{
    // Logins have to be on beforehand, or the last deletion would have nothing to turn off.
    StoreSwitch("RequireAuth", "Y");
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    ASSERT_TRUE(AddUser(QStringLiteral("boss")));
    ASSERT_TRUE(UserAdmin::AssignProcessingKey("clerk", "operator-key-1", "pw one"));

    prompter_.said.clear();
    // A deletion finds its user as the duplicate check does, ignoring blanks around the ID and
    // letter case.
    ASSERT_TRUE(UserAdmin::DeleteUser(" CLERK"));
    EXPECT_TRUE(StoredPerms("clerk").isEmpty());
    EXPECT_FALSE(HasDefault("clerk-PKEY"));
    EXPECT_TRUE(twk().GetDefaultObj("clerk-PKEY").DefaultID.isEmpty());
    // boss is still there, so logins stay required. Only the deletion that empties the table may
    // change the switch.
    EXPECT_EQ(twk().GetDefaultObj("RequireAuth").DValue, "Y");

    ASSERT_TRUE(UserAdmin::DeleteUser("boss"));
    EXPECT_EQ(Users(), 0);
    // The row stays and its value becomes N, in the table and in memory. Were it left on, nobody
    // could log in, as no user remains.
    EXPECT_EQ(Value("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'").toString(), "N");
    EXPECT_FALSE(twk().SwitchOn("RequireAuth"));
    EXPECT_TRUE(prompter_.said.isEmpty());
}

TEST_P(UserAdminTest, RightsDecideWhoMayDoWhat)
{
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    ASSERT_TRUE(AddUser(QStringLiteral("boss")));
    // Naming only Gen_AdjSelf also takes away the complete control a new user starts with. This
    // has to happen while the built-in user is acting, since clerk could not do it afterwards.
    ASSERT_TRUE(UserAdmin::SavePermissions("clerk", {"Gen_AdjSelf"}));
    twk().CurrentUser = twk().GetUserObj("clerk");
    using A = UserAdmin::Action;
    struct Case
    {
        A action;
        QString user;
        QString refusal; // empty: allowed
    };
    const QList<Case> cases {
        {A::Create, "", "You are not authorized to create users."},
        {A::Edit, "clerk", ""},
        {A::Edit, "CLERK", "You are not authorized to edit users."}, // oneself means exactly one's ID
        {A::Edit, "boss", "You are not authorized to edit users."},
        {A::Delete, "clerk", "You are not authorized to delete users."},
        {A::SetupMulti, "", "You are not authorized to adjust multi user environment settings."},
        {A::SetPermissions, "clerk", "You are not authorized to set user permissions."},
    };
    for (const Case& c : cases) {
        prompter_.said.clear();
        // An allowed action returns true without a message. A refused one returns false with a
        // single warning, and the text in the table is its last part.
        EXPECT_EQ(UserAdmin::MayAct(c.action, c.user), c.refusal.isEmpty()) << c.refusal.toStdString();
        EXPECT_EQ(prompter_.said.join(""), c.refusal.isEmpty() ? "" : "warning|Authorization Denied|" + c.refusal);
    }

    // Without Gen_AdjUserData a user cannot give itself rights, and nothing is written.
    prompter_.said.clear();
    EXPECT_FALSE(UserAdmin::SavePermissions("clerk", AllBut("")));
    EXPECT_EQ(prompter_.texts(), QStringList({"You are not authorized to set user permissions."}));
    // The full set would have turned this row to Y. Finding N shows that the refusal came before
    // the first write.
    EXPECT_EQ(StoredPerms("clerk").count("Gen_AdminControl=N"), 1);
    EXPECT_FALSE(twk().CurrentUser.PassCheckPoint("Gen_AdjUserData"));
}

TEST_P(UserAdminTest, PermissionEditorWritesEveryRowInOneTransaction)
{
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    twk().CurrentUser = twk().GetUserObj("clerk"); // holds complete control

    // A row the loaded users do not know makes its insert fail: the rows before it are undone.
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"UserPermissions\" (\"UserID\", \"PermID\", \"PermValue\") "
                                          "VALUES ('clerk', 'Sys_ImpRecips', 'N')"),
        {}}));
    // Memory knows only Gen_AdminControl, so the editor inserts Sys_ImpRecips instead of updating
    // it and collides with the row added above.
    EXPECT_FALSE(UserAdmin::SavePermissions("clerk", {"Gen_AdjUserData"}));
    EXPECT_EQ(prompter_.texts().last(), "Unable to insert permission record? System failure.");
    EXPECT_EQ(StoredPerms("clerk"), QStringList({"Gen_AdminControl=Y", "Sys_ImpRecips=N"}));
    EXPECT_EQ(LoadedPerms("clerk"), QStringList({"Gen_AdminControl=Y"}));
    // The failed save must not take rights from the acting user either: complete control still
    // lets clerk pass every checkpoint tried here.
    EXPECT_TRUE(twk().CurrentUser.PassCheckPoint("Gen_AdjUserData"));

    // Now the extra row is known and will be updated. CurrentUser has to be fetched again as well,
    // since it was taken from the users loaded earlier.
    ASSERT_TRUE(twk().LoadUsers());
    twk().CurrentUser = twk().GetUserObj("clerk");
    prompter_.said.clear();
    ASSERT_TRUE(UserAdmin::SavePermissions("clerk", AllBut("Sys_GenReports")));
    EXPECT_EQ(StoredPerms("clerk").size(), 13);
    // The editor also renews the description, which differs from the one a new user's first row
    // gets.
    EXPECT_EQ(
        Value("SELECT \"PermDescription\" FROM \"UserPermissions\" WHERE \"PermID\" = 'Gen_AdminControl'").toString(),
        "Allow user complete control of the entire system?");

    // A second OK writes only the row that changed; clearing one's own complete control takes
    // effect at once.
    clock_.advanceSecs(60);
    // Sys_GenReports was already off after the save before, so Gen_AdminControl is the only
    // difference between the two sets.
    ASSERT_TRUE(UserAdmin::SavePermissions("clerk", AllBut("Gen_AdminControl") - QSet<QString> {"Sys_GenReports"}));
    // The clock was moved on by a minute, so only rows written by this save carry the present
    // stamp. A save that rewrote all rows would give 13 here.
    EXPECT_EQ(Count("UserPermissions", "\"DateStamp\" = ?", {Clock::stamp()}), 1);
    // Until now complete control covered the missing Sys_GenReports. Without it each permission's
    // own row decides: N here, Y for Sys_AdjRecip.
    EXPECT_FALSE(twk().CurrentUser.PassCheckPoint("Sys_GenReports"));
    EXPECT_TRUE(twk().CurrentUser.PassCheckPoint("Sys_AdjRecip"));
    EXPECT_TRUE(prompter_.said.isEmpty());
}

TEST_P(UserAdminTest, ProcessingKeyIsSealedUnderTheUsersOwnPassword)
{
    ASSERT_TRUE(AddUser(QStringLiteral("clerk")));
    // Each call is wrong in one respect only: first the key with the right password, then the
    // password with an acceptable key. Neither may leave a row.
    EXPECT_FALSE(UserAdmin::AssignProcessingKey("clerk", "7 chars", "pw one"));
    EXPECT_FALSE(UserAdmin::AssignProcessingKey("clerk", "operator-key-1", "pw two"));
    EXPECT_EQ(prompter_.texts(),
        QStringList({"Processing key is invalid!", "Input password and user password do not match!"}));
    EXPECT_FALSE(HasDefault("clerk-PKEY"));

    ASSERT_TRUE(UserAdmin::AssignProcessingKey("clerk", "operator-key-1", "pw one"));
    const cDefault first = twk().GetDefaultObj("clerk-PKEY");
    EXPECT_EQ(first.Description, "Key");
    EXPECT_FALSE(first.DValue.contains("operator-key-1"));
    ASSERT_TRUE(UserAdmin::AssignProcessingKey("clerk", "operator-key-2", "pw one"));
    // A second assignment replaces the first key in its row. Two rows of one name would leave it
    // open which key counts.
    EXPECT_EQ(Count("Defaults"), 1);
    EXPECT_EQ(DecryptWithKey(twk().GetDefaultObj("clerk-PKEY").DValue, "pw one"), "operator-key-2");
}

// Repeats every test above for each engine, with TestEngineName supplying the engine's part of the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, UserAdminTest, TestEngines(), TestEngineName);

} // namespace

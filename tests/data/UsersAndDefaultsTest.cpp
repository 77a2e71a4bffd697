#include "DataFixture.h"

namespace {

cUserPerm Perm(const QString& user, const QString& id, const QString& value)
{
    cUserPerm p;
    p.UserID = user;
    p.PermID = id;
    p.PermValue = value;
    return p;
}

TEST(PassCheckPoint, RowsDecideAndOnlyTheBuiltInUserIsLetThrough)
{
    cUser u;
    u.UserID = QStringLiteral("clerk");
    u.Permissions = {Perm(u.UserID, QStringLiteral("Gen_AdminControl"), QStringLiteral("N")),
        Perm(u.UserID, QStringLiteral("Sys_AdjRecip"), QStringLiteral("Y")),
        Perm(u.UserID, QStringLiteral("Sys_PrintRecip"), QStringLiteral("N")),
        Perm(u.UserID, QStringLiteral("Sys_PrintRecip"), QStringLiteral("Y")),
        Perm(u.UserID, QStringLiteral("Sys_GenReports"), QStringLiteral("Y "))};
    EXPECT_TRUE(u.PassCheckPoint(QStringLiteral("Sys_AdjRecip")));
    EXPECT_FALSE(u.PassCheckPoint(QStringLiteral("sys_adjrecip")));
    EXPECT_FALSE(u.PassCheckPoint(QStringLiteral("Sys_PrintRecip"))); // the first row decides
    EXPECT_FALSE(u.PassCheckPoint(QStringLiteral("Sys_GenReports")));
    EXPECT_FALSE(u.PassCheckPoint(QStringLiteral("Tran_CreateOrder")));

    u.Permissions.append(Perm(u.UserID, QStringLiteral("Gen_AdminControl"), QStringLiteral("y")));
    EXPECT_FALSE(u.PassCheckPoint(QStringLiteral("Tran_CreateOrder")));
    u.Permissions.append(Perm(u.UserID, QStringLiteral("Gen_AdminControl"), QStringLiteral("Y")));
    EXPECT_TRUE(u.PassCheckPoint(QStringLiteral("Tran_CreateOrder")));

    // A stored user named like the built-in one gets no bypass.
    cUser namesake;
    namesake.UserID = QStringLiteral(" defaultuser ");
    EXPECT_FALSE(namesake.PassCheckPoint(QStringLiteral("Sys_AdjRecip")));
    EXPECT_TRUE(cUser::BuiltIn().PassCheckPoint(QStringLiteral("Sys_AdjRecip")));
}

class UsersAndDefaults : public DataTest
{
protected:
    cDefault Switch(const QString& id, const QString& value)
    {
        cDefault d;
        d.DefaultID = id;
        d.DValue = value;
        d.Description = QStringLiteral("switch ") + id;
        d.WhoStamp = QStringLiteral("TESTER");
        d.DateStamp = QStringLiteral("2013-01-15 10:30:00");
        return d;
    }
};

TEST_P(UsersAndDefaults, WritesKeepTheCollectionsInStepWithTheTables)
{
    cUser u;
    u.UserID = QStringLiteral("clerk");
    u.LastName = QStringLiteral("O'Hara");
    ASSERT_TRUE(twk().Insert(u, RecordKind::User, false));
    cUserPerm p = Perm(QStringLiteral("clerk"), QStringLiteral("Sys_AdjRecip"), QStringLiteral("N"));
    ASSERT_TRUE(twk().Insert(p, RecordKind::UserPerm, false));
    cUserPerm granted = p;
    granted.PermValue = QStringLiteral("Y");
    ASSERT_TRUE(twk().CompareAndUpdate(p, granted, RecordKind::UserPerm, false));
    EXPECT_TRUE(twk().GetUserObj(QStringLiteral("CLERK")).PassCheckPoint(QStringLiteral("Sys_AdjRecip")));
    EXPECT_TRUE(twk().GetUserPermObj(QStringLiteral("CLERK"), QStringLiteral("Sys_AdjRecip")).UserID.isEmpty());

    cDefault fill = Switch(QStringLiteral("AutoFill"), QStringLiteral("N"));
    cDefault hot = Switch(QStringLiteral("HotKeys"), QStringLiteral("Y"));
    ASSERT_TRUE(twk().Insert(fill, RecordKind::Default, false));
    ASSERT_TRUE(twk().Insert(hot, RecordKind::Default, false));
    cDefault fillOn = fill;
    fillOn.DValue = QStringLiteral("Y");
    ASSERT_TRUE(twk().CompareAndUpdate(fill, fillOn, RecordKind::Default, false));
    ASSERT_EQ(twk().Defaults.size(), 2);
    EXPECT_EQ(twk().Defaults.last().DefaultID, QStringLiteral("AutoFill")); // an edited item moves to the end
    EXPECT_EQ(twk().GetDefaultObj(QStringLiteral(" AutoFill ")).DValue, QStringLiteral("Y"));
    EXPECT_TRUE(twk().GetDefaultObj(QStringLiteral("autofill")).DefaultID.isEmpty());

    // A fresh load sees what the writes wrote.
    cTWK::Instance().Users.clear();
    cTWK::Instance().Defaults.clear();
    ASSERT_TRUE(twk().SetupTWK());
    EXPECT_EQ(twk().GetUserObj(QStringLiteral("clerk")).LastName, QStringLiteral("O'Hara"));
    EXPECT_TRUE(twk().GetUserObj(QStringLiteral("clerk")).PassCheckPoint(QStringLiteral("Sys_AdjRecip")));
    EXPECT_TRUE(twk().SwitchOn(QStringLiteral("AutoFill")));

    // Deleting the user takes its rights with it.
    cUser stored = twk().GetUserObj(QStringLiteral("clerk"));
    ASSERT_TRUE(twk().Delete(stored, RecordKind::User, false));
    EXPECT_TRUE(twk().Users.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("UserPermissions")), 0);
    // Defaults are never deleted one by one.
    EXPECT_FALSE(twk().Delete(hot, RecordKind::Default, false));
    EXPECT_EQ(Count(QStringLiteral("Defaults")), 2);
}

TEST_P(UsersAndDefaults, BuiltInUserOnlyWhileLoginsAreOff)
{
    ASSERT_TRUE(twk().SetupTWK());
    EXPECT_TRUE(twk().UseBuiltInUser());
    EXPECT_TRUE(twk().CurrentUser.PassCheckPoint(QStringLiteral("Gen_AdjUserData")));

    cDefault auth = Switch(QStringLiteral("RequireAuth"), QStringLiteral("Y"));
    ASSERT_TRUE(twk().Insert(auth, RecordKind::Default, false));
    twk().CurrentUser = cUser();
    EXPECT_FALSE(twk().UseBuiltInUser());
    EXPECT_FALSE(twk().CurrentUser.PassCheckPoint(QStringLiteral("Gen_AdjUserData")));
}

TEST_P(UsersAndDefaults, StartUpFailsWhenUsersCannotBeLoaded)
{
    ASSERT_TRUE(db().exec({QStringLiteral("DROP TABLE \"UserPermissions\""), {}}));
    cUser u;
    u.UserID = QStringLiteral("clerk");
    ASSERT_TRUE(twk().Insert(u, RecordKind::User, false));
    EXPECT_FALSE(twk().SetupTWK());
    ASSERT_FALSE(prompter_.said.isEmpty());
    EXPECT_TRUE(prompter_.said.last().startsWith(QStringLiteral("error|SetupTWK()|")));
}

TEST_P(UsersAndDefaults, ContactBlockIsWrittenAndLoaded)
{
    cRegistration blank;
    cRegistration reg;
    reg.EmailAddr = QStringLiteral("pay@acme.example");
    reg.LastName = QStringLiteral("Smith & Co");
    reg.WhoStamp = QStringLiteral("TESTER");
    // An update of the empty table writes its one row.
    ASSERT_TRUE(twk().CompareAndUpdate(blank, reg, RecordKind::Registration, false));
    cRegistration changed = reg;
    changed.LastName.clear();
    ASSERT_TRUE(twk().CompareAndUpdate(reg, changed, RecordKind::Registration, false));
    EXPECT_EQ(Count(QStringLiteral("Registration")), 1);
    EXPECT_TRUE(Value(QStringLiteral("SELECT \"LastName\" FROM \"Registration\"")).isNull());
    ASSERT_TRUE(twk().LoadRegistration());
    EXPECT_EQ(twk().Registration.EmailAddr, QStringLiteral("pay@acme.example"));
    EXPECT_TRUE(reg.GetXML().contains(QStringLiteral("<LastName>Smith &amp; Co</LastName>\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Engines, UsersAndDefaults, TestEngines(), TestEngineName);

} // namespace

#include "app/AppGlobals.h"
#include "data/cTWK.h"
#include "shell/frmGenRegDetails.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RegDetailsScreen : public ::testing::Test
{
protected:
    RegDetailsScreen()
        : tdb(DbEngine::SQLite)
    {
        cTWK::Instance().SetConnection(tdb.connection());
        cTWK::Instance().CurrentUser = cUser::BuiltIn();
    }
    ~RegDetailsScreen() override { cTWK::Release(); }

    QString stored(const QString& sql)
    {
        auto q = tdb.db().select({sql, {}});
        return q && q->next() ? q->value(0).toString() : QStringLiteral("<none>");
    }
    void storeSwitch(const QString& id, const QString& value)
    {
        cDefault d;
        d.DefaultID = id;
        d.DValue = value;
        ASSERT_TRUE(cTWK::Instance().Insert(d, "DEFAULT", false));
    }

    TestDatabase tdb;
    TestPrompter prompter;
    TestClock clock;
};

TEST_F(RegDetailsScreen, ContactBlockIsShownAndSaved)
{
    cTWK::Instance().Registration.City = "Springfield";
    frmGenRegDetails s;
    EXPECT_EQ(s.box("City")->text(), "Springfield");
    EXPECT_TRUE(s.box("EmailAddr")->text().isEmpty());
    s.box("LastName")->setText("Smith & Co");
    s.box("EmailAddr")->setText("pay@acme.example");
    s.cmdSave_Click();
    EXPECT_EQ(stored("SELECT \"LastName\" FROM \"Registration\""), "Smith & Co");
    EXPECT_EQ(stored("SELECT \"WhoStamp\" FROM \"Registration\""), "DefaultUser");
    EXPECT_EQ(cTWK::Instance().Registration.EmailAddr, "pay@acme.example") << "later requests carry it";
    EXPECT_TRUE(prompter.said.isEmpty());

    // Keys go through the validator's rules for the contact block.
    s.box("City")->clear();
    QTest::keyClicks(s.box("City"), "O'Fallon");
    EXPECT_EQ(s.box("City")->text(), "OFallon");
}

TEST_F(RegDetailsScreen, SwitchesNeedTheRightToAdjustDefaults)
{
    storeSwitch("RequireAuth", "y");
    frmGenRegDetails s;
    EXPECT_TRUE(s.cbDefaults(0)->isChecked()) << "shown ticked in any letter case";
    EXPECT_FALSE(s.cbDefaults(1)->isChecked());
    EXPECT_EQ(stored("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'"), "y")
        << "showing writes nothing";

    cUserPerm none;
    none.PermID = "Gen_AdjDefaults";
    none.PermValue = "N";
    cTWK::Instance().CurrentUser = cUser();
    cTWK::Instance().CurrentUser.Permissions = {none};
    s.cbDefaults(0)->click();
    EXPECT_EQ(
        prompter.said, QStringList({"warning|Authorization Denied|You are not authorized to adjust default values."}));
    EXPECT_TRUE(s.cbDefaults(0)->isChecked()) << "the box shows what is stored";
    EXPECT_EQ(stored("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'"), "y");

    cTWK::Instance().CurrentUser = cUser::BuiltIn();
    prompter.said.clear();
    s.cbDefaults(1)->click();
    s.cbDefaults(0)->click();
    EXPECT_EQ(stored("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RemindMe'"), "Y");
    EXPECT_EQ(stored("SELECT \"Description\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RemindMe'"),
        "Remind users if they have pending forms awaiting transmission");
    EXPECT_EQ(stored("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'"), "N");
    EXPECT_TRUE(prompter.said.isEmpty());
}

} // namespace

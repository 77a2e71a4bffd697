/*
 * The registration screen is tested here against a SQLite test database: the contact block, the
 * two default switches and the spelling of accented letters. Each test sets state in cTWK or in
 * the database, drives the screen's boxes by click, key or paste, and then compares three things:
 * what the box shows, what the prompter was told and what SQL finds in the table. The switches are
 * also changed through the multi-user set-up screen, because both screens work on the same
 * Defaults row.
 */
#include "app/AppGlobals.h"
#include "app/AsciiSpelling.h"
#include "data/cTWK.h"
#include "fire/FireValue.h"
#include "forms/ui/BoxTyping.h"
#include "shell/frmGenRegDetails.h"
#include "shell/frmGenSetupMultiUser.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"
#include "validation/cValidator.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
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
    // The destructor body runs before the members are destroyed, so cTWK is released while the
    // database it was connected to still exists.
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
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
        ASSERT_TRUE(cTWK::Instance().Insert(d, RecordKind::Default, false));
    }

    TestDatabase tdb;
    TestPrompter prompter;
    TestClock clock;
};

TEST_F(RegDetailsScreen, ContactBlockIsShownAndSaved)
{
    // The city is set in memory and not saved, so finding it in the box shows that the screen
    // fills itself from cTWK's Registration.
    cTWK::Instance().Registration.City = "Springfield";
    frmGenRegDetails s;
    const auto* logo = s.findChild<QLabel*>("pbLogo");
    ASSERT_NE(logo, nullptr) << "the welcome shows the maker's logo";
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(s.box("City")->text(), "Springfield");
    EXPECT_TRUE(s.box("EmailAddr")->text().isEmpty());
    // setText sends no key events, unlike the keyClicks further down, and the ampersand reaches
    // the row unchanged.
    s.box("LastName")->setText("Smith & Co");
    s.box("EmailAddr")->setText("pay@acme.example");
    s.cmdSave_Click();
    EXPECT_EQ(stored("SELECT \"LastName\" FROM \"Registration\""), "Smith & Co");
    EXPECT_EQ(stored("SELECT \"WhoStamp\" FROM \"Registration\""), "DefaultUser");
    EXPECT_EQ(cTWK::Instance().Registration.EmailAddr, "pay@acme.example") << "later requests carry it";
    EXPECT_TRUE(prompter.said.isEmpty());

    // Keys go through the validator's rules for the contact block.
    s.box("City")->clear();
    // The apostrophe is dropped as it is typed: eight keys leave seven letters.
    QTest::keyClicks(s.box("City"), "O'Fallon");
    EXPECT_EQ(s.box("City")->text(), "OFallon");
}

TEST_F(RegDetailsScreen, SwitchesNeedTheRightToAdjustDefaults)
{
    storeSwitch("RequireAuth", "y");
    frmGenRegDetails s;
    EXPECT_TRUE(s.cbDefaults(0)->isChecked()) << "shown ticked in any letter case";
    // No RemindMe row has been stored, so this tick comes from the absence of a row. A missing
    // RequireAuth row reads as off instead.
    EXPECT_TRUE(s.cbDefaults(1)->isChecked()) << "the reminder is on until it is turned off";
    EXPECT_EQ(stored("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'"), "y")
        << "showing writes nothing";

    // The user is replaced after the screen was built, so the refusal shows that the right is
    // looked up at the click.
    cUserPerm none;
    none.PermID = "Gen_AdjDefaults";
    none.PermValue = "N";
    cTWK::Instance().CurrentUser = cUser();
    cTWK::Instance().CurrentUser.Permissions = {none};
    s.cbDefaults(0)->click();
    EXPECT_EQ(
        prompter.said, QStringList({"warning|Authorization Denied|You are not authorized to adjust default values."}));
    // click() toggles the box before any handler can refuse, so the screen has to put the tick
    // back.
    EXPECT_TRUE(s.cbDefaults(0)->isChecked()) << "the box shows what is stored";
    EXPECT_EQ(stored("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'"), "y");

    cTWK::Instance().CurrentUser = cUser::BuiltIn();
    prompter.said.clear();
    s.cbDefaults(1)->click();
    // No user is stored in this test, yet the switch can be turned off: the demand for a stored
    // user applies only to ticking it. The lower-case "y" is replaced by "N".
    s.cbDefaults(0)->click();
    EXPECT_EQ(stored("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RemindMe'"), "N");
    EXPECT_EQ(stored("SELECT \"Description\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RemindMe'"),
        "Remind users if they have pending forms awaiting transmission");
    EXPECT_EQ(stored("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'"), "N");
    EXPECT_TRUE(prompter.said.isEmpty());
}

// Logins required with no user to log in as would leave only Cancel at the next start.
TEST_F(RegDetailsScreen, LoginsAreRequiredOnlyOnceAUserIsStored)
{
    const QString noUser = "You must first create at least 1 user in the database prior to checking this item.";
    const QString requireAuth = "SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'";
    frmGenRegDetails s;
    frmGenSetupMultiUser setup;
    // Both boxes guard the same row, so the refusal has to hold on each screen. The box must end
    // unticked and no row may be written, not even one holding "N".
    for (QCheckBox* box : {s.cbDefaults(0), setup.cbRequireAuth()}) {
        prompter.said.clear();
        box->click();
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(prompter.texts(), QStringList({noUser}));
        EXPECT_EQ(stored(requireAuth), "<none>");
    }

    cUser clerk;
    clerk.UserID = "clerk";
    // The screen was built before this user existed, and the next click succeeds, so no new screen
    // is needed once a user has been added.
    ASSERT_TRUE(cTWK::Instance().Insert(clerk, RecordKind::User, false));
    prompter.said.clear();
    s.cbDefaults(0)->click();
    EXPECT_TRUE(s.cbDefaults(0)->isChecked());
    EXPECT_EQ(stored(requireAuth), "Y");
    EXPECT_TRUE(prompter.said.isEmpty());
}

TEST_F(RegDetailsScreen, SwitchesAreReloadedWhenTheScreenIsShownAgain)
{
    frmGenRegDetails s;
    EXPECT_FALSE(s.cbDefaults(0)->isChecked());
    // The multi-user set-up (or the users screen) changes the switch behind the screen's back.
    cUser clerk;
    clerk.UserID = "clerk";
    ASSERT_TRUE(cTWK::Instance().Insert(clerk, RecordKind::User, false));
    frmGenSetupMultiUser setup;
    setup.cbRequireAuth()->click();
    ASSERT_TRUE(cTWK::Instance().SwitchOn("RequireAuth"));

    // The open screen still holds the value it loaded when built; activateScreen is the step that
    // reads the switch again. The count of 1 below confirms that the change made elsewhere left a
    // single row.
    s.activateScreen();
    EXPECT_TRUE(s.cbDefaults(0)->isChecked());
    EXPECT_EQ(stored("SELECT COUNT(*) FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'"), "1");
}

// Typing, pasting and importing spell a name alike, through the one ASCII spelling table.
TEST_F(RegDetailsScreen, AccentedLettersAreSpeltAlikeTypedPastedAndImported)
{
    // The name has 20 characters and its ASCII form 21, because the sharp s becomes two letters
    // while the other accented letters and the dash become one each.
    const QString name = QString::fromUtf8("José Müller – Straße");
    const QString ascii = "Jose Muller - Strasse";
    ASSERT_EQ(AsciiSpelling::Transliterate(name), ascii);

    frmGenRegDetails s;
    QLineEdit* typed = s.box("LastName");
    // Each character travels as the text of a key event with no key code of its own, so the box
    // has to work from the text. One event may leave two letters, as the sharp s does.
    for (QChar c : name)
        QTest::sendKeyEvent(QTest::Click, typed, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(typed->text(), ascii);

    QLineEdit* pasted = s.box("Address1");
    // Text already in the box shows that the paste is inserted at the cursor and does not replace
    // what was typed; the cursor ends after 3 + 21 = 24 characters.
    QTest::keyClicks(pasted, "12 ");
    QGuiApplication::clipboard()->setText(name);
    pasted->paste();
    EXPECT_EQ(pasted->text(), "12 " + ascii);
    EXPECT_EQ(pasted->cursorPosition(), pasted->text().size());
    // The entry panels' boxes paste through the same spelling.
    EXPECT_EQ(BoxTyping::Filtered("Registration", "LastName", name, -1), ascii);

    cValidator& v = cValidator::oValidator();
    const cValidator::ImportScope import(v);
    EXPECT_EQ(v.FormatField("Registration", "LastName", name), ascii);

    // The FIRE file spells the stored text the same way (upper case comes after, per field).
    EXPECT_EQ(FireValue::ToFileText(name), ascii.toLatin1());
    // The width of 21 just fits the ASCII spelling, which is one longer than the name itself, so
    // nothing is cut off or padded.
    EXPECT_EQ(FireValue::GetString(name, 21), ascii.toUpper().toLatin1());
}

} // namespace

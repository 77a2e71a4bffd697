/*
 * Exercises switching required logins on and off, and moving the program to another database: a
 * copied SQLite file or a PostgreSQL server. RequireLogins runs once per engine and compares what
 * the setup returns with the Defaults table. SharedFile works on the open database behind the
 * globals adbDB1 and sDBLoc. There CopyDatabase only writes a file, UseDatabase or
 * UseServerDatabase stores the choice and asks for a restart, and DBConnect then opens what was
 * stored. Answers are queued in the prompter before a call and its messages read afterwards.
 */
#include "data/MultiUserSetup.h"

#include "DataFixture.h"
#include "app/AppGlobals.h"
#include "app/cInifile.h"
#include "data/DBConnect.h"
#include "support/RunningDatabase.h"
#include "support/TestFiles.h"

#include <QFile>

namespace {

class RequireLogins : public DataTest
{
protected:
    // Reads the row straight from the table, so the test sees what was written and not only what
    // SetRequireAuth reports.
    QString Stored()
    {
        return Value(QStringLiteral("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'RequireAuth'"))
            .toString();
    }
};

TEST_P(RequireLogins, NeedAStoredUserAndTheRight)
{
    twk().CurrentUser = cUser::BuiltIn();
    MultiUserSetup setup(twk());
    // The result is the state now in force, not success or failure: false here because the box
    // stays off, and true below when an attempt to clear it is denied.
    EXPECT_FALSE(setup.SetRequireAuth(true));
    EXPECT_EQ(prompter_.texts(),
        QStringList({"You must first create at least 1 user in the database prior to checking this item."}));
    EXPECT_EQ(Count("Defaults"), 0);

    cUser clerk;
    clerk.UserID = "clerk";
    ASSERT_TRUE(twk().Insert(clerk, RecordKind::User, false));
    EXPECT_TRUE(setup.SetRequireAuth(true));
    EXPECT_EQ(Stored(), "Y");
    EXPECT_EQ(Value("SELECT \"Description\" FROM \"Defaults\"").toString(),
        "Require Users to Authenticate before using the System.");

    // A user without the right sees the stored state kept, whichever way the box was set.
    twk().CurrentUser = clerk;
    prompter_.said.clear();
    EXPECT_TRUE(setup.SetRequireAuth(false));
    EXPECT_EQ(prompter_.said,
        QStringList({"warning|Authorization Denied|You are not authorized to adjust default "
                     "values."}));
    EXPECT_EQ(Stored(), "Y");

    // Switching logins off never needs a user: it is the way out when none is left.
    twk().CurrentUser = cUser::BuiltIn();
    // With clerk gone no user is stored, the same condition that blocked switching on at the
    // start.
    ASSERT_TRUE(twk().Delete(clerk, RecordKind::User, false));
    EXPECT_FALSE(setup.SetRequireAuth(false));
    // Switching off keeps the row and writes "N" into it.
    EXPECT_EQ(Stored(), "N");
}

INSTANTIATE_TEST_SUITE_P(Engines, RequireLogins, TestEngines(), TestEngineName);

// The database file in use, in a fresh data folder, as the program has it while running.
class SharedFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(adbDB1);
        // A marker row: finding it after the reconnect proves that the opened file is the copy and
        // holds this database's content.
        ASSERT_TRUE(adbDB1->exec({"INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES ('Mark', 'here')", {}}));
    }
    QString file(const QString& name) const { return running.file(name); }

    // Declared first, so it is built before the prompter, status and desktop and destroyed after
    // them.
    RunningDatabase running;
    TestPrompter prompter;
    TestStatus status;
    TestDesktop desktop;
};

TEST_F(SharedFile, CopiedFileBecomesTheDatabaseOfTheNextStart)
{
    const QString shared = file("share/TWK2012.sqlite");
    ASSERT_TRUE(QDir().mkpath(file("share")));
    writeTestFile(shared, "someone else's file");

    // No to the replace question: the file there stays as it was.
    prompter.yesNoAnswers = {true, false};
    prompter.fileAnswers = {shared};
    // An empty result means nothing was copied.
    EXPECT_EQ(MultiUserSetup(cTWK::Instance()).CopyDatabase(), "");
    EXPECT_EQ(readTestFile(shared), "someone else's file");
    EXPECT_TRUE(adbDB1->isOpen());

    prompter.said.clear();
    prompter.yesNoAnswers = {true, true};
    prompter.fileAnswers = {shared};
    EXPECT_EQ(MultiUserSetup(cTWK::Instance()).CopyDatabase(), shared);
    // The message still names sDBLoc as the source, because copying does not switch the program to
    // the new file.
    EXPECT_EQ(prompter.texts().last(),
        "Database copied from '" + sDBLoc + "' to '" + shared
            + "' You MUST click 'OK' at the bottom of the 'Multi User Environment' "
              "screen to activate the database at the new location and instruct "
              "Tarnwickto utilize the new database as the default database.");
    EXPECT_EQ(status.disabled, 0);

    // OK: a missing or foreign file keeps the dialog open; the file in use just closes it.
    writeTestFile(file("notes.txt"), "not a database");
    EXPECT_FALSE(MultiUserSetup::UseDatabase(""));
    EXPECT_FALSE(MultiUserSetup::UseDatabase(file("missing.sqlite")));
    EXPECT_FALSE(MultiUserSetup::UseDatabase(file("notes.txt")));
    // The spaces around the path are ignored, so it is recognised as the file in use: accepted,
    // but with no restart and nothing stored.
    EXPECT_TRUE(MultiUserSetup::UseDatabase(" " + sDBLoc + " "));
    EXPECT_EQ(desktop.restarts, 0);
    EXPECT_EQ(StoredDBLocation(), "");

    prompter.said.clear();
    EXPECT_TRUE(MultiUserSetup::UseDatabase(shared));
    EXPECT_EQ(prompter.texts(), QStringList({"Tarnwick will now be restarted."}));
    EXPECT_EQ(desktop.restarts, 1);
    EXPECT_EQ(StoredDBLocation(), shared);
    EXPECT_EQ(MultiUserSetup::ShownLocation(), shared);

    // Plays the part of the next start: the stored location is opened and sDBLoc moves to it.
    ASSERT_TRUE(DBConnect());
    EXPECT_EQ(sDBLoc, shared);
    auto q = adbDB1->select({"SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'Mark'", {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), "here");
}

TEST_F(SharedFile, ServerDatabaseIsCheckedBeforeItIsChosen)
{
    // Nothing is expected to listen on port 1, so the trial connection fails before anything is
    // saved or restarted.
    EXPECT_FALSE(MultiUserSetup::UseServerDatabase("127.0.0.1:1", "tarnwick", "clerk", "pa55word"));
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].startsWith("error|DBConnect()|"));
    EXPECT_FALSE(prompter.said[0].contains("pa55word"));
    EXPECT_FALSE(QFileInfo::exists(file("twk.ini")));
    EXPECT_EQ(desktop.restarts, 0);

    const std::optional<PgSettings> server = TestDatabase::server();
    if (!server)
        GTEST_SKIP() << "TARNWICK_PG is not set";
    TestDatabase pg(DbEngine::PostgreSQL);
    // An unset port is 0 and becomes 5432, so host "db" gives "db:5432".
    const QString address = server->host + ":" + QString::number(server->port ? server->port : 5432);
    prompter.said.clear();
    ASSERT_TRUE(MultiUserSetup::UseServerDatabase(address, pg.location(), server->user, server->password));
    EXPECT_EQ(desktop.restarts, 1);
    // In Qt's permission flags 0x0077 covers group and others; owner read and write alone, 0x6600,
    // leaves 0 under this mask.
    EXPECT_EQ(QFile::permissions(file("twk.ini")) & 0x0077, 0) << "the file with the password is the user's alone";

    // Set by hand because twk.ini did not exist until UseServerDatabase wrote it during this test.
    bIniFound = true;
    ASSERT_TRUE(DBConnect());
    EXPECT_EQ(iDBType, 1);
    EXPECT_EQ(adbDB1->location(), pg.location());
    adbDB1.reset(); // before the server database is dropped
}

} // namespace

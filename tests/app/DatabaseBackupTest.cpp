/*
 * Runs DatabaseBackup against a real open database: Backup enciphers a copy of it into the chosen
 * file, and Restore deciphers such a file into a .sqlite file beside it. The fixture answers the
 * yes/no questions from a list in the order they are asked, so each test must fill that list to
 * suit the calls it makes. Backup asks once before it starts; Restore asks at its start, again
 * before replacing an existing file, and last whether to open the folder.
 */
#include "app/DatabaseBackup.h"

#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "app/DatabaseCopy.h"
#include "app/DbConnection.h"
#include "support/RunningDatabase.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kPassword = QStringLiteral("Backup pass 1");

// An open database in a fresh data folder, as the program has it while running.
class Backup : public ::testing::Test
{
protected:
    // The members are built before this runs, so the connection must already be open here. The
    // row's apostrophe shows later that text comes through a backup unchanged.
    void SetUp() override
    {
        ASSERT_TRUE(adbDB1);
        ASSERT_TRUE(adbDB1->exec({QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES (?, ?)"),
            {QStringLiteral("Note"), QStringLiteral("O'Brien's")}}));
    }
    QString file(const QString& name) const { return running.file(name); }

    // Declared first, so it is built before the other members and destroyed after them.
    RunningDatabase running;
    TestPrompter prompter;
    TestStatus status;
    TestDesktop desktop;
};

TEST_F(Backup, DecryptingTheBackupGivesTheDatabaseBack)
{
    prompter.yesNoAnswers = {true};
    ASSERT_TRUE(DatabaseBackup::Backup(file("Backups/b.enc"), kPassword, kPassword));
    EXPECT_EQ(prompter.texts().last(), "Backup and Encryption of database succeeded!");
    EXPECT_TRUE(QDir(DataFolder::workFolder()).isEmpty()) << "no clear copy stays behind";
    EXPECT_TRUE(adbDB1->isOpen());
    EXPECT_EQ(status.disabled, 0);

    // The files are compared byte by byte, so nothing may write to the database between the backup
    // and this copy.
    ASSERT_TRUE(DatabaseCopy::CopyTo(*adbDB1, file("reference.sqlite")));
    prompter.said.clear();
    // One yes starts the restore, the other opens the folder.
    prompter.yesNoAnswers = {true, true};
    ASSERT_TRUE(DatabaseBackup::Restore(file("Backups/b.enc"), kPassword, kPassword));
    EXPECT_EQ(readTestFile(file("Backups/b.sqlite")), readTestFile(file("reference.sqlite")));
    EXPECT_EQ(desktop.opened, QStringList({file("Backups")}));
    EXPECT_EQ(prompter.said.last(),
        "yesno|Open Folder|Would you like me to open the folder that contains your decrypted file?");

    // Opened as a database too, to read back the row that SetUp stored.
    auto restored = DbConnection::openSQLite(file("Backups/b.sqlite"));
    ASSERT_TRUE(restored);
    auto q = restored->select({QStringLiteral("SELECT \"DValue\" FROM \"Defaults\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), "O'Brien's");
}

// Backups, deciphered backups and database copies hold every customer's data: readable by their
// owner only, whatever the umask or the database file's own permissions.
TEST_F(Backup, EveryCopyIsReadableByItsOwnerOnly)
{
    // Under 022 a new file would normally be readable by group and others, so the narrow
    // permissions have to come from the code that writes the copies.
    const mode_t previous = umask(022);
    // The source is made readable by all, so a copy that merely took over its permissions would
    // fail here.
    QFile::setPermissions(
        adbDB1->location(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    prompter.yesNoAnswers = {true, true, false};
    ASSERT_TRUE(DatabaseBackup::Backup(file("Backups/b.enc"), kPassword, kPassword));
    ASSERT_TRUE(DatabaseBackup::Restore(file("Backups/b.enc"), kPassword, kPassword));
    ASSERT_TRUE(DatabaseCopy::CopyTo(*adbDB1, file("copy.sqlite")));
    umask(previous);
    // In Qt's permission flags 0x0070 is the group and 0x0007 everyone else; an owner-only file
    // leaves nothing under the mask.
    for (const char* name : {"Backups/b.enc", "Backups/b.sqlite", "copy.sqlite"})
        EXPECT_EQ(QFileInfo(file(QString::fromLatin1(name))).permissions() & 0x0077, 0) << name;
}

TEST_F(Backup, AWrongPasswordDecryptsNothing)
{
    prompter.yesNoAnswers = {true};
    ASSERT_TRUE(DatabaseBackup::Backup(file("b.enc"), kPassword, kPassword));
    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    // Differs from the right password only in the case of its first letter. Both entries agree, so
    // the confirmation check passes and the failure comes from the decryption itself.
    EXPECT_FALSE(DatabaseBackup::Restore(file("b.enc"), "backup pass 1", "backup pass 1"));
    // One message, which says why, without the cipher's error number.
    EXPECT_EQ(prompter.said.mid(1),
        QStringList({"info||Failed to decrypt database file. Please try again.\r\n\r\nThe password is wrong, or the "
                     "file was damaged or altered. Check the password and try again."}));
    EXPECT_FALSE(QFileInfo::exists(file("b.sqlite")));
    EXPECT_EQ(status.texts.last(), "");
}

TEST_F(Backup, ChecksComeBeforeAnyWork)
{
    const QString db = sDBLoc;
    writeTestFile(file("old.enc"), "x");
    // An empty password beside the confirmation "a" would also fail to match, so the message
    // expected there fixes the order: blanks are checked before the two are compared.
    struct Case
    {
        bool backup;
        QString path, password, confirm, message;
    } cases[] = {
        {true, "", "a", "a", "You must specify a backup location!"},
        {true, file("x.enc"), "", "a", "You must specify a password!"},
        {true, file("x.enc"), "a", "", "You must confirm your password!"},
        {true, file("x.enc"), "a", "A", "Your password and confirmation password must match. Please try again."},
        {true, db, "a", "a", "The backup cannot be written over the database in use. Please choose another file name."},
        {false, file("old.enc"), "", "a", "You must specify a password"},
        {false, file("old.enc"), "a", "", "You must confirm your password."},
        {false, file("old.enc"), "a", "A", "Your password and confirmation password must match. Please try again."},
        {false, file("missing.enc"), "a", "a", "You must specify a valid encrypted database file. Please try again."},
    };
    for (const Case& c : cases) {
        prompter.said.clear();
        // Yeses are ready although none should be used: a check placed after the question would
        // show up as a second text.
        prompter.yesNoAnswers = {true, true};
        const bool done = c.backup ? DatabaseBackup::Backup(c.path, c.password, c.confirm)
                                   : DatabaseBackup::Restore(c.path, c.password, c.confirm);
        EXPECT_FALSE(done);
        EXPECT_EQ(prompter.texts(), QStringList({c.message})) << c.message.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(file("x.enc")));
    EXPECT_FALSE(QFileInfo::exists(file("old.sqlite")));

    // No to the warning: nothing written, the database still open.
    prompter.said.clear();
    prompter.yesNoAnswers = {false};
    EXPECT_FALSE(DatabaseBackup::Backup(file("x.enc"), "a", "a"));
    EXPECT_TRUE(prompter.texts().first().startsWith("WARNING PLEASE ENSURE ALL USERS ARE LOGGED OUT OF TARNWICK"));
    EXPECT_FALSE(QFileInfo::exists(file("x.enc")));
    EXPECT_TRUE(adbDB1->isOpen());
}

TEST_F(Backup, ABackupThatCannotCopySaysFatalErrorAndWritesNothing)
{
    // Where the clear copy would go there is a file, not a folder.
    ASSERT_TRUE(QDir(file("Tmp")).removeRecursively());
    // The work folder is removed first, since a file cannot take its name while it exists.
    writeTestFile(file("Tmp"), "not a folder");
    prompter.yesNoAnswers = {true};
    EXPECT_FALSE(DatabaseBackup::Backup(file("b.enc"), kPassword, kPassword));
    // The opening question and the error, nothing else.
    ASSERT_EQ(prompter.said.size(), 2);
    EXPECT_TRUE(prompter.said.last().startsWith("error||Fatal Error during backup process."))
        << prompter.said.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file("b.enc")));
    EXPECT_EQ(status.disabled, 0);
}

TEST_F(Backup, RestoreLeavesTheOpenDatabaseAloneAndAsksBeforeReplacing)
{
    prompter.yesNoAnswers = {true};
    ASSERT_TRUE(DatabaseBackup::Backup(file("b.enc"), kPassword, kPassword));

    // A backup beside the database in use would decrypt over it.
    ASSERT_TRUE(QFile::copy(file("b.enc"), file("DBFile/TWK2012.enc")));
    const QByteArray before = readTestFile(sDBLoc);
    prompter.said.clear();
    // More yeses than needed: no answer may talk Restore into replacing the open database.
    prompter.yesNoAnswers = {true, true, true};
    EXPECT_FALSE(DatabaseBackup::Restore(file("DBFile/TWK2012.enc"), kPassword, kPassword));
    EXPECT_TRUE(prompter.texts().last().startsWith("The decrypted file would replace the database in use"));
    EXPECT_EQ(readTestFile(sDBLoc), before);

    // Another existing file is replaced only after a yes.
    writeTestFile(file("b.sqlite"), "keep me");
    prompter.said.clear();
    // Yes to starting, no to replacing.
    prompter.yesNoAnswers = {true, false};
    EXPECT_FALSE(DatabaseBackup::Restore(file("b.enc"), kPassword, kPassword));
    EXPECT_EQ(
        prompter.said.last(), "yesno||A file already exists at '" + file("b.sqlite") + "'. Do you wish to replace it?");
    EXPECT_EQ(readTestFile(file("b.sqlite")), "keep me");

    // Start, replace, and leave the folder closed, which is why the desktop has opened nothing by
    // the end.
    prompter.yesNoAnswers = {true, true, false};
    EXPECT_TRUE(DatabaseBackup::Restore(file("b.enc"), kPassword, kPassword));
    // Every SQLite database file begins with these words, so "keep me" has really been replaced.
    EXPECT_TRUE(readTestFile(file("b.sqlite")).startsWith("SQLite format 3"));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST(BackupNames, ProposedNameAndRestoreTarget)
{
    // "TWK2012" is followed by the date and time, 20121130154500, so the year appears twice in a
    // row.
    EXPECT_EQ(DatabaseBackup::ProposedBackupName(QDateTime(QDate(2012, 11, 30), QTime(15, 45, 0))),
        "TWK201220121130154500.enc");
    // Only the final .enc gives way, so x.tar.enc keeps its .tar. A name without an extension
    // gains .sqlite, and the dot in the folder b.d is not mistaken for one.
    const std::pair<QString, QString> cases[] = {
        {"/b/TWK201220121130154500.enc", "/b/TWK201220121130154500.sqlite"},
        {"/b/x.tar.enc", "/b/x.tar.sqlite"},
        {"/b.d/backup", "/b.d/backup.sqlite"},
    };
    for (const auto& [backup, target] : cases)
        EXPECT_EQ(DatabaseBackup::RestoreTarget(backup), target);
}

} // namespace

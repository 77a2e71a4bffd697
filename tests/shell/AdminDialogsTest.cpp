/*
 * Works three database dialogs as a user would, by typing, clicking and calling their handlers,
 * and checks what they say, what their fields hold and whether they stay open. The prompter
 * answers in place of message boxes and file choosers: answers are queued before the step that
 * asks, and what was said is read afterwards. The multi-user dialog depends on the globals iDBType
 * and sDBLoc and on the shared cTWK instance, so its test sets them first and resets them at the
 * end.
 */
#include "app/AppGlobals.h"
#include "app/CipherFile.h"
#include "data/cTWK.h"
#include "shell/frmGenBackupPasswd.h"
#include "shell/frmGenDecryptDB.h"
#include "shell/frmGenSetupMultiUser.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(AdminDialogs, PasswordsAreTrimmedMaskedAndNotKept)
{
    TestPrompter prompter;
    frmGenBackupPasswd backup;
    EXPECT_EQ(backup.windowTitle(), "Backup Tarnwick Database");
    EXPECT_EQ(backup.txtPass1()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(backup.txtDBLoc()->isReadOnly());
    EXPECT_TRUE(backup.findChild<QPushButton*>("cmdOK")->isDefault());

    prompter.fileAnswers = {"/backups/TWK2012.enc"};
    backup.selectFile_Click();
    EXPECT_EQ(backup.txtDBLoc()->text(), "/backups/TWK2012.enc");

    backup.show();
    QTest::keyClicks(backup.txtPass1(), "  Secret ");
    QTest::keyClicks(backup.txtPass2(), "secret");
    // By now the box holds "Secret" without its spaces, and "secret" is still refused, so the
    // comparison heeds case.
    backup.cmdOK_Click();
    EXPECT_EQ(prompter.texts().last(), "Your password and confirmation password must match. Please try again.");
    EXPECT_EQ(backup.txtPass1()->text(), "Secret");
    EXPECT_TRUE(backup.isVisible()) << "a failed check leaves the dialog open";

    // The dialog object lives on after Cancel, so passwords left in the boxes would show at the
    // next opening.
    backup.cmdCancel_Click();
    EXPECT_FALSE(backup.isVisible());
    EXPECT_EQ(backup.txtPass1()->text(), "");
    EXPECT_EQ(backup.txtPass2()->text(), "");
    EXPECT_EQ(backup.txtDBLoc()->text(), "/backups/TWK2012.enc") << "the file stays for the next opening";

    frmGenDecryptDB restore;
    EXPECT_EQ(restore.windowTitle(), "Decrypt Tarnwick Database");
    // Equal passwords get past the matching check, so the message can only come from the empty
    // file box.
    restore.txtPass1()->setText("a");
    restore.txtPass2()->setText("a");
    restore.cmdOK_Click();
    EXPECT_EQ(prompter.texts().last(), "You must specify a valid encrypted database file. Please try again.");
}

// A wrong backup password is told once, with the reason and without the cipher's number; the
// dialog stays open for another try and nothing is written.
TEST(AdminDialogs, AWrongBackupPasswordIsOneMessage)
{
    TestPrompter prompter;
    TestStatus status;
    QTemporaryDir dir;
    writeTestFile(dir.filePath("TWK2012.sqlite"), "SQLite format 3");
    // Differs from the password typed below only in the capital R.
    CipherFile::encrypt(dir.filePath("TWK2012.sqlite"), dir.filePath("b.enc"), "Right pass", CipherFile::Kind::File);
    frmGenDecryptDB restore;
    prompter.fileAnswers = {dir.filePath("b.enc")};
    restore.selectFile_Click();
    restore.show();
    QTest::keyClicks(restore.txtPass1(), "right pass");
    QTest::keyClicks(restore.txtPass2(), "right pass");
    // Drops what was said so far, so that entry 0 is the question and entry 1 the failure.
    prompter.said.clear();
    // Without a yes the decryption would not be tried and the wrong password never noticed.
    prompter.yesNoAnswers = {true};
    restore.cmdOK_Click();
    ASSERT_EQ(prompter.said.size(), 2) << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(prompter.said[0].startsWith("yesno||You are about to decrypt the database file"));
    EXPECT_EQ(prompter.said[1],
        "info||Failed to decrypt database file. Please try again.\r\n\r\nThe password is wrong, or the file was "
        "damaged or altered. Check the password and try again.");
    EXPECT_TRUE(restore.isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b.sqlite")));
    EXPECT_EQ(status.disabled, 0);
}

TEST(AdminDialogs, MultiUserSetupOffersWhatFitsTheDatabase)
{
    TestPrompter prompter;
    TestDatabase tdb(DbEngine::SQLite);
    cTWK::Instance().SetConnection(tdb.connection());
    cTWK::Instance().CurrentUser = cUser::BuiltIn();
    TempDataFolder folder; // DBLocation unset
    // The same location as the open connection, which makes this the file in use when OK is
    // pressed.
    sDBLoc = tdb.location();

    frmGenSetupMultiUser setup;
    EXPECT_FALSE(setup.cbRequireAuth()->isChecked());
    setup.show();
    EXPECT_FALSE(setup.fmeCPDB()->isHidden());
    EXPECT_EQ(setup.txtDBLoc()->text(), tdb.location());
    EXPECT_EQ(setup.txtServerPassword()->echoMode(), QLineEdit::Password);

    // Logins cannot be required before there is a user.
    setup.cbRequireAuth()->click();
    EXPECT_FALSE(setup.cbRequireAuth()->isChecked());
    EXPECT_EQ(prompter.texts(),
        QStringList({"You must first create at least 1 user in the database prior to checking this item."}));

    // OK on the file in use just closes.
    setup.cmdOK_Click();
    EXPECT_FALSE(setup.isVisible());

    // Changed while the dialog object exists: the groups must be chosen again at each show, not
    // just on construction.
    iDBType = 1;
    setup.show();
    EXPECT_TRUE(setup.fmeCPDB()->isHidden());
    EXPECT_TRUE(setup.fmeIDSDB()->isHidden());
    EXPECT_TRUE(setup.fmeServer()->isHidden());
    setup.cmdOK_Click();
    EXPECT_FALSE(setup.isVisible());

    // These globals outlive the test, and cTWK must let go of the connection before tdb is
    // destroyed.
    iDBType = 0;
    sDBLoc.clear();
    cTWK::Release();
}

} // namespace

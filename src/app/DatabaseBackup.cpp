/*
 * Turns the open SQLite database into a password-encrypted file and back again. Both directions
 * settle their checks and questions before the work starts, and return false at the first one that
 * fails or is declined. A backup passes through a clear snapshot: DatabaseCopy writes it from the
 * connection in adbDB1, CipherFile encrypts it into the target, and it is removed on success and
 * failure alike. A restore decrypts straight into a path derived from the backup's name, which is
 * compared with the database in use before anything is written.
 */
#include "app/DatabaseBackup.h"

#include "app/AppGlobals.h"
#include "app/CipherError.h"
#include "app/CipherFile.h"
#include "app/DataFolder.h"
#include "app/DatabaseCopy.h"
#include "app/DbConnection.h"
#include "app/Desktop.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <exception>

namespace {

const QString kMismatch = QStringLiteral("Your password and confirmation password must match. Please try again.");

// Returns false so that a check can show its message and leave its caller in one statement.
bool refuse(const QString& text)
{
    Prompter::current().info(QString(), text);
    return false;
}

const QString kBackupFatal = QStringLiteral("Fatal Error during backup process.");
const QString kRestoreFatal = QStringLiteral("Fatal Error during the decryption process.");

// A run that broke off for a reason the user did not cause: the fixed text, then the reason.
bool fatal(const QString& text, const QString& reason)
{
    Prompter::current().error(QString(), reason.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + reason);
    return false;
}

// A file cipher step that failed is told once: the step's own text, then why in the user's terms
// (a wrong password is the usual reason), without the cipher's error number.
bool cipherFailed(const QString& text, const CipherError& e)
{
    return refuse(text + QStringLiteral("\r\n\r\n") + e.description()
        + (e.code() == CipherError::WrongKeyOrDamaged ? QStringLiteral(" Check the password and try again.")
                                                      : QString()));
}

} // namespace

// MM is the month and mm the minutes, on a 24-hour clock: 5 March 2024, 14:07:09 gives
// 20240305140709. With the widest unit first, names of one program year sort by time.
QString DatabaseBackup::ProposedBackupName(const QDateTime& at)
{
    return QStringLiteral("TWK") + sProgramYear + at.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral(".enc");
}

QString DatabaseBackup::BackupFolder()
{
    // No separator is added here, so sDataFolder has to end with one.
    const QString folder = sDataFolder + QStringLiteral("Backups");
    DataFolder::makeOwnerOnly(folder);
    return folder;
}

QString DatabaseBackup::RestoreTarget(const QString& backupPath)
{
    const QFileInfo info(backupPath);
    const QString name = info.fileName();
    // Only the file name is searched, so a dot in a folder's name does not count. For "data.enc"
    // the dot is at 4, left(5) keeps "data." and the result is "data.sqlite"; "data" without a dot
    // gets one and ends up the same.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name + QLatin1Char('.') : name.left(dot + 1);
    return info.dir().filePath(base + QStringLiteral("sqlite"));
}

bool DatabaseBackup::Backup(const QString& sTarget, const QString& sPassword, const QString& sConfirm)
{
    if (sTarget.isEmpty())
        return refuse(QStringLiteral("You must specify a backup location!"));
    if (sPassword.isEmpty())
        return refuse(QStringLiteral("You must specify a password!"));
    if (sConfirm.isEmpty())
        return refuse(QStringLiteral("You must confirm your password!"));
    if (sPassword != sConfirm)
        return refuse(kMismatch);
    // This has to precede the next check, which dereferences adbDB1. A missing connection gets the
    // same answer as a server database.
    if (!adbDB1 || adbDB1->engine() != DbEngine::SQLite)
        return refuse(QStringLiteral("Only the database file can be backed up here. The server database is backed "
                                     "up on the server."));
    if (DatabaseCopy::SameFile(sTarget, adbDB1->location()))
        return refuse(QStringLiteral("The backup cannot be written over the database in use. Please choose another "
                                     "file name."));
    if (!Prompter::current().yesNo(QString(),
            QStringLiteral("WARNING PLEASE ENSURE ALL USERS ARE LOGGED OUT ")
                + QStringLiteral("OF TARNWICK before proceeding. Failure ")
                + QStringLiteral("to do so can lead to unexpected results. ")
                + QStringLiteral("\r\nDo you wish to continue?")))
        return false;
    // Called for its effect, not its result: the target may lie in the proposed folder, which must
    // exist before the encrypted file is written. A folder chosen elsewhere is not created.
    BackupFolder();

    BusyGuard busy(QStringLiteral("Copying database..."));
    // The clear copy lives only in the private Tmp folder, and only until it is encrypted.
    const QString work = DataFolder::workFolder();
    // With an empty folder the template below would become a relative path, and the clear copy
    // would land in the current directory.
    if (work.isEmpty())
        return fatal(kBackupFatal, DataFolder::NoWorkFolder());
    // Declared outside the try block so that the handlers can still remove it.
    QTemporaryFile snapshot(work + QStringLiteral("TWKBackup.XXXXXX"));
    try {
        DbError e;
        // Opening is what creates the file and settles its unique name. Only the name is used from
        // here on, because CopyTo renames its own finished file over this one.
        if (!snapshot.open())
            return fatal(kBackupFatal, snapshot.errorString());
        snapshot.close();
        if (!DatabaseCopy::CopyTo(*adbDB1, snapshot.fileName(), &e)) {
            snapshot.remove();
            return fatal(kBackupFatal, e.message());
        }
        StatusReporter::current().SetStatusText(QStringLiteral("Encrypting database..."));
        // Restore converts the password to UTF-8 as well; both sides must keep the same encoding,
        // or a password with non-ASCII characters would no longer open its backup.
        CipherFile::encrypt(snapshot.fileName(), sTarget, sPassword.toUtf8(), CipherFile::Kind::File);
    } catch (const CipherError& e) {
        // Removed before the message is shown, so the clear copy does not stay on disk while the
        // user reads it.
        snapshot.remove();
        return cipherFailed(QStringLiteral("Unable to encrypt database file, please try again."), e);
    } catch (const std::exception& x) {
        snapshot.remove();
        return fatal(kBackupFatal, QString::fromLocal8Bit(x.what()));
    }
    snapshot.remove();
    Prompter::current().info(QString(), QStringLiteral("Backup and Encryption of database succeeded!"));
    return true;
}

bool DatabaseBackup::Restore(const QString& sSource, const QString& sPassword, const QString& sConfirm)
{
    if (sPassword.isEmpty())
        return refuse(QStringLiteral("You must specify a password"));
    if (sConfirm.isEmpty())
        return refuse(QStringLiteral("You must confirm your password."));
    if (sPassword != sConfirm)
        return refuse(kMismatch);
    // This tests only that a file is there. Whether it is a backup, and whether the password fits,
    // shows when it is decrypted.
    if (sSource.trimmed().isEmpty() || !QFileInfo(sSource).isFile())
        return refuse(QStringLiteral("You must specify a valid encrypted database file. Please try again."));
    if (!Prompter::current().yesNo(QString(),
            QStringLiteral("You are about to decrypt the database file \r\n'") + sSource
                + QStringLiteral("'. \r\nDo you wish to continue?")))
        return false;

    const QString target = RestoreTarget(sSource);
    // Both locations are compared because adbDB1 may be null; a blank sDBLoc matches nothing. The
    // test comes before the question about replacing, so the user's consent cannot override it.
    if (DatabaseCopy::SameFile(target, sDBLoc) || (adbDB1 && DatabaseCopy::SameFile(target, adbDB1->location())))
        return refuse(QStringLiteral("The decrypted file would replace the database in use ('") + target
            + QStringLiteral("'). Please move the backup file to another folder and try again."));
    if (QFileInfo::exists(target)
        && !Prompter::current().yesNo(QString(),
            QStringLiteral("A file already exists at '") + target + QStringLiteral("'. Do you wish to replace it?")))
        return false;

    StatusReporter& status = StatusReporter::current();
    status.SetStatusText(QStringLiteral("Decrypting database..."));
    // Each way out below must enable the form again, and does so before its message, or the main
    // window would stay disabled.
    status.EnableMainForm(false);
    try {
        CipherFile::decrypt(sSource, target, sPassword.toUtf8());
    } catch (const CipherError& e) {
        status.EnableMainForm(true);
        status.SetStatusText(QString());
        return cipherFailed(QStringLiteral("Failed to decrypt database file. Please try again."), e);
    } catch (const std::exception& x) {
        status.EnableMainForm(true);
        status.SetStatusText(QString());
        return fatal(kRestoreFatal, QString::fromLocal8Bit(x.what()));
    }
    status.EnableMainForm(true);
    status.SetStatusText(QStringLiteral("Decryption complete..."));
    // The file is already written, so the answer does not change the result.
    if (Prompter::current().yesNo(QStringLiteral("Open Folder"),
            QStringLiteral("Would you like me to open the folder that contains your decrypted "
                           "file?")))
        Desktop::current().openFile(QFileInfo(target).absolutePath());
    status.SetStatusText(QString());
    return true;
}

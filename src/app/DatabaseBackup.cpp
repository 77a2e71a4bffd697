#include "app/DatabaseBackup.h"

#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/DataFolder.h"
#include "app/DatabaseCopy.h"
#include "app/DbConnection.h"
#include "app/Desktop.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString kMismatch = QStringLiteral("Your password and confirmation password must match. Please try again.");

bool refuse(const QString& text)
{
    Prompter::current().info(QString(), text);
    return false;
}

} // namespace

QString DatabaseBackup::ProposedBackupName(const QDateTime& at)
{
    return QStringLiteral("TWK") + sProgramYear + at.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral(".enc");
}

QString DatabaseBackup::BackupFolder()
{
    const QString folder = sDataFolder + QStringLiteral("Backups");
    DataFolder::makeOwnerOnly(folder);
    return folder;
}

QString DatabaseBackup::RestoreTarget(const QString& backupPath)
{
    const QFileInfo info(backupPath);
    const QString name = info.fileName();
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
    BackupFolder();

    BusyGuard busy(QStringLiteral("Copying database..."));
    // The clear copy lives only in the private Tmp folder, and only until it is encrypted.
    DataFolder::makeOwnerOnly(sDataFolder + QStringLiteral("Tmp"));
    QTemporaryFile snapshot(sDataFolder + QStringLiteral("Tmp/TWKBackup.XXXXXX"));
    DbError e;
    bool done = snapshot.open();
    if (done) {
        snapshot.close();
        done = DatabaseCopy::CopyTo(*adbDB1, snapshot.fileName(), &e);
        if (!done)
            Prompter::current().error(QStringLiteral("Backup"), e.message());
    }
    done = done && EncryptFile(snapshot.fileName(), sTarget, sPassword);
    snapshot.remove();
    if (!done)
        return refuse(QStringLiteral("Unable to encrypt database file, please try again."));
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
    if (sSource.trimmed().isEmpty() || !QFileInfo(sSource).isFile())
        return refuse(QStringLiteral("You must specify a valid encrypted database file. Please try again."));
    if (!Prompter::current().yesNo(QString(),
            QStringLiteral("You are about to decrypt the database file \r\n'") + sSource
                + QStringLiteral("'. \r\nDo you wish to continue?")))
        return false;

    const QString target = RestoreTarget(sSource);
    if (DatabaseCopy::SameFile(target, sDBLoc) || (adbDB1 && DatabaseCopy::SameFile(target, adbDB1->location())))
        return refuse(QStringLiteral("The decrypted file would replace the database in use ('") + target
            + QStringLiteral("'). Please move the backup file to another folder and try again."));
    if (QFileInfo::exists(target)
        && !Prompter::current().yesNo(QString(),
            QStringLiteral("A file already exists at '") + target + QStringLiteral("'. Do you wish to replace it?")))
        return false;

    StatusReporter& status = StatusReporter::current();
    status.SetStatusText(QStringLiteral("Decrypting database..."));
    status.EnableMainForm(false);
    const bool done = DecryptFile(sSource, target, sPassword);
    status.EnableMainForm(true);
    if (!done) {
        status.SetStatusText(QString());
        return refuse(QStringLiteral("Failed to decrypt database file. Please try again."));
    }
    status.SetStatusText(QStringLiteral("Decryption complete..."));
    if (Prompter::current().yesNo(QStringLiteral("Open Folder"),
            QStringLiteral("Would you like me to open the folder that contains your decrypted "
                           "file?")))
        Desktop::current().openFile(QFileInfo(target).absolutePath());
    status.SetStatusText(QString());
    return true;
}

#include "shell/frmGenBackupPasswd.h"

#include "app/Clock.h"
#include "app/DatabaseBackup.h"
#include "app/Prompter.h"

#include <QDir>

frmGenBackupPasswd::frmGenBackupPasswd(QWidget* parent)
    : PasswordFileDialog(
        {QStringLiteral("Backup Tarnwick Database"), QStringLiteral("1 - Enter Database Backup Password"),
            QStringLiteral("2 - Identify Backup Location"), QStringLiteral("File Name:"), QStringLiteral("txtDBLoc"),
            QStringLiteral("cmdSeFile"),
            QStringLiteral("Tarnwick encrypts a copy of your database with the password you choose "
                           "when it makes a backup. Enter the password, confirm it, choose where the "
                           "backup goes and click OK. Keep the password safe: the backup cannot be "
                           "opened without it. Frequent backups are recommended.")},
        parent)
{
    setObjectName(QStringLiteral("frmGenBackupPasswd"));
}

QString frmGenBackupPasswd::chooseFile()
{
    const QString proposed
        = QDir(DatabaseBackup::BackupFolder()).filePath(DatabaseBackup::ProposedBackupName(Clock::current().now()));
    return Prompter::current().saveFileName(QString(), proposed, QStringLiteral("ENC Files (*.enc)"));
}

bool frmGenBackupPasswd::run(const QString& file, const QString& password, const QString& confirm)
{
    return DatabaseBackup::Backup(file, password, confirm);
}

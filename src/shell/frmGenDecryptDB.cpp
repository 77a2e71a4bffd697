#include "shell/frmGenDecryptDB.h"

#include "app/DatabaseBackup.h"
#include "app/Prompter.h"

frmGenDecryptDB::frmGenDecryptDB(QWidget* parent)
    : PasswordFileDialog(
        {QStringLiteral("Decrypt Tarnwick Database"), QStringLiteral("Enter Database Backup Password"), QString(),
            QStringLiteral("DB File:"), QStringLiteral("txtDBFile"), QStringLiteral("cmdSetLoc"),
            QStringLiteral("A database encrypted for backup or archive must be decrypted here before "
                           "Tarnwick can use it. The time this takes depends on the size of the "
                           "database. The decrypted file is stored in the same folder as the "
                           "encrypted one; the database in use is never replaced.")},
        parent)
{
    setObjectName(QStringLiteral("frmGenDecryptDB"));
}

QString frmGenDecryptDB::chooseFile()
{
    return Prompter::current().openFileName(
        QString(), DatabaseBackup::BackupFolder(), QStringLiteral("ENC Files (*.enc)"));
}

bool frmGenDecryptDB::run(const QString& file, const QString& password, const QString& confirm)
{
    return DatabaseBackup::Restore(file, password, confirm);
}

#pragma once

#include <QDateTime>
#include <QString>

// Password-protected backups of the database file and their restore. A backup is a consistent
// copy of the open database (DatabaseCopy) in the program's encrypted file format (CipherFile, as
// EncryptFile writes it); the restore decrypts a backup into a database file beside it and never
// touches the database in use. Putting a restored file to use is the multi-user set-up's business
// (it can point the program at any file; the README tells how).
//
// Both operations take what the user typed (already trimmed by the dialog), check it, ask their
// questions and report through the prompter, one message for each failure (a wrong password
// included), and show their progress in the status bar.
class DatabaseBackup
{
public:
    // "TWK" + program year + "YYYYMMDDHHNNSS" + ".enc".
    static QString ProposedBackupName(const QDateTime& at);
    // The folder proposed for backups: the data folder's "Backups", made when missing.
    static QString BackupFolder();
    // The backup's path up to and including its last "." (in the file name), then "sqlite".
    static QString RestoreTarget(const QString& backupPath);

    // Encrypts a copy of the open database (adbDB1) into sTarget with the password. True when the
    // backup was written; false after a message when a check fails, the user says no, or the
    // encryption fails (the database stays open throughout).
    static bool Backup(const QString& sTarget, const QString& sPassword, const QString& sConfirm);

    // Decrypts the backup sSource into RestoreTarget(sSource). An existing file there is replaced
    // only when the user agrees, and never when it is the database in use. True when decrypted.
    static bool Restore(const QString& sSource, const QString& sPassword, const QString& sConfirm);
};

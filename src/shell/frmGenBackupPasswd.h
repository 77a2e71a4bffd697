#pragma once

#include "shell/PasswordFileDialog.h"

// Backup Tarnwick Database: an encrypted copy of the database under a password the user chooses.
class frmGenBackupPasswd : public PasswordFileDialog
{
    Q_OBJECT

public:
    explicit frmGenBackupPasswd(QWidget* parent = nullptr);
    QLineEdit* txtDBLoc() const { return fileBox(); }

protected:
    QString chooseFile() override;
    bool run(const QString& file, const QString& password, const QString& confirm) override;
};

#pragma once

#include "shell/PasswordFileDialog.h"

// Decrypt Tarnwick Database: turns a backup back into a database file beside it.
class frmGenDecryptDB : public PasswordFileDialog
{
    Q_OBJECT

public:
    explicit frmGenDecryptDB(QWidget* parent = nullptr);
    QLineEdit* txtDBFile() const { return fileBox(); }

protected:
    QString chooseFile() override;
    bool run(const QString& file, const QString& password, const QString& confirm) override;
};

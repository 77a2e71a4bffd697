#pragma once

#include "data/EncryptPasswordGate.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Enter Encryption Password": the password recipients are enciphered with, asked at start-up
// while recipient encryption is on. OK with the right password accepts; Cancel or closing it
// rejects, and start-up then ends the program. A wrong answer is said, and the box keeps it.
class frmGenEncryptPasswd : public QDialog
{
    Q_OBJECT

public:
    explicit frmGenEncryptPasswd(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }
    bool passed() const { return bPassed_; }

    QLineEdit* txtPass1() const { return txtPass1_; }
    QPlainTextEdit* txtHelp() const { return txtHelp_; }
    QPushButton* cmdOK() const { return cmdOK_; }

private:
    EncryptPasswordGate gate_;
    bool bPassed_ = false;
    QLineEdit* txtPass1_;
    QPlainTextEdit* txtHelp_;
    QPushButton* cmdOK_;
};

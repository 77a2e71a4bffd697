#pragma once

#include "data/LoginGate.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Please Login": the user ID and the password, checked against the stored verifier. Login passes
// and the dialog is accepted; Cancel or closing it rejects, and start-up then ends the program.
// A wrong answer is said, and the boxes keep their text for the next try.
class frmLoginUser : public QDialog
{
    Q_OBJECT

public:
    explicit frmLoginUser(QWidget* parent = nullptr);

    void cmdLogin_Click();
    void cmdCancel_Click() { reject(); }
    bool passed() const { return bPassed_; }

    QLineEdit* txtUserID() const { return txtUserID_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* cmdLogin() const { return cmdLogin_; }

private:
    LoginGate gate_;
    bool bPassed_ = false;
    QLineEdit* txtUserID_;
    QLineEdit* txtPassword_;
    QPushButton* cmdLogin_;
};

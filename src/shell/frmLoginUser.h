#pragma once

#include "data/LoginGate.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Please Login": the user ID and the password, checked against the stored verifier. Login passes
// and the dialog is accepted; Cancel or closing it rejects, and start-up then ends the program.
// After a wrong answer the Login button rests for the gate's pause, and a line under the boxes says so.
class frmLoginUser : public QDialog
{
    Q_OBJECT

public:
    explicit frmLoginUser(QWidget* parent = nullptr, RetryPause::Milliseconds pause = RetryPause::kDefaultBase);

    void cmdLogin_Click();
    void cmdCancel_Click() { reject(); }
    bool passed() const { return bPassed_; }

    QLineEdit* txtUserID() const { return txtUserID_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* cmdLogin() const { return cmdLogin_; }
    // Why Login waits after a wrong password; empty otherwise.
    QLabel* lblWait() const { return lblWait_; }

private:
    LoginGate gate_;
    bool bPassed_ = false;
    QLineEdit* txtUserID_;
    QLineEdit* txtPassword_;
    QPushButton* cmdLogin_;
    QLabel* lblWait_;
};

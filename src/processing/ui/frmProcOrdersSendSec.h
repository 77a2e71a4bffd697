#pragma once

#include <QDialog>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Send Secure File: up to six local files go to an order's customer as one password-encrypted
// package. A window of its own, shown modeless; Cancel and a finished send only hide it, so what
// the opener set stays until the next opening.
class frmProcOrdersSendSec : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kFiles = 6;

    explicit frmProcOrdersSendSec(QWidget* parent = nullptr);

    // Set by the opener before showing the dialog; put into the boxes when the dialog is shown and
    // when the operator comes back to it from another window of the program.
    QString OrderID;
    QString EmailAddr;
    QString Password;
    QString FileLoc;

    // Fills the boxes from the members (the Name and Msg boxes keep their text).
    void Refill();
    void cmdSeFile_Click(int index);
    // True when the package was sent; the dialog is then hidden.
    bool cmdSend_Click();

    QLineEdit* txtPass1 = nullptr;
    QLineEdit* txtPass2 = nullptr;
    std::array<QLineEdit*, kFiles> txtFileLoc {};
    std::array<QPushButton*, kFiles> cmdSeFile {};
    QLineEdit* txtName = nullptr;
    QLineEdit* txtEMailAddr = nullptr;
    QLineEdit* txtOrderID = nullptr;
    QPlainTextEdit* txtMsg = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QString lastPicked_;
    bool sending_ = false;
    // While the dialog's own file dialog or message box is up, it is not the operator leaving.
    bool ownStep_ = false;
    // Another window of the program was the operator's since the boxes were last filled.
    bool leftForAnother_ = false;
};

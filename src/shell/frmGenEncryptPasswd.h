#pragma once

#include "app/StatusReporter.h"
#include "data/EncryptPasswordGate.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Enter Encryption Password": the password recipients are enciphered with, asked at start-up
// while recipient encryption is on. OK with the right password accepts; Cancel or closing it
// rejects, and start-up then ends the program. A wrong answer is said, and the box keeps it.
//
// The right password may start long work on the database (the ledger's digits, filled once after
// an upgrade) while the main window is still hidden: the window then stands in for the main
// window's status bar, with a line and a progress bar of its own, and Cancel stops that work
// between two of its units (the window then accepts: the password stays given, and the work
// carries on the next time it is).
class frmGenEncryptPasswd : public QDialog, private StatusReporter
{
    Q_OBJECT

public:
    explicit frmGenEncryptPasswd(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }
    // While the password's work runs, Cancel, Esc and closing the window stop it.
    void reject() override;
    bool passed() const { return bPassed_; }

    QLineEdit* txtPass1() const { return txtPass1_; }
    QPlainTextEdit* txtHelp() const { return txtHelp_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QLabel* lblProgress() const { return lblProgress_; }
    QProgressBar* prgProgress() const { return prgProgress_; }

private:
    void SetStatusText(const QString& text) override;
    void EnableMainForm(bool enabled) override;
    void ProcessEvents() override;
    void SetProgress(int value, int maximum) override;
    // The lines that tell the work's progress, hidden until it begins.
    QList<QWidget*> progressLines() const;
    void ShowProgressLines();

    EncryptPasswordGate gate_;
    bool bPassed_ = false;
    bool busy_ = false;
    bool stopAsked_ = false;
    QLineEdit* txtPass1_;
    QPlainTextEdit* txtHelp_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QLabel* lblProgress_;
    QLabel* lblStop_;
    QProgressBar* prgProgress_;
};

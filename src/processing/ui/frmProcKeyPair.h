#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The operator's key-pair tool: writes the service's public.key and private.key into a folder
// (the data folder, where order intake reads private.key). The pass phrase typed here protects
// private.key and is the processing key the operator then gives System Users' Assign Processing
// Key. The writing itself is DatabaseTools' (owner-only private key, a question before replacing).
class frmProcKeyPair : public QDialog
{
    Q_OBJECT

public:
    explicit frmProcKeyPair(const QString& sFolder, QWidget* parent = nullptr);

    // Writes the pair from the two boxes; accepts the dialog when written. The boxes are emptied
    // either way, so the pass phrase does not stay in the window.
    bool cmdCreate_Click();

    // Opens the dialog for the folder; true when a pair was written.
    static bool Run(const QString& sFolder, QWidget* parent);

    QLineEdit* txtPassPhrase() const { return txtPassPhrase_; }
    QLineEdit* txtConfirm() const { return txtConfirm_; }
    QPushButton* cmdCreate() const { return cmdCreate_; }

private:
    QString folder_;
    QLineEdit* txtPassPhrase_ = nullptr;
    QLineEdit* txtConfirm_ = nullptr;
    QPushButton* cmdCreate_ = nullptr;
};

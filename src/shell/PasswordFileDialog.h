#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The shape the backup and restore dialogs share: a password typed twice (masked), a file that is
// chosen with a button (the box takes no typing), a help text, and OK and Cancel. The dialog is
// hidden when it finishes, so the file stays for the next opening in the same run; the passwords
// never do.
class PasswordFileDialog : public QDialog
{
    Q_OBJECT

public:
    QLineEdit* txtPass1() const { return txtPass1_; }
    QLineEdit* txtPass2() const { return txtPass2_; }
    QLineEdit* fileBox() const { return file_; }

    // OK: the password boxes are trimmed in place, then the dialog's work runs; it closes when
    // the work is done.
    void cmdOK_Click();
    void cmdCancel_Click();
    // "Select File".
    void selectFile_Click();

protected:
    struct Captions
    {
        QString window, passwordFrame, fileFrame; // an empty fileFrame puts the file into the first frame
        QString fileLabel, fileBoxName, selectButtonName, help;
    };
    PasswordFileDialog(const Captions& captions, QWidget* parent);

    // The chosen file, or "" when the user cancelled.
    virtual QString chooseFile() = 0;
    virtual bool run(const QString& file, const QString& password, const QString& confirm) = 0;

    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* txtPass1_;
    QLineEdit* txtPass2_;
    QLineEdit* file_;
};

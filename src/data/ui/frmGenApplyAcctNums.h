#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// "Apply Account Numbers": prefix, running number and postfix for the active company's pending
// recipients, in one run. Hidden, not destroyed, so the boxes keep what was typed for the run.
class frmGenApplyAcctNums : public QDialog
{
    Q_OBJECT

public:
    explicit frmGenApplyAcctNums(QWidget* parent = nullptr);

    // Shows the active company and waits until the dialog is closed.
    void open();
    void cmdGenerate_Click();

    QLineEdit* txtPrefix;
    QLineEdit* txtPostfix;
    QLineEdit* txtSNum;
    QCheckBox* cbOverride;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtCompany_;
    QPlainTextEdit* txtHelp_;
};

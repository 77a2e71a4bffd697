#pragma once

#include "reports/FormOutput.h"
#include "widgets/ControlArrays.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// Print Recipients: the active company's forms with the count of recipients still to print, the
// copies of the selected form, the envelope layouts, which recipients to print, and the buttons
// that preview, print or write a PDF of their copies.
class frmSysPrintRecipients : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::SysPrintRecipients;

    explicit frmSysPrintRecipients(QWidget* parent = nullptr);
    ~frmSysPrintRecipients() override;

    void activateScreen() override { Form_Activate(); }
    void Form_Activate();
    void PopulateEnvelopes();
    void ListPrintableForms();
    void lvForms_Click();
    void cmdEditEnv_Click();
    void cmdPreview_Click();
    void cmdPrint_Click();
    void cmdPDFPrint_Click();
    // iPrintMethod 1 print, 2 PDF, anything else preview; iMaxRecips 0 for all.
    bool GenerateForms(int iPrintMethod, int iMaxRecips);

    // Where the copies go; the report preview window unless a test puts another in.
    void setOutput(FormOutput* output) { output_ = output; }

    QTreeWidget* lvForms() const { return lvForms_; }
    QListWidget* lstPForms() const { return lstPForms_; }
    QListWidget* lstPEnvelopes() const { return lstPEnvelopes_; }
    QPushButton* button(const QString& objectName) const;
    const ControlArray<QRadioButton>& opPrintOps() const { return opPrintOps_; }
    const ControlArray<QRadioButton>& opPrintWhat() const { return opPrintWhat_; }

private:
    bool MayPrint() const;
    FormOutput& output();

    QTreeWidget* lvForms_ = nullptr;
    QListWidget* lstPForms_ = nullptr;
    QListWidget* lstPEnvelopes_ = nullptr;
    ControlArray<QRadioButton> opPrintOps_;
    ControlArray<QRadioButton> opPrintWhat_;
    FormOutput* output_ = nullptr;
};

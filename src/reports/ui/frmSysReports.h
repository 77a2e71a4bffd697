#pragma once

#include "app/SqlStatement.h"
#include "widgets/ControlArrays.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// Generate Reports: four plain reports over the active company's recipients (the recipient list,
// one form's totals, recipients by area and mailing labels), each with its filters and a View and
// a Print button. The screen builds each report's rows and hands them with the report's name to
// the report window, which checks the definitions, renders and shows or prints.
class frmSysReports : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::SysReports;

    explicit frmSysReports(QWidget* parent = nullptr);

    void activateScreen() override;

    // The View (iPrintMethod 0) or Print (1) button of report frame index.
    void runReport(int index, int iPrintMethod);

    void GenRecipReport(int iPrintMethod);
    void GenFormTotals(int iPrintMethod);
    void GenRecipAreaReport(int iPrintMethod);
    void GenRecipLabels(int iPrintMethod);

    const ControlArray<QLineEdit>& txtRRSearchParams() const { return txtRRSearchParams_; }
    const ControlArray<QLineEdit>& txtRecipArea() const { return txtRecipArea_; }
    const ControlArray<QLineEdit>& txtRMLParams() const { return txtRMLParams_; }
    QComboBox* cmbFormTotalsType() const { return cmbFormTotalsType_; }
    QComboBox* cmbStateTR() const { return cmbStateTR_; }
    QComboBox* cmbStateAR() const { return cmbStateAR_; }
    QComboBox* cmbRecipMailingbLabelType() const { return cmbRecipMailingbLabelType_; }
    const ControlArray<QPushButton>& cmdViewReports() const { return cmdViewReports_; }
    const ControlArray<QPushButton>& cmdPrintReport() const { return cmdPrintReport_; }

    // One plain report of the rows, viewed (iPrintMethod 0) or printed, through the report window.
    static void render(const QString& reportName, const SqlStatement& rows, int iPrintMethod);

private:
    ControlArray<QLineEdit> txtRRSearchParams_;
    ControlArray<QLineEdit> txtRecipArea_;
    ControlArray<QLineEdit> txtRMLParams_;
    QComboBox* cmbFormTotalsType_;
    QComboBox* cmbStateTR_;
    QComboBox* cmbStateAR_;
    QComboBox* cmbRecipMailingbLabelType_;
    ControlArray<QPushButton> cmdViewReports_;
    ControlArray<QPushButton> cmdPrintReport_;
};

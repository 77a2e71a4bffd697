#pragma once

#include "validation/RecipientValidation.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// Validate Recipients: the active company's recipients that have not passed yet are checked, each
// finding is listed, and the recipients that pass are marked. A finding opens the recipients
// concerned for correction.
class frmSysValRecipients : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::SysValRecipients;

    explicit frmSysValRecipients(QWidget* parent = nullptr);

    void activateScreen() override;

    // The pending count of the active company as text; empty when it cannot be read.
    QString GetPRCount() const;
    // The order wizard starts a run as the button does.
    void ExternalValidate() { cmdValForm_Click(); }
    void cmdValForm_Click();
    // Hands the findings' recipients to the recipients screen: all of them, or only the selected one.
    void lvValErrors_DblClick();

    QLabel* lblPRCount() const { return lblPRCount_; }
    QLabel* lblNoValReq() const { return lblNoValReq_; }
    QTreeWidget* lvValErrors() const { return lvValErrors_; }
    QProgressBar* pbLRecips() const { return pbLRecips_; }
    // The whole problem text of the finding the list's current row holds.
    QLabel* lblProblem() const { return lblProblem_; }

signals:
    // The recipients to list on the recipients screen for correction, one key per finding.
    void correctRecipients(const QList<RecipientSearchKey>& keys);

private:
    void RefreshPendingCount();
    void ValidateRecipients();
    void addFinding(const ValidationFinding& finding);

    QLabel* lblPRCount_;
    QLabel* lblNoValReq_;
    QPushButton* cmdValForm_;
    QTreeWidget* lvValErrors_;
    QLabel* lblProblem_;
    int errors_ = 0; // findings of the last run that keep a recipient from passing
    QProgressBar* pbLRecips_;
};

#pragma once

#include "data/cTWKBTINResults.h"
#include "validation/RecipientValidation.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class AccessFrame;
class QTreeWidget;

// Bulk TIN Matching: step 1 sends the active company's recipients to the processing service for
// matching against the IRS records, step 2 lists the company's orders and fetches, processes and
// exports their results, step 3 lists the recipients whose TIN did not match, for correction.
class frmSysBulkTINMatch : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::SysBulkTINMatch;

    // processAs: the operator's "Process As" frame, shown above the steps (none: no frame).
    explicit frmSysBulkTINMatch(QWidget* parent = nullptr, AccessFrame* processAs = nullptr);

    void activateScreen() override;

    // Step 1.
    void cmdCalcAmtDue_Click();
    void cmdTranToTWK_Click();
    // Step 2.
    void PopulateBTINResults();
    void cmdImportOrders_Click();
    void cmdProcess_Click();
    void cmdExportAll_Click();
    // Step 3: the selected recipient, or every one listed, to the recipients screen.
    void lvBTINErrors_DblClick();

    QLabel* lblCompany(int index) const { return lblCompany_[index]; }
    QLabel* lblNumRecipTrans() const { return lblNumRecipTrans_; }
    QLineEdit* txtAmtDue() const { return txtAmtDue_; }
    QCheckBox* cbIgnoreDupe() const { return cbIgnoreDupe_; }
    QTreeWidget* lvBTINResults() const { return lvBTINResults_; }
    QTreeWidget* lvBTINErrors() const { return lvBTINErrors_; }
    QPushButton* button(const QString& objectName) const;
    AccessFrame* fmeProcessAs() const { return fmeProcessAs_; }

signals:
    // The user wants to pay the amount due now: the payments screen with a new payment of it.
    void payAmountDue(const QString& amount);
    // The recipients to list on the recipients screen for correction.
    void correctRecipients(const QList<RecipientSearchKey>& keys);

private:
    void LoadRecipientCount();
    void appendOrderRow(const cTWKBTINResults& order);
    // The selected order's number and status; false when the list is empty.
    bool selectedOrder(QString& orderID, QString& status) const;

    QLabel* lblCompany_[3];
    QLabel* lblNumRecipTrans_;
    QLineEdit* txtAmtDue_;
    QPushButton* cmdCalcAmtDue_;
    QPushButton* cmdTranToTWK_;
    QCheckBox* cbIgnoreDupe_;
    QTreeWidget* lvBTINResults_;
    QPushButton* cmdProcess_;
    QPushButton* cmdImportOrders_;
    QPushButton* cmdExportAll_;
    QTreeWidget* lvBTINErrors_;
    AccessFrame* fmeProcessAs_;
};

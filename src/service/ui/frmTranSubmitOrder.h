#pragma once

#include "service/OrderUpload.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"
#include "xml/mXMlGen.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class AccessFrame;
class DbConnection;
class TransactionScope;

// Transmit to Tarnwick: the wizard that sends the active company's validated pending recipients
// to the processing service as one order, in five steps: validate, elect the optional services,
// calculate the amount due, transmit, and print the Combined Federal/State authorization form.
class frmTranSubmitOrder : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::TranSubmitOrder;
    // The options of an election: the button ids of its group.
    enum Election
    {
        ElectNo = 0,
        ElectYes = 1,
        ElectNone = 2 // never shown: the state before the filer chose
    };

    // processAs: the operator's "Process As" frame, shown above the steps (none: no frame).
    explicit frmTranSubmitOrder(QWidget* parent = nullptr, AccessFrame* processAs = nullptr);

    // Form_Activate: the counts and the steps' states.
    void activateScreen() override;

    void obPrintMail_Click(int index);
    void obSFD_Click(int index);
    void cmdValForm_Click();
    void cmdCalcAmtDue_Click();
    // The further payment the service asks before the order may be sent, or "ERROR" once the
    // failure was shown.
    QString CalcAmtDue();
    QString GetTotalForCharge() const;
    void cmdTranToTWK_Click();
    bool HasPBTIN() const;
    bool HasRecipToExport() const;
    // Writes a fresh encrypted order file; its full path, or the empty text after a failure.
    QString PrepareOrderFile();
    // Sends the order file; true once the service accepted it and the filer was told. `recorded`
    // runs once the order is recorded, before the filer is told.
    bool UploadFile(
        const QString& sFileName, const QString& sOrderHash, const std::function<void(const cOrder&)>& recorded = {});
    void cmdPrintAuth_Click();
    void ShowChargeCount();

    // Where the authorization form is published.
    static QString AuthorizationFormUrl();

    QGroupBox* step(int number) const { return steps_[number - 1]; }
    QLabel* lblPRCount() const { return lblPRCount_; }
    QLabel* lblRecipUpd() const { return lblRecipUpd_; }
    QLineEdit* txtAmtDue() const { return txtAmtDue_; }
    QButtonGroup* obPrintMail() const { return obPrintMail_; }
    QButtonGroup* obSFD() const { return obSFD_; }
    QCheckBox* cbPrintMail() const { return cbPrintMail_; }
    QCheckBox* cbSFD() const { return cbSFD_; }
    QPushButton* cmdValForm() const { return cmdValForm_; }
    QPushButton* cmdCalcAmtDue() const { return cmdCalcAmtDue_; }
    QPushButton* cmdTranToTWK() const { return cmdTranToTWK_; }
    QPushButton* cmdPrintAuth() const { return cmdPrintAuth_; }
    AccessFrame* fmeProcessAs() const { return fmeProcessAs_; }
    // The order file written last and what it holds.
    const QString& orderPath() const { return orderPath_; }
    const TransmittalFile& orderFile() const { return orderFile_; }

private:
    void SetStep1(bool complete);
    void SetStep2(bool complete);
    void Elect(QButtonGroup* group, QCheckBox* remembered, int index);
    bool ElectionOpen(const QButtonGroup* group) const;
    OrderElections Elections() const;
    // The refusals of the transmit action, in their order; false after the message.
    bool MayTransmit();
    // Whether the order file just written sends no original of a payee its payer has filed;
    // otherwise the send is undone, the file removed and the refusal shown.
    bool SendsNoFiledPayee(DbConnection& db, TransactionScope& send);

    QGroupBox* steps_[5] = {};
    QLabel* lblPRCount_;
    QLabel* lblRecipUpd_;
    QLineEdit* txtAmtDue_;
    QButtonGroup* obPrintMail_;
    QButtonGroup* obSFD_;
    QCheckBox* cbPrintMail_;
    QCheckBox* cbSFD_;
    QPushButton* cmdValForm_;
    QPushButton* cmdCalcAmtDue_;
    QPushButton* cmdTranToTWK_;
    QPushButton* cmdPrintAuth_;
    AccessFrame* fmeProcessAs_;

    QString orderPath_;
    TransmittalFile orderFile_;
};

#pragma once

#include "widgets/ControlArrays.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class cOrder;

// Payments: a price quote from the processing service, a card prepayment, and the receipts of the
// earlier payments.
//
// Other screens take a payment of a known amount through it: they show it through the navigation,
// call cmdNew_Click and fill the boxes they know by field key (PrePayWiring does the three steps).
class frmTranPrePay : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::TranPrePay;

    explicit frmTranPrePay(QWidget* parent = nullptr);

    void activateScreen() override;

    void LoadReceipts();
    void GenReceipt(int iPrintMethod);

    void cmdGetQuote_Click();
    // Opens the entry with empty boxes and the first card type; refused while the contact block
    // lacks a name or e-mail address.
    void cmdNew_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdPrintReceipt_Click();

    // The eleven payment boxes by Index (0 ContactFirstName ... 10 CardCVV); address them by field
    // key with GetTextByField / SetTextByField.
    const ControlArray<QLineEdit>& txtCompInfo() const { return txtCompInfo_; }
    QComboBox* lstCtype() const { return lstCtype_; }
    QTreeWidget* lvReceipts() const { return lvReceipts_; }
    QProgressBar* pbLRecips() const { return pbLRecips_; }
    QPushButton* cmdNew() const { return cmdNew_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdPrintReceipt() const { return cmdPrintReceipt_; }
    QPushButton* cmdGetQuote() const { return cmdGetQuote_; }
    QCheckBox* cbPrintMail() const { return cbPrintMail_; }
    QCheckBox* cbBulkTIN() const { return cbBulkTIN_; }
    QCheckBox* cbSFD() const { return cbSFD_; }
    QLineEdit* txtNumRecip() const { return txtNumRecip_; }
    QLineEdit* txtQPrice() const { return txtQPrice_; }

private:
    QWidget* buildPayments();
    QWidget* buildEntry();
    QWidget* buildQuote();
    void SetEntryState(bool bEnabled);
    // A box is left: its text filtered for its field, the amount formatted with two decimals.
    void txtCompInfo_Validate(QLineEdit* box);
    // The quoted price, "0.00" when the reply named none; "ERROR" after a failure already shown.
    QString GetPriceQuote();
    // Sends the payment; true when the service approved it (its reply values are in payment).
    bool TransmitPrePay(cOrder& payment);
    // Writes the approved payment, lists it selected, and closes the entry.
    void PaymentCompleted(cOrder& payment);

    ControlArray<QLineEdit> txtCompInfo_;
    QComboBox* lstCtype_ = nullptr;
    QTreeWidget* lvReceipts_ = nullptr;
    QProgressBar* pbLRecips_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdPrintReceipt_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QCheckBox* cbPrintMail_ = nullptr;
    QCheckBox* cbBulkTIN_ = nullptr;
    QCheckBox* cbSFD_ = nullptr;
    QLineEdit* txtNumRecip_ = nullptr;
    QLineEdit* txtQPrice_ = nullptr;
    QPushButton* cmdGetQuote_ = nullptr;
};

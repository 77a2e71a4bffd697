#pragma once

#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class QProgressBar;
class QPushButton;
class QTreeWidget;

// Generate Order Receipts: the receipts of every order and payment of this installation, each
// viewed or printed as a receipt.
class frmTranGenInvoices : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::TranGenInvoices;

    explicit frmTranGenInvoices(QWidget* parent = nullptr);

    void activateScreen() override;

    void LoadReceipts();
    void GenReceipt(int iPrintMethod);
    void cmdView_Click() { GenReceipt(0); }
    void cmdPrint_Click() { GenReceipt(1); }
    // Sorts by the clicked column, ascending; the sorting holds for later loads.
    void lvReceipts_ColumnClick(int column);

    QTreeWidget* lvReceipts() const { return lvReceipts_; }
    QProgressBar* pbLRecips() const { return pbLRecips_; }
    QPushButton* cmdView() const { return cmdView_; }
    QPushButton* cmdPrint() const { return cmdPrint_; }

private:
    QTreeWidget* lvReceipts_;
    QProgressBar* pbLRecips_;
    QPushButton* cmdView_;
    QPushButton* cmdPrint_;
    int sortColumn_ = -1;
};

#pragma once

#include "processing/OrderImports.h"
#include "processing/PendingOrders.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Import Orders: the orders that wait at the processing service, listed on request, and taken in
// one by one, all of them or the selected one. Each import runs the operation of the order's kind;
// an imported order's row leaves the list.
class frmProcImportOrders : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::ProcImportOrders;
    // The list's columns: the order id, then the values the import reads by position.
    enum Column
    {
        colOrderID = 0,
        colSubmissionType,
        colTTLPrices,
        colWhoStamp,
        colDateStamp,
        colNumRecip
    };

    explicit frmProcImportOrders(QWidget* parent = nullptr, OrderImports imports = OrderImports::standard());

    void activateScreen() override;

    // Fills the list from the service (replacing it unless bAppend). "ERROR" when the exchange
    // failed, with the list and the counters as they were; an empty text otherwise.
    QString GetPendingOrders(const QString& sURL, bool bAppend);

    void cmdListOrders_Click();
    void cmdImportOrders_Click();
    void cmdImportSelected_Click();
    // Sorts by the clicked column, as text, the same way at every click.
    void lvOrders_ColumnClick(int column);

    QTreeWidget* lvOrders() const { return lvOrders_; }
    QPushButton* cmdListOrders() const { return cmdListOrders_; }
    QPushButton* cmdImportOrders() const { return cmdImportOrders_; }
    QPushButton* cmdImportSelected() const { return cmdImportSelected_; }
    QLineEdit* txtBOrder() const { return txtBOrder_; }
    QLineEdit* txtNumPayments() const { return txtNumPayments_; }
    QLineEdit* txtEOrder() const { return txtEOrder_; }
    QLineEdit* txtSOrder() const { return txtSOrder_; }
    QLineEdit* txtPValue() const { return txtPValue_; }
    QLineEdit* txtOCnt() const { return txtOCnt_; }
    QLineEdit* txtCCnt() const { return txtCCnt_; }
    QLineEdit* txtRCnt() const { return txtRCnt_; }

private:
    static PendingOrder orderOf(const QTreeWidgetItem& row);
    // Imports one listed order and takes exactly its row off the list when it is in.
    bool importRow(QTreeWidgetItem* row);
    // Counts one imported order; recipients go to the recipients box.
    void countImported(int recipients);
    void resetSummary();
    void importsCompleted();
    // The key is opened and there are orders listed; otherwise says what is missing.
    bool readyToImport();
    void showListed(const PendingOrderList& list, bool bAppend);

    OrderImports imports_;
    QTreeWidget* lvOrders_;
    QPushButton* cmdListOrders_;
    QPushButton* cmdImportOrders_;
    QPushButton* cmdImportSelected_;
    QLineEdit* txtBOrder_;
    QLineEdit* txtNumPayments_;
    QLineEdit* txtEOrder_;
    QLineEdit* txtSOrder_;
    QLineEdit* txtPValue_;
    QLineEdit* txtOCnt_;
    QLineEdit* txtCCnt_;
    QLineEdit* txtRCnt_;
};

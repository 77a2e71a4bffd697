#pragma once

#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"
#include "widgets/ControlArrays.h"
#include "widgets/TwkScreen.h"

#include <memory>

class DbConnection;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class MemoBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SearchStrip;

// The production batch screens: FIRE batches (frmProcFIREFiles) and print-and-mail batches
// (frmProcPMFiles) are one screen told which kind it keeps. Searching and listing batches, the
// chosen batch's header and member orders, creating, editing, deleting and saving a batch, filling
// and changing its member list, and the batch's output files and confirmation e-mails.
class frmProcBatchFiles : public TwkScreen
{
    Q_OBJECT

public:
    frmProcBatchFiles(const BatchKind& kind, QWidget* parent = nullptr);
    static frmProcBatchFiles* createFire(QWidget* parent) { return new frmProcBatchFiles(BatchKind::Fire(), parent); }
    static frmProcBatchFiles* createPrintMail(QWidget* parent)
    {
        return new frmProcBatchFiles(BatchKind::PrintMail(), parent);
    }

    const BatchKind& kind() const { return kind_; }
    void activateScreen() override;
    void editRecord(int index) override { editCompany(index); }
    void editCompany(int index);

    void PopulateBatches();
    void cmdSearch_Click() { PopulateBatches(); }
    void lvBatches_Click();
    void LoadBatchOrders();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdFillBatchOrders_Click();
    void cmdAddBOrder_Click();
    void cmdRBatchOrder_Click();
    void cmdGenSpecFile_Click();
    // FIRE Files only: the transmitter values every FIRE file carries.
    void cmdTransmitter_Click();
    void cmdGenReport_Click();
    void cmdDEMail_Click();

    // The controls, for the program's checks.
    QLineEdit* box(const QString& dataField) const;
    QLineEdit* searchBox(const QString& dataField) const;
    QTreeWidget* lvBatches() const { return lvBatches_; }
    QTreeWidget* lvBatchOrders() const { return lvBatchOrders_; }
    QListWidget* lstFYear() const { return lstFYear_; }
    QLineEdit* txtSOrder() const { return txtSOrder_; }
    QLineEdit* txtNumOrders() const { return txtNumOrders_; }
    MemoBox* txtComment() const { return txtComment_; }
    QPushButton* button(const QString& objectName) const;
    QLabel* lblFiles() const { return lblFiles_; }
    QList<BatchMember> members() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void clearBoxes();
    void SetEditMode(bool bEnabled);
    void setMembers(const QList<BatchMember>& rows);
    void appendMember(const BatchMember& row);
    std::unique_ptr<cTWKBatchHeader> fromBoxes() const;
    void showHeader(const cTWKBatchHeader& header);
    bool readyForOutput();
    void reselect(const QString& batchId);
    // Shows what the batch's file runs wrote, and names the runs that did not finish.
    void showFiles();
    // Makes the row the list's current one and loads its batch, also when it was current already.
    void selectBatch(QTreeWidgetItem* item);
    DbConnection* db() const;

    const BatchKind& kind_;
    std::unique_ptr<cTWKBatchHeader> cCurBatch_;
    // The member rows of cCurBatch_ as read when its edit began; the save checks them unchanged.
    QList<BatchMember> membersAtEdit_;
    // The batch's file runs as the screen shows them, and as they were when its edit began: a file
    // written since refuses a delete or a save.
    QList<BatchFiles::Run> runsShown_;
    QList<BatchFiles::Run> runsAtEdit_;
    bool editing_ = false;
    int lSelIndex_ = 0;
    SearchStrip* search_ = nullptr;
    ControlArray<QLineEdit> txtBatchInfo_;
    QTreeWidget* lvBatches_;
    QTreeWidget* lvBatchOrders_;
    QListWidget* lstFYear_;
    QLineEdit* txtSOrder_;
    QLineEdit* txtNumOrders_;
    // The Comment box, the one detail box of several lines.
    MemoBox* txtComment_;
    QLabel* lblFiles_;
};

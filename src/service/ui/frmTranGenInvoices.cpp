#include "service/ui/frmTranGenInvoices.h"

#include "app/AppGlobals.h"
#include "service/ui/ReceiptsListing.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmTranGenInvoices::frmTranGenInvoices(QWidget* parent)
    : TwkScreen(ScreenId, parent)
    , lvReceipts_(new QTreeWidget)
    , pbLRecips_(new QProgressBar)
    , cmdView_(new QPushButton(QStringLiteral("&View")))
    , cmdPrint_(new QPushButton(QStringLiteral("&Print")))
{
    setObjectName(QStringLiteral("frmTranGenInvoices"));
    setWindowTitle(QStringLiteral("Generate Invoices"));

    auto* frame = new QGroupBox(QStringLiteral("Print Receipts"));
    frame->setObjectName(QStringLiteral("fmePReceipts"));
    auto* label = new QLabel(QStringLiteral("&Available Receipts:"));
    label->setObjectName(QStringLiteral("Label1"));
    label->setBuddy(lvReceipts_);
    lvReceipts_->setObjectName(QStringLiteral("lvReceipts"));
    ReceiptsListing::SetUpColumns(lvReceipts_, OrderReceiptList::Scope::AllOrders);
    lvReceipts_->header()->setSectionsClickable(true);
    connect(lvReceipts_->header(), &QHeaderView::sectionClicked, this, &frmTranGenInvoices::lvReceipts_ColumnClick);
    // Enter or a double-click views the row's receipt.
    connect(lvReceipts_, &QTreeWidget::itemActivated, this, [this] { cmdView_Click(); });

    pbLRecips_->setObjectName(QStringLiteral("pbLRecips"));
    pbLRecips_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(244, 123, 32); }"));
    pbLRecips_->setVisible(false);
    cmdView_->setObjectName(QStringLiteral("cmdView"));
    cmdPrint_->setObjectName(QStringLiteral("cmdPrint"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdView_);
    buttons->addWidget(cmdPrint_);
    buttons->addStretch(1);
    auto* box = new QVBoxLayout(frame);
    box->addWidget(label);
    box->addWidget(pbLRecips_);
    box->addWidget(lvReceipts_, 1);
    box->addLayout(buttons);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(3, 9, 3, 3);
    page->addWidget(frame);

    setTabOrder(lvReceipts_, cmdView_);
    setTabOrder(cmdView_, cmdPrint_);
    connect(cmdView_, &QPushButton::clicked, this, &frmTranGenInvoices::cmdView_Click);
    connect(cmdPrint_, &QPushButton::clicked, this, &frmTranGenInvoices::cmdPrint_Click);
}

void frmTranGenInvoices::activateScreen()
{
    iActiveScreen = ScreenId;
    LoadReceipts();
    lvReceipts_->setFocus();
}

void frmTranGenInvoices::LoadReceipts()
{
    ReceiptsListing::Load(lvReceipts_, pbLRecips_, OrderReceiptList::Scope::AllOrders, sortColumn_);
}

void frmTranGenInvoices::GenReceipt(int iPrintMethod)
{
    ReceiptsListing::GenReceipt(lvReceipts_, iPrintMethod);
}

void frmTranGenInvoices::lvReceipts_ColumnClick(int column)
{
    sortColumn_ = column;
    lvReceipts_->header()->setSortIndicatorShown(true);
    lvReceipts_->header()->setSortIndicator(column, Qt::AscendingOrder);
    lvReceipts_->sortItems(column, Qt::AscendingOrder);
}

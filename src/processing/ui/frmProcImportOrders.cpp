#include "processing/ui/frmProcImportOrders.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/DatabaseTools.h"
#include "processing/OrderImportSteps.h"
#include "processing/ui/frmProcKeyPair.h"

#include <QDir>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* counterBox(const char* name)
{
    auto* box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    box->setEnabled(false);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QPushButton* button(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    return b;
}

void say(const QString& text, const QString& title = QString())
{
    Prompter::current().info(title, text);
}

} // namespace

frmProcImportOrders::frmProcImportOrders(QWidget* parent, OrderImports imports)
    : TwkScreen(ScreenId, parent)
    , imports_(std::move(imports))
    , lvOrders_(new QTreeWidget)
    , cmdListOrders_(button("cmdListOrders", QStringLiteral("List Unprocessed Orders")))
    , cmdImportOrders_(button("cmdImportOrders", QStringLiteral("Import All Orders")))
    , cmdImportSelected_(button("cmdImportSelected", QStringLiteral("Import Selected")))
    , txtBOrder_(counterBox("txtBOrder"))
    , txtNumPayments_(counterBox("txtNumPayments"))
    , txtEOrder_(counterBox("txtEOrder"))
    , txtSOrder_(counterBox("txtSOrder"))
    , txtPValue_(counterBox("txtPValue"))
    , txtOCnt_(counterBox("txtOCnt"))
    , txtCCnt_(counterBox("txtCCnt"))
    , txtRCnt_(counterBox("txtRCnt"))
{
    setObjectName(QStringLiteral("frmProcImportOrders"));
    setWindowTitle(QStringLiteral("Import Orders"));

    lvOrders_->setObjectName(QStringLiteral("lvOrders"));
    lvOrders_->setRootIsDecorated(false);
    lvOrders_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvOrders_->setAllColumnsShowFocus(true);
    lvOrders_->setHeaderLabels(
        {QStringLiteral("OrderID"), QStringLiteral("SubmissionType"), QStringLiteral("TTLPrices"),
            QStringLiteral("WhoStamp"), QStringLiteral("DateStamp"), QStringLiteral("NumRecip")});
    lvOrders_->header()->setSectionsClickable(true);
    lvOrders_->header()->setSortIndicatorShown(false);
    // Room for the six columns' headings and a dozen orders, at any font size.
    const QFontMetrics fm = lvOrders_->fontMetrics();
    lvOrders_->setMinimumSize(fm.horizontalAdvance(QStringLiteral("SubmissionType")) * 4, fm.height() * 12);
    for (QLineEdit* box :
        {txtBOrder_, txtNumPayments_, txtEOrder_, txtSOrder_, txtPValue_, txtOCnt_, txtCCnt_, txtRCnt_})
        box->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("$000,000.00")) + 12);
    connect(lvOrders_->header(), &QHeaderView::sectionClicked, this, &frmProcImportOrders::lvOrders_ColumnClick);

    auto* counts = new QFormLayout;
    counts->addRow(QStringLiteral("BTIN Orders:"), txtBOrder_);
    counts->addRow(QStringLiteral("Payments:"), txtNumPayments_);
    counts->addRow(QStringLiteral("Excel Orders:"), txtEOrder_);
    counts->addRow(QStringLiteral("Software Orders:"), txtSOrder_);
    counts->addRow(QStringLiteral("Estimated Value:"), txtPValue_);

    auto* fmeListOrders = new QGroupBox(QStringLiteral("List Orders"));
    fmeListOrders->setObjectName(QStringLiteral("fmeListOrders"));
    auto* listBox = new QVBoxLayout(fmeListOrders);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(cmdListOrders_);
    listButtons->addStretch(1);
    listButtons->addWidget(cmdImportSelected_);
    listBox->addLayout(listButtons);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lvOrders_, 1);
    listRow->addLayout(counts);
    listBox->addLayout(listRow, 1);

    auto* fmeIOrders = new QGroupBox(QStringLiteral("Import Orders"));
    fmeIOrders->setObjectName(QStringLiteral("fmeIOrders"));
    auto* importBox = new QVBoxLayout(fmeIOrders);
    importBox->addWidget(cmdImportOrders_);
    importBox->addStretch(1);

    auto* fmeISum = new QGroupBox(QStringLiteral("Import Summary"));
    fmeISum->setObjectName(QStringLiteral("fmeISum"));
    auto* summary = new QFormLayout(fmeISum);
    summary->addRow(QStringLiteral("Imported Orders:"), txtOCnt_);
    summary->addRow(QStringLiteral("Imported Companies:"), txtCCnt_);
    summary->addRow(QStringLiteral("Imported Recipients:"), txtRCnt_);

    auto* lower = new QHBoxLayout;
    lower->addWidget(fmeIOrders);
    lower->addWidget(fmeISum);
    lower->addStretch(1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(fmeListOrders, 1);
    top->addLayout(lower);

    connect(cmdListOrders_, &QPushButton::clicked, this, &frmProcImportOrders::cmdListOrders_Click);
    connect(cmdImportOrders_, &QPushButton::clicked, this, &frmProcImportOrders::cmdImportOrders_Click);
    connect(cmdImportSelected_, &QPushButton::clicked, this, &frmProcImportOrders::cmdImportSelected_Click);
}

void frmProcImportOrders::activateScreen()
{
    iActiveScreen = ScreenId;
}

QString frmProcImportOrders::GetPendingOrders(const QString& sURL, bool bAppend)
{
    const std::optional<PendingOrderList> list = PendingOrders::GetPendingOrders(sURL);
    if (!list)
        return QStringLiteral("ERROR");
    showListed(*list, bAppend);
    return QString();
}

void frmProcImportOrders::showListed(const PendingOrderList& list, bool bAppend)
{
    lvOrders_->setSortingEnabled(false);
    if (!bAppend)
        lvOrders_->clear();
    for (const PendingOrder& order : list.orders) {
        auto* row = new QTreeWidgetItem(lvOrders_);
        row->setText(colOrderID, order.OrderID);
        row->setText(colSubmissionType, order.SubmissionType);
        row->setText(colTTLPrices, order.TTLPrices);
        row->setText(colWhoStamp, order.WhoStamp);
        row->setText(colDateStamp, order.DateStamp);
        row->setText(colNumRecip, order.NumRecip);
    }
    txtEOrder_->setText(QString::number(list.excelOrders));
    txtSOrder_->setText(QString::number(list.softwareOrders));
    txtBOrder_->setText(QString::number(list.btinOrders));
    txtNumPayments_->setText(QString::number(list.payments));
    txtPValue_->setText(list.EstimatedValue());
    for (int c = 0; c < lvOrders_->columnCount(); ++c)
        lvOrders_->resizeColumnToContents(c);
}

void frmProcImportOrders::cmdListOrders_Click()
{
    if (GetPendingOrders(sProcessingURL, false).isEmpty())
        say(QStringLiteral("Pending Orders Retrieved"));
}

PendingOrder frmProcImportOrders::orderOf(const QTreeWidgetItem& row)
{
    return PendingOrder {row.text(colOrderID), row.text(colSubmissionType), row.text(colTTLPrices),
        row.text(colWhoStamp), row.text(colDateStamp), row.text(colNumRecip)};
}

void frmProcImportOrders::resetSummary()
{
    txtOCnt_->setText(QStringLiteral("0"));
    txtCCnt_->setText(QStringLiteral("0"));
    txtRCnt_->setText(QStringLiteral("0"));
}

void frmProcImportOrders::countImported(int recipients)
{
    const int orders = txtOCnt_->text().toInt() + 1;
    txtCCnt_->setText(QString::number(orders));
    txtOCnt_->setText(QString::number(orders));
    txtRCnt_->setText(QString::number(txtRCnt_->text().toInt() + recipients));
}

bool frmProcImportOrders::importRow(QTreeWidgetItem* row)
{
    const PendingOrder order = orderOf(*row);
    const QString table = OrderImportSteps::TableOf(order.SubmissionType);
    // An order here already (this or another operator's window took it in) is only marked again,
    // and is not counted as imported.
    const bool hereBefore = OrderImportSteps::ImportedBefore(table, order.OrderID).has_value();
    int recipients = 0;
    const bool imported = imports_.Import(order, recipients);
    // Another window took the order in, or is taking it, while this one fetched it: the import has
    // said so, by whom and when, and it is not counted here.
    const bool another = OrderImportSteps::TakenByAnother(order.OrderID);
    if (!imported) {
        // The operation ends its own busy spell; the window is usable again for the message.
        StatusReporter::current().SetStatusText(QString());
        if (!another)
            say(QStringLiteral("Unable to import Order: ") + order.OrderID);
        return false;
    }
    // The order is in and no longer waits at the service: its own row leaves the list, whatever
    // row the operator selected meanwhile.
    delete row;
    if (!hereBefore && !another)
        countImported(recipients);
    return true;
}

void frmProcImportOrders::importsCompleted()
{
    // Only orders taken in count: a run that imported none is not reported as a success.
    if (txtOCnt_->text().toInt() == 0)
        say(QStringLiteral("No order was imported: the orders listed were imported already."));
    else
        say(QStringLiteral("Completed Importing Orders"));
}

bool frmProcImportOrders::readyToImport()
{
    // Orders open only with private.key in the data folder: offer to make the pair rather than
    // fail on every order.
    if (!DatabaseTools::HasPrivateKey(sDataFolder)) {
        if (!Prompter::current().yesNo(QString(),
                QStringLiteral("There is no private key (private.key) in the data folder '%1', so no order can be "
                               "opened. Do you wish to create the service's key pair now?")
                    .arg(QDir::toNativeSeparators(sDataFolder)))
            || !frmProcKeyPair::Run(sDataFolder, this))
            return false;
    }
    if (imports_.ProcessingKey().isEmpty()) {
        say(QStringLiteral("You must specify a private key before importing orders"));
        return false;
    }
    if (lvOrders_->topLevelItemCount() == 0) {
        say(QStringLiteral("No orders to import!"));
        return false;
    }
    return true;
}

void frmProcImportOrders::cmdImportOrders_Click()
{
    if (!readyToImport())
        return;
    resetSummary();
    // The rows as listed at the start, from the top; each pass takes the first row still left.
    const int passes = lvOrders_->topLevelItemCount();
    for (int pass = 0; pass < passes; ++pass) {
        QTreeWidgetItem* row = lvOrders_->topLevelItem(0);
        if (!row || !importRow(row))
            return;
    }
    importsCompleted();
}

void frmProcImportOrders::cmdImportSelected_Click()
{
    if (!readyToImport())
        return;
    const QList<QTreeWidgetItem*> selected = lvOrders_->selectedItems();
    QTreeWidgetItem* row = selected.isEmpty() ? nullptr : selected.first();
    resetSummary();
    if (!row || row->text(colOrderID).trimmed().isEmpty()) {
        say(QStringLiteral("You must select an orer before you can import one!"));
        return;
    }
    // An order that was here already, or that another operator took in meanwhile, has been told
    // with who and when: no summary repeats it.
    if (importRow(row) && txtOCnt_->text().toInt() > 0)
        importsCompleted();
}

void frmProcImportOrders::lvOrders_ColumnClick(int column)
{
    lvOrders_->sortItems(column, Qt::AscendingOrder);
}

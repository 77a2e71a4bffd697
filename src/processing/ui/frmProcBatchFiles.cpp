#include "processing/ui/frmProcBatchFiles.h"

#include "app/AppGlobals.h"
#include "data/cTWK.h"
#include "forms/ui/BoxTyping.h"
#include "processing/BatchAsShown.h"
#include "processing/BatchFiles.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"
#include "processing/ui/RecordScroll.h"
#include "validation/cValidator.h"
#include "widgets/HelpTag.h"
#include "widgets/KeypressFilter.h"
#include "widgets/MemoBox.h"
#include "widgets/ScreenHost.h"
#include "widgets/ScreenIds.h"
#include "widgets/SearchStrip.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct DetailBox
{
    QString dataField;
    QString label;
    int maxLength;
    QString help;
};

// A list view whose columns are keyed by their header texts.
QTreeWidget* KeyedList(const QString& name, const QStringList& keys)
{
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(keys);
    for (int i = 0; i < keys.size(); ++i)
        SetColumnKey(list, i, keys[i]);
    // Every header shows its whole key.
    list->header()->resizeSections(QHeaderView::ResizeToContents);
    return list;
}

} // namespace

frmProcBatchFiles::frmProcBatchFiles(const BatchKind& kind, QWidget* parent)
    : TwkScreen(kind.fire ? Screens::ProcFireFiles : Screens::ProcPMFiles, parent)
    , kind_(kind)
    , lvBatches_(KeyedList(QStringLiteral("lvBatches"), BatchAsShown::ListColumns(kind)))
    , lvBatchOrders_(KeyedList(QStringLiteral("lvBatchOrders"),
          {QStringLiteral("BatchID"), QStringLiteral("Seq"), QStringLiteral("OrderID"), QStringLiteral("WhoStamp"),
              QStringLiteral("DateStamp")}))
    , lstFYear_(new QListWidget)
    , txtSOrder_(new QLineEdit)
    , txtNumOrders_(new QLineEdit)
    , txtComment_(new MemoBox)
    , lblFiles_(new QLabel)
{
    setObjectName(kind.fire ? QStringLiteral("frmProcFIREFiles") : QStringLiteral("frmProcPMFiles"));
    build();
    // Until the first New or Edit the screen browses, with nothing to fill yet.
    SetEditMode(false);
    button(QStringLiteral("cmdFillBatchOrders"))->setEnabled(false);
    if (db())
        PopulateBatches();
}

void frmProcBatchFiles::build()
{
    const auto makeButton = [this](const char* name, const QString& caption, void (frmProcBatchFiles::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    // Identify: the search row, the batch list and its buttons.
    auto* fmeBatches = new QGroupBox(kind_.searchCaption);
    fmeBatches->setObjectName(QStringLiteral("fmeBatches"));
    search_ = new SearchStrip(
        {{QStringLiteral("BatchID"), QStringLiteral("BatchID")},
            {QStringLiteral("TransState"), QStringLiteral("TState")},
            {QStringLiteral("TransDate"), QStringLiteral("TDate")}, {kind_.fileIdColumn, kind_.fileIdSearchLabel}},
        {SearchStrip::Captions::AboveOnCaptionLine, 0, 50});
    connect(search_, &SearchStrip::search, this, &frmProcBatchFiles::cmdSearch_Click);
    lvBatches_->header()->setSortIndicator(0, Qt::AscendingOrder);
    lvBatches_->setSortingEnabled(true);
    // The right button or the menu keys put up the main window's New / Edit / Delete menu.
    ScreenHost::OfferRecordMenu(lvBatches_, this, ScreenHost::RecordMenu::Company);
    // The batch the list's highlight is on is the batch the boxes show and the buttons act on,
    // whichever way the highlight got there: any key, the mouse, or the screen itself.
    connect(lvBatches_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !editing_)
            lvBatches_Click();
    });
    auto* batchButtons = new QHBoxLayout;
    batchButtons->addWidget(makeButton("cmdNew", QStringLiteral("New"), &frmProcBatchFiles::cmdNew_Click));
    batchButtons->addWidget(makeButton("cmdEdit", QStringLiteral("Edit"), &frmProcBatchFiles::cmdEdit_Click));
    batchButtons->addWidget(makeButton("cmdDelete", QStringLiteral("Delete"), &frmProcBatchFiles::cmdDelete_Click));
    batchButtons->addStretch();
    auto* batchesBox = new QVBoxLayout(fmeBatches);
    batchesBox->addWidget(search_);
    KeepRowsInView(lvBatches_);
    batchesBox->addWidget(lvBatches_, 1);
    batchesBox->addLayout(batchButtons);

    // Manage: the header boxes, the filing year, the member list and its buttons.
    auto* fmeCInfo = new QGroupBox(kind_.detailCaption);
    fmeCInfo->setObjectName(QStringLiteral("fmeCInfo"));
    const DetailBox boxes[] = {
        {QStringLiteral("BatchID"), QStringLiteral("Batch ID:"), 255, QStringLiteral("The unique id of this batch.")},
        {QStringLiteral("BatchDescription"), QStringLiteral("Description:"), 255,
            QStringLiteral("A helpful description of this batch")},
        {QStringLiteral("TransState"), QStringLiteral("Trans State:"), 1,
            QStringLiteral("The transmission state of this batch.")},
        {QStringLiteral("TransDate"), QStringLiteral("Trans Date:"), 255,
            QStringLiteral("The transmission date of this batch.")},
        {kind_.fileIdColumn, kind_.fileIdLabel, 255, kind_.fileIdHelp},
        {QStringLiteral("Comment"), QStringLiteral("Comment:"), 5000,
            QStringLiteral("Multi-Line comment for making notes related to this batch.")},
        {QStringLiteral("OrderQty"), QStringLiteral("QtyProc:"), 255,
            QStringLiteral("The number of recipients the last batch file held.")},
    };
    auto* form = new QFormLayout;
    for (const DetailBox& d : boxes) {
        if (d.dataField == u"Comment") {
            // Notes on a batch run over several lines.
            txtComment_->setObjectName(QStringLiteral("txtBatchInfo_Comment"));
            txtComment_->setMaxLength(d.maxLength);
            txtComment_->setKeyRule(QStringLiteral("TWKCustomers"), d.dataField);
            DataField::set(txtComment_, d.dataField);
            txtComment_->setToolTip(d.help);
            txtComment_->setFixedHeight(
                txtComment_->fontMetrics().lineSpacing() * 4 + 2 * txtComment_->frameWidth() + 8);
            txtComment_->installEventFilter(this);
            auto* label = new QLabel(d.label);
            label->setBuddy(txtComment_);
            form->addRow(label, txtComment_);
            continue;
        }
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("txtBatchInfo_") + d.dataField);
        DataField::set(edit, d.dataField);
        edit->setToolTip(d.help);
        // Keys go through the processing records' checks; a box left is cleaned by the batch's own.
        KeypressFilter::install(edit, QStringLiteral("TWKCustomers"), d.dataField);
        // The length limits typing and pasting only: a stored value is shown whole.
        BoxTyping::install(edit, QStringLiteral("TWKCustomers"), d.dataField, d.maxLength);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field = d.dataField] {
            QString text = edit->text();
            cValidator::oValidator().ValidateKeypress(kind_.validationSection, field, 0, true, text);
            if (text != edit->text())
                edit->setText(text);
        });
        HelpTag::set(edit, d.help);
        auto* label = new QLabel(d.label);
        label->setBuddy(edit);
        form->addRow(label, edit);
        txtBatchInfo_[int(txtBatchInfo_.size())] = edit;
    }
    // The filing years: the program's year and the five before it.
    lstFYear_->setObjectName(QStringLiteral("lstFYear"));
    for (int year = sProgramYear.toInt(); year > sProgramYear.toInt() - 6; --year)
        lstFYear_->addItem(QString::number(year));
    lstFYear_->setMaximumHeight(lstFYear_->sizeHintForRow(0) * 3 + 2 * lstFYear_->frameWidth());
    // Every box of the record is reached by its label's access key, the lists too.
    const auto labelled = [](const QString& caption, QWidget* buddy) {
        auto* label = new QLabel(caption);
        label->setBuddy(buddy);
        return label;
    };
    form->addRow(labelled(QStringLiteral("Filing Year:"), lstFYear_), lstFYear_);
    txtSOrder_->setObjectName(QStringLiteral("txtSOrder"));
    txtNumOrders_->setObjectName(QStringLiteral("txtNumOrders"));
    HelpTag::set(lstFYear_, QStringLiteral("The filing year of the orders this batch holds."));
    HelpTag::set(txtSOrder_, QStringLiteral("The OrderID of one order that Add puts in the batch."));
    HelpTag::set(
        txtNumOrders_, QStringLiteral("How many of the filing year's pending orders Fill Batch puts in the batch."));
    form->addRow(labelled(QStringLiteral("Specific Order:"), txtSOrder_), txtSOrder_);
    form->addRow(labelled(QStringLiteral("Num Orders:"), txtNumOrders_), txtNumOrders_);
    auto* memberButtons = new QHBoxLayout;
    memberButtons->addWidget(
        makeButton("cmdFillBatchOrders", QStringLiteral("Fill Batch"), &frmProcBatchFiles::cmdFillBatchOrders_Click));
    memberButtons->addWidget(makeButton("cmdAddBOrder", QStringLiteral("Add"), &frmProcBatchFiles::cmdAddBOrder_Click));
    memberButtons->addWidget(
        makeButton("cmdRBatchOrder", QStringLiteral("Remove"), &frmProcBatchFiles::cmdRBatchOrder_Click));
    memberButtons->addStretch();
    auto* members = new QVBoxLayout;
    members->addWidget(labelled(QStringLiteral("Order List:"), lvBatchOrders_));
    members->addWidget(lvBatchOrders_, 1);
    members->addLayout(memberButtons);
    // What the batch's files are: the last one written, and any run that did not finish.
    lblFiles_->setObjectName(QStringLiteral("lblFiles"));
    // Files, users and machines as the runs' records name them.
    lblFiles_->setTextFormat(Qt::PlainText);
    lblFiles_->setWordWrap(true);
    lblFiles_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    members->addWidget(lblFiles_);
    auto* content = new QWidget;
    auto* detailBox = new QHBoxLayout(content);
    detailBox->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    detailBox->addLayout(left, 1);
    detailBox->addLayout(members, 1);
    // The boxes and the member list scroll when the screen is too low for them beside the
    // batch list's rows; Save, Cancel and the batch's files stay in view under them.
    auto* scroll = new RecordScroll(this);
    scroll->setObjectName(QStringLiteral("scrRecord"));
    scroll->setWidget(content);
    auto* detailFrame = new QVBoxLayout(fmeCInfo);
    detailFrame->addWidget(scroll, 1);

    // Post Batch Processing: the batch's files and e-mails.
    auto* cmdUpdates = new QGroupBox(QStringLiteral("Post Batch Processing"));
    cmdUpdates->setObjectName(QStringLiteral("cmdUpdates"));
    auto* post = new QHBoxLayout(cmdUpdates);
    post->addWidget(makeButton("cmdGenSpecFile", kind_.specButton, &frmProcBatchFiles::cmdGenSpecFile_Click));
    post->addWidget(makeButton("cmdDEMail", QStringLiteral("Dispatch E-Mails"), &frmProcBatchFiles::cmdDEMail_Click));
    if (!kind_.fire)
        post->addWidget(makeButton(
            "cmdGenReport", QStringLiteral("Generate Totals Report"), &frmProcBatchFiles::cmdGenReport_Click));
    else
        post->addWidget(makeButton(
            "cmdTransmitter", QStringLiteral("Transmitter Details..."), &frmProcBatchFiles::cmdTransmitter_Click));
    auto* commands = new QHBoxLayout;
    commands->addWidget(
        makeButton("cmdSave", QStringLiteral("Save"), &frmProcBatchFiles::cmdSave_Click), 0, Qt::AlignBottom);
    commands->addWidget(
        makeButton("cmdCancel", QStringLiteral("Cancel"), &frmProcBatchFiles::cmdCancel_Click), 0, Qt::AlignBottom);
    commands->addStretch();
    commands->addWidget(cmdUpdates);
    detailFrame->addLayout(commands);

    auto* page = new QVBoxLayout(this);
    page->addWidget(fmeBatches, 1);
    page->addWidget(fmeCInfo, 1);
}

DbConnection* frmProcBatchFiles::db() const
{
    return cTWK::Instance().Connection();
}

void frmProcBatchFiles::activateScreen()
{
    iActiveScreen = screenId();
}

QLineEdit* frmProcBatchFiles::box(const QString& dataField) const
{
    const int i = GetTextIndex(txtBatchInfo_, dataField);
    const auto it = txtBatchInfo_.find(i);
    return it != txtBatchInfo_.end() && DataField::of(it->second) == dataField ? it->second : nullptr;
}

void frmProcBatchFiles::clearBoxes()
{
    ClearTextBoxes(txtBatchInfo_);
    txtComment_->clear();
    // A number left in these would be typed onto ("5" becoming "105") and used by Fill and Add.
    txtSOrder_->clear();
    txtNumOrders_->clear();
}

bool frmProcBatchFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtComment_) {
        if (event->type() == QEvent::FocusIn)
            emit helpText(txtComment_->toolTip());
        // Left, the comment is cleaned whole like the other boxes; leaving is never refused.
        if (event->type() == QEvent::FocusOut && txtComment_->isEnabled()) {
            QString text = txtComment_->toPlainText();
            cValidator::oValidator().ValidateKeypress(
                kind_.validationSection, QStringLiteral("Comment"), 0, true, text);
            if (text != txtComment_->toPlainText())
                txtComment_->setPlainText(text);
        }
    }
    return TwkScreen::eventFilter(watched, event);
}

QLineEdit* frmProcBatchFiles::searchBox(const QString& dataField) const
{
    return search_->box(dataField);
}

QPushButton* frmProcBatchFiles::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void frmProcBatchFiles::SetEditMode(bool bEnabled)
{
    // While a batch is created or edited, the boxes hold the operator's work: nothing loads over it.
    editing_ = bEnabled;
    for (const char* name : {"cmdNew", "cmdEdit", "cmdDelete"})
        button(QLatin1String(name))->setEnabled(!bEnabled);
    lvBatches_->setEnabled(!bEnabled);
    for (auto& [i, e] : txtBatchInfo_)
        e->setEnabled(bEnabled);
    txtComment_->setEnabled(bEnabled);
    for (const char* name : {"cmdSave", "cmdCancel", "cmdAddBOrder", "cmdRBatchOrder", "cmdFillBatchOrders"})
        button(QLatin1String(name))->setEnabled(bEnabled);
    for (QWidget* w : std::initializer_list<QWidget*> {lstFYear_, txtSOrder_, txtNumOrders_, lvBatchOrders_})
        w->setEnabled(bEnabled);
}

void frmProcBatchFiles::PopulateBatches()
{
    if (!db())
        return;
    QList<std::pair<QString, QString>> conditions;
    for (const auto& [field, text] : search_->terms())
        if (!text.trimmed().isEmpty())
            conditions << std::pair {field, text};
    lvBatches_->clear();
    const std::optional<QList<QStringList>> rows = BatchStore::Search(*db(), kind_, conditions);
    if (!rows)
        return;
    const bool sorting = lvBatches_->isSortingEnabled();
    lvBatches_->setSortingEnabled(false);
    for (const QStringList& row : *rows)
        new QTreeWidgetItem(lvBatches_, row);
    lvBatches_->setSortingEnabled(sorting);
    // Ids and dates show whole ("FB2013-0001", not "FB201…"); the long comment keeps to its room.
    const int comment = GetColumnIndex(lvBatches_, QStringLiteral("Comment"));
    for (int c = 0; c < lvBatches_->columnCount(); ++c)
        if (c != comment)
            lvBatches_->resizeColumnToContents(c);
    if (lvBatches_->topLevelItemCount() > 0)
        selectBatch(lvBatches_->topLevelItem(0));
}

void frmProcBatchFiles::selectBatch(QTreeWidgetItem* item)
{
    if (item == lvBatches_->currentItem()) {
        if (!editing_)
            lvBatches_Click();
        return;
    }
    lvBatches_->setCurrentItem(item); // loads it (currentItemChanged)
}

void frmProcBatchFiles::lvBatches_Click()
{
    QTreeWidgetItem* item = lvBatches_->currentItem();
    if (!item || !db())
        return;
    lSelIndex_ = lvBatches_->indexOfTopLevelItem(item) + 1;
    std::unique_ptr<cTWKBatchHeader> header = BatchStore::LoadHeader(*db(), kind_, item->text(0));
    if (!header)
        return;
    cCurBatch_ = std::move(header);
    showHeader(*cCurBatch_);
    LoadBatchOrders();
    showFiles();
}

void frmProcBatchFiles::showFiles()
{
    lblFiles_->clear();
    runsShown_.clear();
    if (!cCurBatch_ || cCurBatch_->BatchID.isEmpty() || !db())
        return;
    DbError error;
    const QStringList orders = BatchFiles::OrderIds(members());
    if (const auto runs = BatchFiles::Runs(*db(), kind_, cCurBatch_->BatchID, &error)) {
        runsShown_ = *runs;
        if (const auto summary = BatchFiles::Summary(*db(), kind_, *cCurBatch_, orders, *runs, &error))
            lblFiles_->setText(*summary);
    }
}

void frmProcBatchFiles::showHeader(const cTWKBatchHeader& h)
{
    const std::pair<QString, QString> values[]
        = {{QStringLiteral("BatchID"), h.BatchID}, {QStringLiteral("TransState"), h.TransState},
            {QStringLiteral("TransDate"), h.TransDate}, {kind_.fileIdColumn, h.FileID()},
            {QStringLiteral("BatchDescription"), h.BatchDescription}, {QStringLiteral("OrderQty"), h.OrderQty}};
    for (const auto& [field, value] : values)
        SetTextByField(txtBatchInfo_, field, value);
    txtComment_->setPlainText(h.Comment);
    for (int i = 0; i < lstFYear_->count(); ++i)
        if (lstFYear_->item(i)->text().trimmed().toUpper() == h.BatchYear.trimmed().toUpper())
            lstFYear_->setCurrentRow(i);
}

void frmProcBatchFiles::LoadBatchOrders()
{
    if (!cCurBatch_ || !db())
        return;
    if (const auto rows = BatchMembers::Load(*db(), kind_, cCurBatch_->BatchID))
        setMembers(*rows);
}

void frmProcBatchFiles::setMembers(const QList<BatchMember>& rows)
{
    lvBatchOrders_->clear();
    for (const BatchMember& row : rows)
        appendMember(row);
}

void frmProcBatchFiles::appendMember(const BatchMember& row)
{
    AddListRow(lvBatchOrders_, row.BatchID,
        {{QStringLiteral("Seq"), row.Seq}, {QStringLiteral("OrderID"), row.OrderID},
            {QStringLiteral("WhoStamp"), row.WhoStamp}, {QStringLiteral("DateStamp"), row.DateStamp}});
}

QList<BatchMember> frmProcBatchFiles::members() const
{
    QList<BatchMember> rows;
    for (int i = 0; i < lvBatchOrders_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvBatchOrders_->topLevelItem(i);
        rows << BatchMember {item->text(0), item->text(1), item->text(2), item->text(3), item->text(4)};
    }
    return rows;
}

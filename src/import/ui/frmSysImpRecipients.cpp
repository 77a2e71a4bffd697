#include "import/ui/frmSysImpRecipients.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "import/ImportFiles.h"
#include "import/ImportSetupMemory.h"
#include "widgets/ListRow.h"
#include "widgets/ScreenHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString QuickBooksHelpText()
{
    const QString nl = QStringLiteral("\r\n");
    QString text = nl
        + QStringLiteral("Importing from QuickBooks is a breeze with Tarnwick. Follow the steps below to import your "
                         "QuickBooks data into the currect active Company and Filing Year.")
        + nl + nl;
    for (const char* line :
        {"1. Ensure your 1099 data and vendor information is setup correctly in the QuickBooks file you wish to import "
         "from.",
            "2. Verify your 1099 Data in QuickBooks using the 1099 Summary Report. (Optional)",
            "3. In QuickBooks, open the QuickBooks file you wish to import. ",
            "4. Click on the big 'Import Data' button below. ",
            "5. In QuickBooks, a dialog will display asking you to 'Authorize Tarnwick' to access your QuickBooks "
            "data. "
            "Agree. ",
            "6. Once you have authorized access for Tarnwick, your 1099-MISC Form data will be automatically "
            "imported. "})
        text += QString::fromUtf8(line) + nl;
    return text + nl + QStringLiteral("It's that easy!");
}

// widest: the text the list shows whole without scrolling sideways; longer rows scroll.
QTreeWidget* FieldList(const QStringList& headers, const QString& name, const QString& widest)
{
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    // Only the description shows; the other columns serve the code.
    for (int c = 0; c < headers.size() - 1; ++c)
        list->setColumnHidden(c, true);
    // The description column is as wide as its longest row, never cut short.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setMinimumWidth(list->fontMetrics().horizontalAdvance(widest)
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
        + 4 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2 * list->frameWidth() + 8);
    return list;
}

// The current cell sits in the shown description column: in a hidden one the arrow keys would move
// the current row without the list drawing it, and Join would take a row the user never saw chosen.
void SelectRow(QTreeWidget* list, int row)
{
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(
            list->topLevelItem(std::clamp(row, 0, list->topLevelItemCount() - 1)), list->columnCount() - 1);
}

void Fill(QTreeWidget* list, const QList<ImportFieldMap::ListRow>& rows, int select)
{
    list->clear();
    for (const ImportFieldMap::ListRow& r : rows)
        list->addTopLevelItem(new QTreeWidgetItem({r.SortKey, r.FieldName, r.Description}));
    SelectRow(list, select);
}

int Row(const QTreeWidget* list)
{
    QTreeWidgetItem* item = list->currentItem();
    return item ? list->indexOfTopLevelItem(item) : (list->topLevelItemCount() > 0 ? 0 : -1);
}

} // namespace

frmSysImpRecipients::frmSysImpRecipients(QWidget* parent)
    : TwkScreen(ScreenId, parent)
{
    setObjectName(QStringLiteral("frmSysImpRecipients"));
    build();

    run_.ShowCounter = [this](bool visible, int count) { showCounter(visible, count); };
    run_.ReloadFileFields = [this] {
        run_.Map.LoadFileFields(
            ImportFiles::GetHeaders(run_.iImportFormat, txtFileName_->text(), hasHeaders(), selectedSheet()));
    };
    run_.OpenSource = [this] {
        return ImportFiles::OpenRows(run_.iImportFormat, txtFileName_->text(), hasHeaders(), selectedSheet());
    };
    template_.ShowCounter = [this](bool visible, int count) { showCounter(visible, count); };
    template_.CompanyCreated = [this](const cCompany& company) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(company.CompanyID);
        if (ScreenHost* host = ScreenHost::Of(this))
            host->SetMainCaption(company.CompanyID, company.Name1, company.Name2);
    };
    template_.CompanyRestored = [this](const cCompany& company) {
        if (ScreenHost* host = ScreenHost::Of(this))
            host->SetMainCaption(company.CompanyID, company.Name1, company.Name2);
    };

    // The screen opens on the format and form of the last import; the first time on a workbook
    // and the list's first form, and never on an accounting package this computer cannot reach.
    ImportSetupMemory::Choice choice = ImportSetupMemory::LastChoice().value_or(
        ImportSetupMemory::Choice {RecipientImport::XLS, QStringLiteral("1042S")});
    const RecipientImport::AccountingPackage& link = RecipientImport::AccountingLink();
    if (choice.format == RecipientImport::QuickBooks && link.available && !link.available())
        choice.format = RecipientImport::XLS;
    const QList<QListWidgetItem*> form = lstFormType_->findItems(choice.formID, Qt::MatchExactly);
    bLoading_ = true;
    selectForm(form.isEmpty() ? 0 : lstFormType_->row(form.first()));
    lstFormType_Click();
    bLoading_ = false;
    opIFormat_[std::size_t(choice.format)]->setChecked(true);
    opIFormat_Click(choice.format);
}

void frmSysImpRecipients::activateScreen()
{
    iActiveScreen = ScreenId;
}

QPushButton* frmSysImpRecipients::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void frmSysImpRecipients::build()
{
    auto* outer = new QVBoxLayout(this);
    auto* fmeImport = new QGroupBox(QStringLiteral("Import Setup"));
    fmeImport->setObjectName(QStringLiteral("fmeImport"));
    auto* inner = new QVBoxLayout(fmeImport);
    inner->addWidget(buildSetup());
    listsBox_ = buildLists();
    inner->addWidget(listsBox_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildTemplateFrame(), 1);
    bottom->addWidget(buildQuickBooksFrame(), 2);
    inner->addLayout(bottom);
    innerLayout_ = inner;
    bottomLayout_ = bottom;
    outer->addWidget(fmeImport);
}

QWidget* frmSysImpRecipients::buildSetup()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    grid->addWidget(new QLabel(QStringLiteral("Import Format:")), 0, 0);
    auto* formats = new QHBoxLayout;
    formatGroup_ = new QButtonGroup(this);
    // CSV leaves S to the system field list: a mapping is made from the keyboard by going from one
    // field list to the other, so both lists need a key, and their captions have few letters free.
    const QStringList formatCaptions = {QStringLiteral("XLS"), QStringLiteral("CS&V"), QStringLiteral("Quickbooks")};
    for (int i = 0; i < 3; ++i) {
        opIFormat_[std::size_t(i)] = new QRadioButton(formatCaptions.at(i));
        opIFormat_[std::size_t(i)]->setObjectName(QStringLiteral("opIFormat%1").arg(i));
        formatGroup_->addButton(opIFormat_[std::size_t(i)], i);
        formats->addWidget(opIFormat_[std::size_t(i)]);
    }
    formats->addStretch();
    grid->addLayout(formats, 0, 1, 1, 2);
    connect(formatGroup_, &QButtonGroup::idClicked, this, &frmSysImpRecipients::opIFormat_Click);

    auto* lblFile = new QLabel(QStringLiteral("File Name:"));
    lblFile->setObjectName(QStringLiteral("lblFileName"));
    txtFileName_ = new QLineEdit;
    txtFileName_->setObjectName(QStringLiteral("txtFileName"));
    txtFileName_->setReadOnly(true);
    txtFileName_->installEventFilter(this);
    lblFile->setBuddy(txtFileName_);
    auto* cmdSelIFile = new QPushButton(QStringLiteral("Select File"));
    cmdSelIFile->setObjectName(QStringLiteral("cmdSelIFile"));
    connect(cmdSelIFile, &QPushButton::clicked, this, &frmSysImpRecipients::cmdSelIFile_Click);
    grid->addWidget(lblFile, 1, 0);
    grid->addWidget(txtFileName_, 1, 1);
    grid->addWidget(cmdSelIFile, 1, 2);

    auto* lblColHeaders = new QLabel(QStringLiteral("First Row Has Column Headers?:"));
    lblColHeaders->setObjectName(QStringLiteral("lblColHeaders"));
    auto* headers = new QHBoxLayout;
    headersGroup_ = new QButtonGroup(this);
    const QStringList headerCaptions = {QStringLiteral("Yes"), QStringLiteral("No")};
    for (int i = 0; i < 2; ++i) {
        opHeaders_[std::size_t(i)] = new QRadioButton(headerCaptions.at(i));
        opHeaders_[std::size_t(i)]->setObjectName(QStringLiteral("opHeaders%1").arg(i));
        headersGroup_->addButton(opHeaders_[std::size_t(i)], i);
        headers->addWidget(opHeaders_[std::size_t(i)]);
    }
    opHeaders_[0]->setChecked(true);
    headers->addStretch();
    connect(headersGroup_, &QButtonGroup::idClicked, this, &frmSysImpRecipients::opHeaders_Click);
    grid->addWidget(lblColHeaders, 2, 0);
    grid->addLayout(headers, 2, 1, 1, 2);
    // The labels' column keeps its width when the accounting-package layout hides the longer
    // labels, so the format buttons stay where they are.
    grid->setColumnMinimumWidth(0, std::max(lblColHeaders->sizeHint().width(), lblFile->sizeHint().width()));

    auto* lblXLSSheet = new QLabel(QStringLiteral("Sheet Name:"));
    lblXLSSheet->setObjectName(QStringLiteral("lblXLSSheet"));
    lstXLSSheet_ = new QListWidget;
    lstXLSSheet_->setObjectName(QStringLiteral("lstXLSSheet"));
    lstXLSSheet_->setMaximumHeight(90);
    lblXLSSheet->setBuddy(lstXLSSheet_);
    auto* lblFormType = new QLabel(QStringLiteral("Form Type:"));
    lblFormType->setObjectName(QStringLiteral("lblFormType"));
    lstFormType_ = new QListWidget;
    lstFormType_->setObjectName(QStringLiteral("lstFormType"));
    lstFormType_->setMaximumHeight(90);
    // The FormIDs in the order of their codes: 1042S first, 3921 and 3922 after 1099SA.
    QStringList formIDs;
    for (const FormEntry& form : FormCatalogue::kForms)
        formIDs << FormCatalogue::toQString(form.formId);
    formIDs.sort();
    lstFormType_->addItems(formIDs);
    lblFormType->setBuddy(lstFormType_);
    // Another sheet or form reloads the mapping, after a question: the user moving through a list
    // with the keys is asked once the choice settles, not at every row passed. An emptied list
    // (another file, another format) is no choice of a sheet.
    connect(lstXLSSheet_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!restoring_ && row >= 0 && !lstXLSSheet_->hasFocus())
            lstXLSSheet_Click();
    });
    ListRow::OnSettled(lstXLSSheet_, [this] {
        if (lstXLSSheet_->currentRow() >= 0 && lstXLSSheet_->currentRow() != iPrevSheet_)
            lstXLSSheet_Click();
    });
    connect(lstFormType_, &QListWidget::currentRowChanged, this, [this] {
        if (!restoring_ && !lstFormType_->hasFocus())
            lstFormType_Click();
    });
    ListRow::OnSettled(lstFormType_, [this] {
        if (lstFormType_->currentRow() >= 0 && lstFormType_->currentRow() != iPrevFormType_)
            lstFormType_Click();
    });
    auto* lists = new QHBoxLayout;
    lists->addWidget(lblXLSSheet);
    lists->addWidget(lstXLSSheet_, 1);
    lists->addWidget(lblFormType);
    lists->addWidget(lstFormType_, 1);
    grid->addLayout(lists, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    fileControls_ = {lblFile, txtFileName_, cmdSelIFile, opHeaders_[0], opHeaders_[1], lblColHeaders, lblXLSSheet,
        lstXLSSheet_, lblFormType, lstFormType_};
    return box;
}

QWidget* frmSysImpRecipients::buildLists()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    lvSysFields_
        = FieldList({QStringLiteral("SortKey"), QStringLiteral("FieldName"), QStringLiteral("Field Description")},
            QStringLiteral("lvSysFields"), QStringLiteral("Recipient First AND Last Name"));
    lvImportFields_
        = FieldList({QStringLiteral("SortKey"), QStringLiteral("FieldName"), QStringLiteral("Field Description")},
            QStringLiteral("lvImportFields"), QStringLiteral("Column Heading"));
    lvFieldMap_ = FieldList({QStringLiteral("FieldMap"), QStringLiteral("Type"), QStringLiteral("ImpFieldLoc"),
                                QStringLiteral("Map Description")},
        QStringLiteral("lvFieldMap"), QStringLiteral("Recipient Street Address/Column Heading"));
    auto* lblSysFields = new QLabel(QStringLiteral("&System Fields"));
    lblSysFields->setObjectName(QStringLiteral("lblSysFields"));
    lblSysFields->setBuddy(lvSysFields_);
    auto* lblFileFields = new QLabel(QStringLiteral("Fi&le Fields"));
    lblFileFields->setObjectName(QStringLiteral("lblFileFields"));
    lblFileFields->setBuddy(lvImportFields_);
    auto* lblMap = new QLabel(QStringLiteral("Field Mapping"));
    lblMap->setObjectName(QStringLiteral("lblFieldMap"));
    lblMap->setBuddy(lvFieldMap_);

    auto* cmdJoin = new QPushButton(QStringLiteral("&Join"));
    cmdJoin->setObjectName(QStringLiteral("cmdJoin"));
    auto* cmdUnjoin = new QPushButton(QStringLiteral("&Unjoin"));
    cmdUnjoin->setObjectName(QStringLiteral("cmdUnjoin"));
    connect(cmdJoin, &QPushButton::clicked, this, &frmSysImpRecipients::cmdJoin_Click);
    connect(cmdUnjoin, &QPushButton::clicked, this, &frmSysImpRecipients::cmdUnjoin_Click);
    // A double click or Enter on a field joins the two selected rows; on a mapping row unjoins it.
    for (QTreeWidget* list : {lvSysFields_, lvImportFields_})
        connect(list, &QTreeWidget::itemActivated, this, &frmSysImpRecipients::cmdJoin_Click);
    connect(lvFieldMap_, &QTreeWidget::itemActivated, this, &frmSysImpRecipients::cmdUnjoin_Click);
    auto* joinColumn = new QVBoxLayout;
    joinColumn->addStretch();
    joinColumn->addWidget(cmdJoin);
    joinColumn->addWidget(cmdUnjoin);
    joinColumn->addStretch();

    grid->addWidget(lblSysFields, 0, 0);
    grid->addWidget(lblFileFields, 0, 1);
    grid->addWidget(lblMap, 0, 3);
    grid->addWidget(lvSysFields_, 1, 0);
    grid->addWidget(lvImportFields_, 1, 1);
    grid->addLayout(joinColumn, 1, 2);
    grid->addWidget(lvFieldMap_, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);

    auto* commands = new QHBoxLayout;
    auto* cmdClearImport = new QPushButton(QStringLiteral("Clear"));
    cmdClearImport->setObjectName(QStringLiteral("cmdClearImport"));
    auto* cmdImportData = new QPushButton(QStringLiteral("&Import Data"));
    cmdImportData->setObjectName(QStringLiteral("cmdImportData"));
    connect(cmdClearImport, &QPushButton::clicked, this, &frmSysImpRecipients::cmdClearImport_Click);
    connect(cmdImportData, &QPushButton::clicked, this, &frmSysImpRecipients::cmdImportData_Click);
    lblICntr_ = new QLabel;
    lblICntr_->setObjectName(QStringLiteral("lblICntr"));
    lblICntr_->setVisible(false);
    commands->addWidget(cmdClearImport);
    commands->addStretch();
    commands->addWidget(lblICntr_);
    commands->addWidget(cmdImportData);
    grid->addLayout(commands, 2, 0, 1, 4);

    fileControls_ << lvSysFields_ << lvImportFields_ << lvFieldMap_ << lblSysFields << lblFileFields << lblMap
                  << cmdJoin << cmdUnjoin << cmdClearImport;
    return box;
}

QWidget* frmSysImpRecipients::buildTemplateFrame()
{
    fmeTImport_ = new QGroupBox(QStringLiteral("~Optional~"));
    fmeTImport_->setObjectName(QStringLiteral("fmeTImport"));
    fmeTImport_->setAcceptDrops(true);
    fmeTImport_->installEventFilter(this);
    auto* layout = new QVBoxLayout(fmeTImport_);
    cbAsCorr_ = new QCheckBox(QStringLiteral("As Corrections/Additions"));
    cbAsCorr_->setObjectName(QStringLiteral("cbAsCorr"));
    lblAutoImportXLS_ = new QLabel(QStringLiteral("Drag an TWK XLS Template file here to Auto Import"));
    lblAutoImportXLS_->setObjectName(QStringLiteral("lblAutoImportXLS"));
    lblAutoImportXLS_->setWordWrap(true);
    lblAutoImportXLS_->setAlignment(Qt::AlignCenter);
    lblAutoImportXLS_->setFrameShape(QFrame::StyledPanel);
    lblAutoImportXLS_->setMinimumHeight(lblAutoImportXLS_->fontMetrics().height() * 3);
    lblAutoImportXLS_->setAcceptDrops(true);
    lblAutoImportXLS_->installEventFilter(this);
    // The same import for a keyboard user, or a file manager that cannot drag: a file dialog.
    auto* cmdAutoImport = new QPushButton(QStringLiteral("Auto Import Template &Workbook..."));
    cmdAutoImport->setObjectName(QStringLiteral("cmdAutoImport"));
    connect(cmdAutoImport, &QPushButton::clicked, this, &frmSysImpRecipients::cmdAutoImport_Click);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdAutoImport);
    layout->addWidget(cbAsCorr_);
    layout->addWidget(lblAutoImportXLS_, 1);
    layout->addLayout(row);
    fileControls_ << fmeTImport_;
    return fmeTImport_;
}

QWidget* frmSysImpRecipients::buildQuickBooksFrame()
{
    fmeQBHelp_ = new QGroupBox(QStringLiteral("QuickBooks® Import Instructions"));
    fmeQBHelp_->setObjectName(QStringLiteral("fmeQBHelp"));
    auto* layout = new QVBoxLayout(fmeQBHelp_);
    lblQuickBooksHelp_ = new QLabel(QuickBooksHelpText());
    lblQuickBooksHelp_->setObjectName(QStringLiteral("lblQuickBooksHelp"));
    lblQuickBooksHelp_->setWordWrap(true);
    lblQuickBooksHelp_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The instructions scroll in a short window instead of losing their last lines.
    auto* helpArea = new QScrollArea;
    helpArea->setObjectName(QStringLiteral("sclQuickBooksHelp"));
    helpArea->setWidgetResizable(true);
    helpArea->setFrameShape(QFrame::NoFrame);
    helpArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpArea->setWidget(lblQuickBooksHelp_);
    auto* cmdConnect = new QPushButton(QStringLiteral("Co&nnect"));
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    connect(cmdConnect, &QPushButton::clicked, this, [] {
        if (RecipientImport::AccountingLink().connect)
            RecipientImport::AccountingLink().connect();
    });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdConnect);
    layout->addWidget(helpArea, 1);
    // Said up front, so that nobody follows the steps above on a computer that cannot reach the package.
    const RecipientImport::AccountingPackage& link = RecipientImport::AccountingLink();
    if (link.available && !link.available()) {
        auto* unavailable = new QLabel(link.unavailableText);
        unavailable->setObjectName(QStringLiteral("lblQuickBooksUnavailable"));
        unavailable->setWordWrap(true);
        QFont bold = unavailable->font();
        bold.setBold(true);
        unavailable->setFont(bold);
        layout->addWidget(unavailable);
    }
    layout->addLayout(row);
    return fmeQBHelp_;
}

void frmSysImpRecipients::applyLayout(bool quickBooks)
{
    for (QWidget* w : std::as_const(fileControls_)) {
        w->setVisible(!quickBooks);
        w->setEnabled(!quickBooks);
    }
    fmeQBHelp_->setVisible(quickBooks);
    // The instructions take the room the hidden lists leave, and the big Import Data button they
    // speak of comes below them.
    innerLayout_->removeWidget(listsBox_);
    innerLayout_->insertWidget(quickBooks ? 2 : 1, listsBox_, quickBooks ? 0 : 1);
    innerLayout_->setStretchFactor(bottomLayout_, quickBooks ? 1 : 0);
    if (QPushButton* importData = button(QStringLiteral("cmdImportData")))
        importData->setMinimumWidth(
            quickBooks ? 4 * importData->fontMetrics().horizontalAdvance(importData->text()) : 0);
}

bool frmSysImpRecipients::hasHeaders() const
{
    return opHeaders_[0]->isChecked();
}

QString frmSysImpRecipients::selectedSheet() const
{
    // The sheet's own name: the list shows it without its apostrophes.
    const QListWidgetItem* item = lstXLSSheet_->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QStringLiteral("Sheet1");
}

int frmSysImpRecipients::sheetRow(const QString& name) const
{
    for (int row = 0; row < lstXLSSheet_->count(); ++row)
        if (lstXLSSheet_->item(row)->data(Qt::UserRole).toString() == name)
            return row;
    return -1;
}

void frmSysImpRecipients::selectSheet(int row)
{
    restoring_ = true;
    lstXLSSheet_->setCurrentRow(row);
    restoring_ = false;
}

void frmSysImpRecipients::selectForm(int row)
{
    restoring_ = true;
    lstFormType_->setCurrentRow(row);
    restoring_ = false;
}

void frmSysImpRecipients::showLists(int sysRow, int fileRow, int mapRow)
{
    Fill(lvSysFields_, run_.Map.SysFields, sysRow);
    Fill(lvImportFields_, run_.Map.ImportFields, fileRow);
    lvFieldMap_->clear();
    for (const ImportFieldMap::MapRow& m : run_.Map.FieldMap)
        lvFieldMap_->addTopLevelItem(new QTreeWidgetItem({m.FieldMap, m.Type, m.ImpFieldLoc, m.MapDescrip}));
    SelectRow(lvFieldMap_, mapRow);
}

void frmSysImpRecipients::LoadSystemFields()
{
    const QListWidgetItem* item = lstFormType_->currentItem();
    run_.FormID = item ? item->text() : QString();
    run_.Map.LoadSystemFields(run_.FormID);
    showLists();
}

void frmSysImpRecipients::LoadFileFields()
{
    // A file the reader cannot use is said once: the reader's reason, or the screen's own.
    MessageLimit once(1);
    const QString path = txtFileName_->text();
    const QString sheet = selectedSheet();
    const QString headers = ImportFiles::GetHeaders(run_.iImportFormat, path, hasHeaders(), sheet);
    headerList_ = headers;
    if (!run_.Map.LoadFileFields(headers)) {
        // Before a sheet is chosen a workbook is read under the name Sheet1, which it may not have.
        if (run_.iImportFormat != RecipientImport::XLS || sheet != u"Sheet1")
            Prompter::current().warning(QString(),
                QStringLiteral("Unable to retrieve headers. Check the validity of "
                               "the file and try again."));
    }
    showLists();
}

void frmSysImpRecipients::opIFormat_Click(int index)
{
    (void)index;
    const int format = formatGroup_->checkedId();
    if (!txtFileName_->text().trimmed().isEmpty() && format != iPrevFormat_) {
        if (!Prompter::current().yesNo(QString(),
                QStringLiteral("Changing import formats will remove your current "
                               "import setup. Are you sure you wish to continue?"))) {
            opIFormat_[std::size_t(iPrevFormat_)]->setChecked(true);
            return;
        }
        cmdClearImport_Click();
        run_.Map.ImportFields.clear();
        txtFileName_->clear();
        showLists();
    }
    applyLayout(format == RecipientImport::QuickBooks);
    if (format != RecipientImport::XLS)
        lstXLSSheet_->clear();
    lstXLSSheet_->setEnabled(format == RecipientImport::XLS);
    run_.iImportFormat = format;
    iPrevFormat_ = format;
}

void frmSysImpRecipients::cmdSelIFile_Click()
{
    cTWK& twk = cTWK::Instance();
    if (twk.CurrentCompany.RecordType == u"ORDERP" && twk.GetDefaultObj(QStringLiteral("EditOrders")).DValue != u"Y") {
        Prompter::current().warning(QString(), QStringLiteral("You cannot edit a company of this type!"));
        return;
    }
    const QString filter = run_.iImportFormat == RecipientImport::CSV ? QStringLiteral("CSV Files (*.csv)")
                                                                      : QStringLiteral("Excel Files (*.xls *.xlsx)");
    const QString path = Prompter::current().openFileName(QStringLiteral("Select File"), QString(), filter);
    if (path.trimmed().isEmpty())
        return;
    // A damaged or empty file is said once, whichever reader finds it first.
    MessageLimit once(1);
    run_.Map.FieldMap.clear();
    run_.Map.ImportFields.clear();
    restoring_ = true;
    lstXLSSheet_->clear();
    restoring_ = false;
    txtFileName_->setText(path);
    LoadFileFields();
    LoadSystemFields();
    if (run_.iImportFormat == RecipientImport::XLS) {
        bNewFile_ = true;
        LoadSheetList(); // the first sheet's columns, joined as they come
    } else {
        autoJoin();
    }
}

void frmSysImpRecipients::LoadSheetList()
{
    restoring_ = true;
    lstXLSSheet_->clear();
    restoring_ = false;
    const QString list = ImportFiles::GetSheetItems(txtFileName_->text());
    if (list.trimmed().isEmpty())
        return;
    restoring_ = true;
    for (const QString& sheet : list.split(u'/')) {
        if (sheet.isEmpty())
            continue;
        // Shown without its apostrophes; read by its own name, so that "Bob's" is never "Bobs".
        auto* item = new QListWidgetItem(QString(sheet).remove(u'\''), lstXLSSheet_);
        item->setData(Qt::UserRole, sheet);
    }
    restoring_ = false;
    if (lstXLSSheet_->count() > 0) {
        selectSheet(0);
        lstXLSSheet_Click();
    }
}

void frmSysImpRecipients::lstXLSSheet_Click()
{
    if (!bNewFile_ && !bAutoImporting) {
        if (!Prompter::current().yesNo(QString(),
                QStringLiteral("Changing XLS Sheets will cause your import layout "
                               "to be reloaded. Are you sure you wish to continue?"))) {
            selectSheet(iPrevSheet_);
            return;
        }
    }
    bNewFile_ = false;
    iPrevSheet_ = lstXLSSheet_->currentRow();
    cmdClearImport_Click();
    run_.Map.ImportFields.clear();
    LoadFileFields();
    LoadSystemFields();
    autoJoin();
}

void frmSysImpRecipients::autoJoin()
{
    if (bAutoImporting || run_.Map.ImportFields.isEmpty())
        return;
    const std::optional<ImportSetupMemory::Pairs> remembered
        = ImportSetupMemory::RecallMapping(run_.FormID, headerList_);
    if (remembered)
        run_.Map.Rejoin(*remembered);
    else
        run_.Map.AutoJoin();
    showLists();
}

void frmSysImpRecipients::opHeaders_Click(int index)
{
    (void)index;
    const QString path = txtFileName_->text();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    run_.Map.ImportFields.clear();
    LoadFileFields();
}

void frmSysImpRecipients::lstFormType_Click()
{
    if (!bLoading_ && !run_.Map.FieldMap.isEmpty() && !bAutoImporting) {
        if (!Prompter::current().yesNo(QString(),
                QStringLiteral("Selecting this form will cause your current mapping "
                               "information to be erased, do you wish to proceed?"))) {
            selectForm(iPrevFormType_);
            return;
        }
    }
    cmdClearImport_Click();
    iPrevFormType_ = lstFormType_->currentRow();
    LoadSystemFields();
    if (!bLoading_)
        autoJoin();
}

void frmSysImpRecipients::cmdJoin_Click()
{
    const int sysRow = Row(lvSysFields_);
    const int fileRow = Row(lvImportFields_);
    int nextSys = 0;
    int nextFile = 0;
    switch (run_.Map.Join(sysRow, fileRow, bAutoImporting, &nextSys, &nextFile)) {
    case ImportFieldMap::JoinResult::NothingToJoin:
        Prompter::current().warning(QString(), ImportFieldMap::NothingToJoinText());
        return;
    case ImportFieldMap::JoinResult::Duplicate:
        Prompter::current().warning(QString(), ImportFieldMap::DuplicateText());
        return;
    case ImportFieldMap::JoinResult::Heading:
        return;
    case ImportFieldMap::JoinResult::Joined:
        showLists(nextSys, nextFile, int(run_.Map.FieldMap.size()) - 1);
        return;
    }
}

void frmSysImpRecipients::cmdUnjoin_Click()
{
    if (run_.Map.FieldMap.isEmpty())
        return;
    run_.Map.Unjoin(std::max(0, Row(lvFieldMap_)));
    run_.Map.ImportFields.clear();
    LoadFileFields();
    LoadSystemFields();
}

void frmSysImpRecipients::cmdClearImport_Click()
{
    if (run_.Map.FieldMap.isEmpty())
        return;
    const QListWidgetItem* item = lstFormType_->currentItem();
    run_.FormID = item ? item->text() : QString();
    run_.cmdClearImport_Click();
    showLists();
}

void frmSysImpRecipients::cmdImportData_Click()
{
    if (run_.iImportFormat != RecipientImport::QuickBooks) {
        const QListWidgetItem* item = lstFormType_->currentItem();
        run_.FormID = item ? item->text() : QString();
    }
    if (run_.Run()) {
        // The next visit starts here, and the next file with these headers comes mapped alike.
        ImportSetupMemory::RememberChoice({run_.iImportFormat, run_.FormID});
        if (run_.iImportFormat != RecipientImport::QuickBooks)
            ImportSetupMemory::RememberMapping(run_.FormID, headerList_, run_.Map.Joined());
    }
    if (run_.iImportFormat == RecipientImport::QuickBooks) {
        const auto found = lstFormType_->findItems(run_.FormID, Qt::MatchExactly);
        if (!found.isEmpty())
            selectForm(lstFormType_->row(found.first()));
    }
}

void frmSysImpRecipients::showCounter(bool visible, int count)
{
    lblICntr_->setText(QString::number(count));
    lblICntr_->setVisible(visible);
}

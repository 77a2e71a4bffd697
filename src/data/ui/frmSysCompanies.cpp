/*
 * Lists the stored companies and keeps the selected row, the active company, the editor and the
 * logo dialog in step. A search runs through PopulateCompanies, which fills the list and hands row
 * 1 to SelectAndHandle; from there lvCompanies_Click reads the company, makes it active and shows
 * it in the editor. Clicks, arrow keys and Enter reach the same handler directly. Row numbers kept
 * in lCurIndex_ count from 1, while Qt's own count from 0. Activation reloads the list only in
 * browse mode, and quietly.
 */
#include "data/ui/frmSysCompanies.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/Twips.h"
#include "data/CompanySearch.h"
#include "data/RowReader.h"
#include "data/cTWK.h"
#include "data/ui/frmSysCompaniesImage.h"
#include "widgets/BrowsePalette.h"
#include "widgets/HelpTag.h"
#include "widgets/ScreenHost.h"
#include "widgets/SearchStrip.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// The list's columns: key (a Company column, also the heading), width in twips and the company's
// field shown in it.
struct ListColumn
{
    const char* key;
    int twips;
    QString cCompany::*field;
};
// CompanyID has to stay the first entry, because selectedCompanyID reads the ID from column 0. The
// other columns are found by key, so their order matters only for display.
const ListColumn kColumns[] = {{"CompanyID", 1100, &cCompany::CompanyID}, {"RecordType", 1440, &cCompany::RecordType},
    {"TaxID", 1000, &cCompany::TaxID}, {"EINType", 800, &cCompany::EINType}, {"Name1", 1000, &cCompany::Name1},
    {"Name2", 1000, &cCompany::Name2}, {"Address1", 1500, &cCompany::Address1}, {"Address2", 2000, &cCompany::Address2},
    {"City", 1440, &cCompany::City}, {"State", 1500, &cCompany::State}, {"ZipCode", 1440, &cCompany::ZipCode},
    {"CountryCode", 400, &cCompany::CountryCode}, {"ProvCode", 400, &cCompany::ProvCode},
    {"TelephoneNumber", 1440, &cCompany::TelephoneNumber}, {"TelephoneExtension", 1440, &cCompany::TelephoneExtension},
    {"FaxNumber", 1440, &cCompany::FaxNumber}, {"EMailAddress", 1440, &cCompany::EMailAddress},
    {"WebSite", 1440, &cCompany::WebSite}, {"ForeignEntityInd", 1440, &cCompany::ForeignEntityInd},
    {"TransferAgentInd", 1440, &cCompany::TransferAgentInd}, {"LastFilingInd", 1440, &cCompany::LastFilingInd},
    {"DefaultForm", 1440, &cCompany::DefaultForm}, {"FormYear", 1440, &cCompany::FormYear},
    {"WhoStamp", 1440, &cCompany::WhoStamp}, {"DateStamp", 1440, &cCompany::DateStamp}};

// The first name of each entry comes back from the strip's terms() and goes to CompanySearch::add
// as the field to filter on.
const QList<SearchField> kSearch = {
    {"CompanyID", "CmpID:",
        "Enter the CompanyID of the Company you wish to filter by. Wildcards are permited. E.G. 1099* would mean any "
        "form that started with 1099, in this case excluding forms 5498, and 1098. Valid FormIDs: 1098, "
        "1098C,1098E,1098T,1099A,1099B,1099C,1099CAP,1099DIV,1099G,1099H,1099INT,1099LTC,1099MISC,1099OID,1099PATR,"
        "1099Q,1099R,1099S,1099SA,5498,5498ESA,5498SA,W2G"},
    {"TaxID", "TaxID:", "Enter the TaxID of the Company you are searching for."},
    {"Name1", "Name1:", "Enter the First Name line of the company you are searching for."},
    {"Name2", "Name2:", "Enter the second Name line of the company you are searching for."},
    {"Address1", "Addr:", "Enter the Address of the company you are searching for."},
    {"ZipCode", "Zip:", "Enter the Zip Code of the Company you are searching for."},
    {"City", "City:", "Enter the City of the Company you are searching for."},
    {"FormYear", "FYear:", "Enter the Filing year of the Company you are searching for."},
    {"State", "State:", "Enter the State of the company you are searching for."},
    {"EMailAddress", "EMail:", "Enter the E-Mail address of the company you are searching for."},
};

} // namespace

frmSysCompanies::frmSysCompanies(QWidget* parent)
    : TwkScreen(ScreenId, parent)
    , lvCompanies_(new QTreeWidget)
    , lblDisplaying_(new QLabel)
    , lstFYear_(new QListWidget)
    , lstEINType_(new QListWidget)
    , lstDefaultForm_(new QListWidget)
    , logoDialog_(new frmSysCompaniesImage(this))
{
    setObjectName(QStringLiteral("frmSysCompanies"));
    // The stored company is shown in disabled boxes until Edit: keep it readable.
    KeepReadableWhenBrowsed(this);
    buildList();

    // Identify Companies: the search, the list and its buttons.
    auto* identify = new QGroupBox(QStringLiteral("Identify Companies"));
    identify->setObjectName(QStringLiteral("fmeCompanies"));
    search_ = new SearchStrip(kSearch, {SearchStrip::Captions::Beside, 5, 50});
    connect(search_, &SearchStrip::search, this, &frmSysCompanies::cmdSearch_Click);

    auto makeButton = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton* cmdMarkActive = makeButton("cmdMarkActive", "Mark As Active Company");
    QPushButton* cmdNew = makeButton("cmdNew", "New");
    QPushButton* cmdEdit = makeButton("cmdEdit", "Edit");
    QPushButton* cmdDelete = makeButton("cmdDelete", "Delete");
    connect(cmdMarkActive, &QPushButton::clicked, this, &frmSysCompanies::cmdMarkActive_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmSysCompanies::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSysCompanies::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSysCompanies::cmdDelete_Click);
    lblDisplaying_->setObjectName(QStringLiteral("lblDisplaying"));
    lblDisplaying_->setVisible(false);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {cmdMarkActive, cmdNew, cmdEdit, cmdDelete})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    auto* hints = new QHBoxLayout;
    hints->addWidget(lblDisplaying_);
    hints->addStretch(1);
    hints->addWidget(new QLabel(QStringLiteral("Select A Company Above To Make It The 'Active Company'")));

    auto* identifyBox = new QVBoxLayout(identify);
    identifyBox->addWidget(search_);
    identifyBox->addWidget(lvCompanies_, 1);
    identifyBox->addLayout(hints);
    identifyBox->addLayout(listButtons);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(identify, 1);
    outer->addWidget(buildEditor());

    // The list buttons and the editor must exist by now: SetEditMode looks up six buttons by name
    // and uses the results without a null check.
    SetEditMode(false);
    // The first company becomes active quietly when the screen is made.
    bSupressMarkActivePU = true;
    // Runs the whole selection handling from the constructor, so the editor's boxes and the logo
    // dialog have to be made before it.
    PopulateCompanies(CompanySearch());
    bSupressMarkActivePU = false;
}

void frmSysCompanies::buildList()
{
    lvCompanies_->setObjectName(QStringLiteral("lvCompanies"));
    lvCompanies_->setRootIsDecorated(false);
    lvCompanies_->setUniformRowHeights(true);
    lvCompanies_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvCompanies_->setColumnCount(int(std::size(kColumns)));
    QStringList headers;
    for (const ListColumn& c : kColumns)
        headers << QLatin1String(c.key);
    lvCompanies_->setHeaderLabels(headers);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        // The key is stored with the column so that fillRow can find the column by name instead of
        // by position.
        SetColumnKey(lvCompanies_, i, QLatin1String(kColumns[i].key));
        SetColumnWidth(lvCompanies_, i, Twips::toPixels(kColumns[i].twips));
    }
    lvCompanies_->header()->setSectionsClickable(true);
    // The right button or the menu keys put up the main window's company menu; its items come
    // back as editCompany.
    ScreenHost::OfferRecordMenu(lvCompanies_, this, ScreenHost::RecordMenu::Company);

    // Every way of selecting a row makes its company active: a click or the arrow keys move the
    // current row, Enter (or a double click) confirms the row that is current.
    connect(lvCompanies_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        // The current row becomes null when the list loses its last row, and a row the handling
        // already ran for needs no second run.
        if (now && now != handled_)
            lvCompanies_Click();
    });
    // Activation does not look at handled_, so Enter on the row that is already current runs the
    // handling again, which a change of current row could not do.
    connect(lvCompanies_, &QTreeWidget::itemActivated, this, &frmSysCompanies::lvCompanies_Click);
    // Sorting by a heading stays on for later loads; a second click keeps the order.
    connect(lvCompanies_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        sortColumn_ = column;
        QSignalBlocker quiet(lvCompanies_);
        lvCompanies_->sortItems(column, Qt::AscendingOrder);
    });
}

QLineEdit* frmSysCompanies::box(const QString& dataField) const
{
    // The index found is checked against the box's own data field, so an unknown field gives
    // nullptr whatever index the lookup returns for it.
    const int i = GetTextIndex(txtCompInfo_, dataField);
    const auto it = txtCompInfo_.find(i);
    return it != txtCompInfo_.end() && DataField::of(it->second) == dataField ? it->second : nullptr;
}

QCheckBox* frmSysCompanies::check(const QString& dataField) const
{
    for (auto& [index, c] : cbCompInfo_)
        if (DataField::of(c) == dataField)
            return c;
    return nullptr;
}

QLineEdit* frmSysCompanies::searchBox(const QString& dataField) const
{
    return search_->box(dataField);
}

// The logo dialog is a child of this screen, so findChildren reaches into it as well; comparing
// top-level windows leaves its buttons out.
QPushButton* frmSysCompanies::button(const QString& objectName) const
{
    // The logo dialog has buttons of the same names.
    for (QPushButton* b : findChildren<QPushButton*>(objectName))
        if (b->window() == window())
            return b;
    return nullptr;
}

void frmSysCompanies::cmdSearch_Click()
{
    CompanySearch search;
    for (const auto& [field, text] : search_->terms())
        search.add(field, text);
    PopulateCompanies(search);
}

void frmSysCompanies::PopulateCompanies(const CompanySearch& search)
{
    // Without a connection nothing is touched: the list, the editor and the active company stay as
    // they are.
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return;
    BusyGuard busy;
    // When rows are found, fillEditor replaces this choice with the first company's own default
    // form; when none are, the first form stays selected.
    lstDefaultForm_->setCurrentRow(0);
    DbError error;
    int total = 0;
    // A failed count leaves total at 0, which only means that the note about the row limit stays
    // hidden.
    if (std::optional<QSqlQuery> count = db->select(CompanySearch::CountAll(), &error); count && count->next())
        total = count->value(0).toInt();
    lblDisplaying_->setVisible(false);
    std::optional<QSqlQuery> rows = db->select(search.Select(db->dialect()), &error);
    if (!rows) {
        // The list keeps what it showed.
        Prompter::current().error(QString(), error.errorLine());
        return;
    }
    {
        QSignalBlocker quiet(lvCompanies_);
        // Forgotten before the rows are freed: a new row may be allocated at the old address, and
        // the comparison in the selection handler would then take it for one already handled.
        handled_ = nullptr;
        lvCompanies_->clear();
        while (rows->next()) {
            cCompany company;
            company.Read(RowReader(rows->record()));
            fillRow(new QTreeWidgetItem(lvCompanies_), company);
        }
        // Sorted before row 1 is picked, so the first company in sorted order becomes active.
        // Cells compare as text: an ID "10" comes before "9".
        if (sortColumn_ >= 0)
            lvCompanies_->sortItems(sortColumn_, Qt::AscendingOrder);
    }
    // A total equal to the limit fits in the list whole, so only a larger one brings up the note.
    if (total > CompanySearch::kMaxRows) {
        lblDisplaying_->setText(
            QStringLiteral("Displaying first 500 companies of %1. Use search to refine.").arg(total));
        lblDisplaying_->setVisible(true);
    }
    // With no rows there is no current item and the handling returns at once, so CurrentCompany
    // and the editor keep the company they had.
    SelectAndHandle(1);
}

void frmSysCompanies::fillRow(QTreeWidgetItem* item, const cCompany& company) const
{
    for (const ListColumn& c : kColumns)
        item->setText(GetColumnIndex(lvCompanies_, QLatin1String(c.key)), company.*c.field);
}

// Gives an empty string when no row is current; cmdSave_Click relies on that to tell that nothing
// was selected.
QString frmSysCompanies::selectedCompanyID() const
{
    const QTreeWidgetItem* item = lvCompanies_->currentItem();
    return item ? item->text(0) : QString();
}

// The selection is made with signals blocked and the handler called by hand, so it runs exactly
// once, even when the row was current already and Qt would report no change.
void frmSysCompanies::SelectAndHandle(int lIndex)
{
    {
        QSignalBlocker quiet(lvCompanies_);
        SelectListRow(lvCompanies_, lIndex);
    }
    lvCompanies_Click();
}

void frmSysCompanies::lvCompanies_Click()
{
    if (lvCompanies_->topLevelItemCount() == 0 || !lvCompanies_->currentItem())
        return;
    // The company is read afresh by its ID instead of being rebuilt from the row's texts; if it
    // cannot be read, an empty company takes its place.
    cCurCompany_ = cTWK::Instance().GetCompany(selectedCompanyID()).value_or(cCompany());
    // A list of one row makes its company active without a message; with more rows
    // cmdMarkActive_Click does it and may announce it.
    if (lvCompanies_->topLevelItemCount() == 1)
        MakeActive(cCurCompany_);
    else
        cmdMarkActive_Click();
    handled_ = lvCompanies_->currentItem();
    // Counted from 1, so the top row gives 0 + 1 = 1 and 0 is left to mean no row. Cancel and Save
    // use it to find the row again.
    lCurIndex_ = lvCompanies_->indexOfTopLevelItem(handled_) + 1;
    fillEditor(cCurCompany_);

    // The logo dialog works on a copy of the company's logo, picture included.
    logoDialog_->cLogo = cCurCompany_.Logo.Clone();
    logoDialog_->cLogo->LogoImage = cCurCompany_.Logo.LogoImage;
}

void frmSysCompanies::cmdMarkActive_Click()
{
    if (lvCompanies_->topLevelItemCount() == 0 || !lvCompanies_->currentItem())
        return;
    const QString id = selectedCompanyID();
    MakeActive(cTWK::Instance().GetCompany(id).value_or(cCompany()));
    // The message appears only while this screen is the active one and the quiet flag is off, so
    // loading the list or activating the screen does not stop the user.
    if (iActiveScreen == ScreenId && !bSupressMarkActivePU)
        Prompter::current().info(QString(), id + QStringLiteral(" Set as active company."));
}

// An empty cCompany passed here means that no company is active; the caption then gets empty
// texts.
void frmSysCompanies::MakeActive(const cCompany& company)
{
    cTWK& twk = cTWK::Instance();
    twk.CurrentCompany = company;
    // The recipients screen lists the active company's recipients at its next showing.
    SetMainCaption(company);
}

void frmSysCompanies::SetMainCaption(const cCompany& company) const
{
    // The caption is skipped when the screen has no host.
    if (ScreenHost* host = ScreenHost::Of(this))
        host->SetMainCaption(company.CompanyID, company.Name1, company.Name2);
}

void frmSysCompanies::Form_Activate()
{
    iActiveScreen = ScreenId;
    // A reload would overwrite what is being typed. The stale mark and the prior-year flag are
    // read only after this check, so they wait for an activation in browse mode.
    if (iEditMode != EditModeBrowse)
        return;
    // Taken before the reload, because PopulateCompanies makes the first row's company active and
    // the earlier one could not be looked up afterwards.
    const QString active = cTWK::Instance().CurrentCompany.CompanyID;
    const bool stale = stale_.take();
    // The prior year's companies replace this year's: the program starts over on the first of them,
    // as it does when it starts.
    const bool priorYear = std::exchange(bRefreshPriorYearImport, false);
    // Another screen may have made another company active since (Mark As Active on the orders
    // screen): the list's row and the detail area show the active company, not the one shown last.
    if (!stale && !priorYear && (active.isEmpty() || cCurCompany_.CompanyID == active))
        return;
    bSupressMarkActivePU = true;
    if (stale || priorYear) {
        // The reload lists every company, so search texts left in the boxes would describe a
        // filter that is not in force.
        for (QLineEdit* box : search_->boxes())
            box->clear();
        PopulateCompanies(CompanySearch());
    }
    // If "C" was active and now stands in row 3, the reload has made row 1 active and this selects
    // row 3 again. A company that is no longer listed gives no row, and the first one stays
    // active, as it does after a prior-year import.
    if (const std::optional<int> row = FindListItemIndex(lvCompanies_, active);
        !priorYear && row && cCurCompany_.CompanyID != active)
        SelectAndHandle(*row);
    // With none listed, none is active.
    if (lvCompanies_->topLevelItemCount() == 0)
        MakeActive(cCompany());
    // Cleared by hand, so a return added anywhere after the flag is set would leave later
    // selections silent.
    bSupressMarkActivePU = false;
}

// The company editor of the companies screen: its boxes, New, Edit, Cancel, Save, Delete and the
// logo button.
#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "data/ui/frmSysCompanies.h"
#include "data/ui/frmSysCompaniesImage.h"
#include "forms/ui/BoxTyping.h"
#include "validation/RecipientRules.h"
#include "validation/cValidator.h"
#include "widgets/DialogRunner.h"
#include "widgets/HelpTag.h"
#include "widgets/KeypressFilter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One box of the editor and the company field behind it. buildEditor stores the box of entry i
// under index i, and fillEditor uses that index to find the member again, so the table's order and
// the boxes' indexes are one and the same.
struct Field
{
    const char* dataField;
    const char* label;
    int maxLength;
    const char* help;
    QString cCompany::*member;
};

// The editor's boxes by Index; the last three stand in the 1042-S frame.
const Field kFields[] = {
    {"CompanyID", "Company ID:", 50, "Enter a Unique ID for this Company.", &cCompany::CompanyID},
    {"TaxID", "Tax ID:", 9, "Enter the TaxID of this company.", &cCompany::TaxID},
    {"Name1", "Name 1:", 40, "Enter the First Name Line of this company.", &cCompany::Name1},
    {"Name2", "Name 2:", 40, "Enter the Second Name line of this company.", &cCompany::Name2},
    {"Address1", "Address 1:", 40, "Enter the Street Address of this company.", &cCompany::Address1},
    {"City", "City:", 40, "Enter a city for this company.", &cCompany::City},
    {"State", "State:", 2, "Enter a state for this company. Use the Two Letter abbreviated state code.",
        &cCompany::State},
    {"ZipCode", "Zip/Postal Code:", 9, "Enter a 5 or 9 digit zip code for this company.", &cCompany::ZipCode},
    {"TelephoneNumber", "Telephone Number:", 11,
        "Enter the telephone number of the company. This WILL print on your recipients forms.",
        &cCompany::TelephoneNumber},
    {"TelephoneExtension", "Extension:", 4, "An optional extension, also printed on the recipient forms.",
        &cCompany::TelephoneExtension},
    {"FaxNumber", "Fax Number:", 15, "The companies fax number.", &cCompany::FaxNumber},
    {"WebSite", "Website:", 1000, "The company website, this will print on the recipients forms.", &cCompany::WebSite},
    {"EMailAddress", "EMail Address:", 255, "An optional e-mail address of the company.", &cCompany::EMailAddress},
    {"CountryCode", "Country Code:", 2,
        "Enter the two digit country code of this Company/Filer. This is particularly important if you are filing "
        "form 1042S",
        &cCompany::CountryCode},
    {"ProvCode", "Province Code:", 2,
        "Enter the two digit provice code of this Company/Filer. This is particularly important if you are filing "
        "form 1042S",
        &cCompany::ProvCode},
    {"Address2", "Address 2:", 40, "An additional address line for use with the 1042-S form only.",
        &cCompany::Address2},
};
// Counted from 0, CompanyID is entry 0 and CountryCode entry 13, so entries 13 to 15 go to the
// 1042-S frame. A field inserted before CountryCode needs this number raised with it.
constexpr int kFirst1042SBox = 13;

// One check box and the company field behind it. The field is text, not a bool: SetCheckByField
// and GetCheckYN convert between the stored text and the tick.
struct Check
{
    const char* dataField;
    const char* caption;
    QString cCompany::*member;
};
const Check kChecks[] = {
    {"LastFilingInd", "Last Filing Year?:", &cCompany::LastFilingInd},
    {"ForeignEntityInd", "Foreign Entity?:", &cCompany::ForeignEntityInd},
    {"TransferAgentInd", "Second Name Line is Transfer Agent?:", &cCompany::TransferAgentInd},
};

// Used until SetFilingYears supplies another list. The newest year stands first because New
// selects row 0, which is 2012 here.
const QStringList kFilingYears = {"2012", "2011", "2010", "2009", "2008", "2007"};
// New selects row 0 here too, so a new company starts as "EIN".
const QStringList kEINTypes = {"EIN", "QI-EIN", "WP-EIN", "WT-EIN", "NQI-EIN"};
const QStringList kDefaultForms = {"1098", "1098-C", "1098-E", "1098-T", "1099-A", "1099-B", "1099-C", "1099-CAP",
    "1099-DIV", "1099-G", "1099-H", "1099-INT", "1099-LTC", "1099-MISC", "1099-OID", "1099-PATR", "1099-Q", "1099-R",
    "1099-S", "1099-SA", "5498", "5498-ESA", "5498-SA", "W2-G"};

const QString kDenied = QStringLiteral("Authorization Denied");
// The record type of companies that may be edited or deleted only while the EditOrders switch is
// on. FromEditor keeps it through an edit.
const QString kOrderP = QStringLiteral("ORDERP");

// An item standing for a stored value the list does not offer (a filing year 2013, an EIN type or
// a default form a document brought): shown while its company is, and saved as stored.
constexpr int kKeptRole = Qt::UserRole + 1;

// Selects the item of the stored value, letter case and outer blanks ignored. A value no item
// offers is kept as it is stored: an item of its own is added for it and selected, so that a save
// writes it back unchanged and never the item shown before; a blank value leaves none selected.
void ShowStoredChoice(QListWidget* list, const QString& value)
{
    // Items kept for the company shown before are removed first, or they would pile up and be
    // offered to the next one. The loop counts down because taking an item out moves the later
    // ones up, and takeItem hands over ownership, hence the delete.
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->data(kKeptRole).toBool())
            delete list->takeItem(i);
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) {
        // " ein " selects "EIN", but "1099MISC" does not match "1099-MISC" and gets an item of its
        // own below.
        if (list->item(i)->text().trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0) {
            list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    // For the filing year, no selection means that CheckInput asks for one before the company can
    // be saved.
    if (value.trimmed().isEmpty()) {
        list->setCurrentRow(-1);
        return;
    }
    // Passing the list to the constructor appends the item at the end: 2013 would stand below
    // 2007.
    auto* kept = new QListWidgetItem(value, list);
    kept->setData(kKeptRole, true);
    list->setCurrentItem(kept, QItemSelectionModel::ClearAndSelect);
    // The list shows at most four rows, so an item added at the end could otherwise be selected
    // but out of sight.
    list->scrollToItem(kept);
}

void FillListBox(QListWidget* list, const QStringList& items)
{
    // Drops the selection and any kept item along with the old entries; the selection comes back
    // when fillEditor next runs.
    list->clear();
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A few rows show; the rest scroll.
    const int rows = std::min<int>(4, int(items.size()));
    // sizeHintForRow gives -1 for an empty list, so the font's height serves as the lower bound.
    const int row = std::max(list->sizeHintForRow(0), list->fontMetrics().height());
    // Six years with rows 17 pixels high and a frame of 1 give 4 * 17 + 2 = 70 pixels; a list of
    // three items gets only three rows.
    list->setFixedHeight(row * rows + 2 * list->frameWidth());
}

} // namespace

// Builds the editor around the three list boxes the constructor has already created, and fills
// them. The group box is returned without a parent; the constructor's layout takes it over.
// SetEditMode and fillEditor can work only after this has run.
QWidget* frmSysCompanies::buildEditor()
{
    auto* editor = new QGroupBox(QStringLiteral("Manage Company/Filer"));
    editor->setObjectName(QStringLiteral("fmeCInfo"));
    auto* inner = new QGroupBox(QStringLiteral("1042-S Filing Only"));
    inner->setObjectName(QStringLiteral("fmeCCInfo"));

    QFormLayout* columns[2] = {new QFormLayout, new QFormLayout};
    auto* innerForm = new QFormLayout(inner);
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        const Field& f = kFields[i];
        const QString field = QLatin1String(f.dataField);
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("txtCompInfo_") + field);
        DataField::set(edit, field);
        HelpTag::set(edit, QLatin1String(f.help));
        KeypressFilter::install(edit, QStringLiteral("Company"), field);
        // The box's length limits typing and pasting only: a stored value longer than the box (a
        // ZIP+4 or a telephone number with its extension from a document) is shown whole and saved
        // as it is. A paste is cleaned before the length is held against it: "12-3456789" is the
        // nine digits of a Tax ID, and a paste too long for a box of digits is refused whole.
        BoxTyping::install(edit, QStringLiteral("Company"), field, f.maxLength);
        // Leaving a box cleans what the user typed or pasted into it; leaving is never refused. A
        // box the user only passed through keeps the stored value it shows: the template's
        // company IDs hold a dash the Company ID's cleaning drops, and a Tab through it would
        // rename the company.
        connect(edit, &QLineEdit::editingFinished, this, [edit, field] {
            // setText clears the modified flag, so a box filled by fillEditor counts as untouched
            // until the user changes its text.
            if (!edit->isModified())
                return;
            QString text = edit->text();
            // The text goes in as a copy and is cleaned in place, so the box itself is written
            // only when the cleaning changed something.
            cValidator::oValidator().ValidateKeypress(QStringLiteral("Company"), field, 0, true, text);
            if (text != edit->text())
                edit->setText(text);
        });
        txtCompInfo_[i] = edit;
        // Entries 0 to 7, CompanyID to ZipCode, go to the left column, 8 to 12 to the right one,
        // and the rest to the 1042-S frame.
        QFormLayout* form = i >= kFirst1042SBox ? innerForm : columns[i < 8 ? 0 : 1];
        form->addRow(QLatin1String(f.label), edit);
    }
    innerForm->addRow(QStringLiteral("EIN Type:"), lstEINType_);

    auto* checks = new QHBoxLayout;
    for (int i = 0; i < int(std::size(kChecks)); ++i) {
        auto* box = new QCheckBox(QLatin1String(kChecks[i].caption));
        box->setObjectName(QStringLiteral("cbCompInfo_") + QLatin1String(kChecks[i].dataField));
        DataField::set(box, QLatin1String(kChecks[i].dataField));
        cbCompInfo_[i] = box;
        checks->addWidget(box);
    }
    checks->addStretch(1);
    lstFYear_->setObjectName(QStringLiteral("lstFYear"));
    lstEINType_->setObjectName(QStringLiteral("lstEINType"));
    lstDefaultForm_->setObjectName(QStringLiteral("lstDefaultForm"));
    FillListBox(lstFYear_, kFilingYears);
    FillListBox(lstEINType_, kEINTypes);
    FillListBox(lstDefaultForm_, kDefaultForms);
    columns[0]->addRow(QStringLiteral("Filing Year:"), lstFYear_);
    columns[1]->addRow(QStringLiteral("Default Form:"), lstDefaultForm_);

    // The object names are more than labels: SetEditMode finds the buttons through button() by
    // these names, so renaming one here means renaming it there.
    auto makeButton = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton* cmdSave = makeButton("cmdSave", "Save");
    QPushButton* cmdCancel = makeButton("cmdCancel", "Cancel");
    QPushButton* cmdAddLogo = makeButton("cmdAddLogo", "Add Company Logo");
    connect(cmdSave, &QPushButton::clicked, this, &frmSysCompanies::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSysCompanies::cmdCancel_Click);
    connect(cmdAddLogo, &QPushButton::clicked, this, &frmSysCompanies::cmdAddLogo_Click);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdSave, cmdCancel, cmdAddLogo})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* row = new QHBoxLayout;
    row->addLayout(columns[0], 3);
    row->addLayout(columns[1], 3);
    row->addWidget(inner, 2, Qt::AlignTop);
    row->addLayout(buttons);
    auto* all = new QVBoxLayout(editor);
    all->addLayout(row);
    all->addLayout(checks);
    return editor;
}

void frmSysCompanies::SetFilingYears(const QStringList& years)
{
    FillListBox(lstFYear_, years);
}

// Switches the two groups of buttons in opposite directions and the editor's controls with Save
// and Cancel. It does not touch iEditMode; each caller sets that itself, and the two have to
// change together.
void frmSysCompanies::SetEditMode(bool bEnabled)
{
    for (const char* name : {"cmdEdit", "cmdNew", "cmdDelete"})
        button(QLatin1String(name))->setEnabled(!bEnabled);
    for (const char* name : {"cmdSave", "cmdCancel", "cmdAddLogo"})
        button(QLatin1String(name))->setEnabled(bEnabled);
    for (auto& [index, e] : txtCompInfo_)
        e->setEnabled(bEnabled);
    for (auto& [index, c] : cbCompInfo_)
        c->setEnabled(bEnabled);
    for (QListWidget* l : {lstFYear_, lstEINType_, lstDefaultForm_})
        l->setEnabled(bEnabled);
}

void frmSysCompanies::fillEditor(const cCompany& company)
{
    // A value longer than its box shows from its beginning, as it is read.
    for (const auto& [index, edit] : txtCompInfo_) {
        // The control index is the position in kFields, as buildEditor stored it.
        edit->setText(company.*kFields[index].member);
        edit->setCursorPosition(0);
    }
    for (const Check& c : kChecks)
        SetCheckByField(cbCompInfo_, QLatin1String(c.dataField), company.*c.member);
    // All three lists go through ShowStoredChoice, so a value they do not offer is still shown and
    // saved back.
    for (auto [list, value] : {std::pair {lstFYear_, company.FormYear}, std::pair {lstEINType_, company.EINType},
             std::pair {lstDefaultForm_, company.DefaultForm}})
        ShowStoredChoice(list, value);
}

void frmSysCompanies::editCompany(int index)
{
    RunRecordMenuEntry(*this, index);
}

// Tells the user about a refusal itself, so callers just return. The action is a verb that
// completes the sentence: "edit" gives "You are not authorized to edit companies."
bool frmSysCompanies::Authorized(const QString& action) const
{
    if (cTWK::Instance().CurrentUser.PassCheckPoint(QStringLiteral("Sys_AdjCompanies")))
        return true;
    Prompter::current().info(kDenied, QStringLiteral("You are not authorized to %1 companies.").arg(action));
    return false;
}

// Only order companies can be locked, and the EditOrders switch lifts the lock for them all.
bool frmSysCompanies::OrderCompanyLocked(const cCompany& company) const
{
    return company.RecordType == kOrderP && !cTWK::Instance().SwitchOn(QStringLiteral("EditOrders"));
}

// Empties the editor but leaves cCurCompany_ and lCurIndex_ on the selected company, so that
// Cancel can return to its row.
void frmSysCompanies::cmdNew_Click()
{
    if (!Authorized(QStringLiteral("create")))
        return;
    iEditMode = EditModeNew;
    SetEditMode(true);
    ClearTextBoxes(txtCompInfo_);
    lstFYear_->clearSelection();
    // CheckInput insists on a filing year, so the first one is selected from the start.
    lstFYear_->setCurrentRow(0);
    lstEINType_->clearSelection();
    lstEINType_->setCurrentRow(0);
    // A new company starts without a logo, whatever the selected company has.
    logoDialog_->cLogo.reset();
    box(QStringLiteral("CompanyID"))->setFocus();
}

void frmSysCompanies::cmdEdit_Click()
{
    if (lvCompanies_->topLevelItemCount() == 0)
        return;
    if (!Authorized(QStringLiteral("edit")))
        return;
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(
            QString(), QStringLiteral("Please save or cancel your existing working before creating a new record."));
        return;
    }
    iEditMode = EditModeEdit;
    SetEditMode(true);
    // Read afresh and kept as the state before the edit: cmdSave_Click passes it to
    // CompareAndUpdate, and FromEditor takes the record type from it.
    cCurCompany_ = cTWK::Instance().GetCompany(selectedCompanyID()).value_or(cCompany());
    // The mode and the controls have already been switched to editing, so a refusal has to put
    // both back.
    if (OrderCompanyLocked(cCurCompany_)) {
        Prompter::current().info(QString(), QStringLiteral("A Company of this type cannot be edited!"));
        iEditMode = EditModeBrowse;
        StatusReporter::current().SetStatusText(QString());
        SetEditMode(false);
        return;
    }
    // As New does: the keyboard goes on in the editor, not back in the search boxes.
    box(QStringLiteral("CompanyID"))->setFocus();
}

void frmSysCompanies::cmdCancel_Click()
{
    iEditMode = EditModeBrowse;
    SetEditMode(false);
    // Selecting the row again reads the stored company back into the editor and the logo dialog,
    // which discards what was typed and any logo picked. An index of 0 or one past the end has no
    // row to return to.
    if (lCurIndex_ >= 1 && lCurIndex_ <= lvCompanies_->topLevelItemCount())
        SelectAndHandle(lCurIndex_);
}

// Collects every problem before returning, so the user sees them all in one message instead of one
// for each attempt to save.
QString frmSysCompanies::CheckInput() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString lines;
    const QString id = GetTextByField(txtCompInfo_, QStringLiteral("CompanyID"));
    const QString taxID = GetTextByField(txtCompInfo_, QStringLiteral("TaxID"));
    if (id.isEmpty())
        lines += QStringLiteral("-CompanyID is required.") + crlf;
    // Letter case is ignored, so "Global" is refused as well.
    if (id.compare(QStringLiteral("GLOBAL"), Qt::CaseInsensitive) == 0)
        lines += QStringLiteral("-The CompanyID: GLOBAL, cannot be used. Please choose a different CompanyID and try "
                                "again.")
            + crlf;
    if (taxID.isEmpty())
        lines += QStringLiteral("-TaxID is required.") + crlf;
    // Nine digits, not nine characters: a TIN with a dash in it would be another payer.
    if (!RecipientRules::IsNineDigits(taxID))
        lines += QStringLiteral("-TaxID must be 9 digits in length.") + crlf;
    if (GetTextByField(txtCompInfo_, QStringLiteral("Name1")).isEmpty())
        lines += QStringLiteral("-Name1 is required.") + crlf;
    if (GetTextByField(txtCompInfo_, QStringLiteral("Address1")).isEmpty())
        lines += QStringLiteral("-Address1 is required.") + crlf;
    if (lstFYear_->selectedItems().isEmpty())
        lines += QStringLiteral("-Filing Year Is Required.") + crlf;
    // Asked only for a new company, since an edited one is normally found under its own ID. A
    // company that cannot be read and one with a blank ID both count as not existing.
    if (iEditMode == EditModeNew && !id.isEmpty()
        && !cTWK::Instance().GetCompany(id).value_or(cCompany()).CompanyID.isEmpty())
        lines
            += QStringLiteral("-A company with this ID already exists. Please choose another ID and try again.") + crlf;
    return lines;
}

// Starts from an empty company, not from a copy of the stored one. A field added to cCompany has
// to be added to one of the tables or set below, or each save would blank it.
cCompany frmSysCompanies::FromEditor() const
{
    cCompany c;
    for (const Field& f : kFields)
        c.*f.member = GetTextByField(txtCompInfo_, QLatin1String(f.dataField));
    for (const Check& k : kChecks)
        c.*k.member = GetCheckYN(cbCompInfo_, QLatin1String(k.dataField));
    c.FormYear = GetSelectedListText(lstFYear_);
    c.EINType = GetSelectedListText(lstEINType_);
    c.DefaultForm = GetSelectedListText(lstDefaultForm_);
    // An edited order company stays "ORDERP"; a new company, or an edited one of any other type,
    // becomes "LOCAL".
    c.RecordType = iEditMode == EditModeEdit && cCurCompany_.RecordType == kOrderP ? kOrderP : QStringLiteral("LOCAL");
    cTWK& twk = cTWK::Instance();
    c.WhoStamp = twk.CurrentUser.UserID;
    c.DateStamp = Clock::stamp();
    // Without a logo an empty image record is used. It gets the ID and stamps either way, so the
    // logo record follows the company when its ID is changed.
    c.Logo = logoDialog_->cLogo.value_or(cCompanyImage());
    c.Logo.CompanyID = c.CompanyID;
    c.Logo.WhoStamp = c.WhoStamp;
    c.Logo.DateStamp = c.DateStamp;
    return c;
}

void frmSysCompanies::cmdSave_Click()
{
    if (iEditMode != EditModeNew && iEditMode != EditModeEdit)
        return;
    if (const QString lines = CheckInput(); !lines.isEmpty()) {
        Prompter::current().info(
            QString(), QStringLiteral("The following errors were encountered while saving your data:\r\n") + lines);
        return;
    }
    cCompany saved = FromEditor();
    cTWK& twk = cTWK::Instance();
    // The saved company is the active one when the row it was selected from is active. With no
    // row selected (a search found nothing) it is not.
    const QString row = selectedCompanyID().trimmed().toUpper();
    // Has to be worked out before the row is refilled, because a changed ID would no longer match
    // the active company. Blanks and letter case are ignored: "acme " and "ACME" are the same
    // company.
    const bool wasActive = !twk.CurrentCompany.CompanyID.isEmpty() && !row.isEmpty()
        && twk.CurrentCompany.CompanyID.trimmed().toUpper() == row;
    {
        BusyGuard busy;
        StaleMark::OwnWrite own(&stale_); // the list takes the saved row below
        if (iEditMode == EditModeEdit) {
            // The update gets a copy, so the row and the caption below are filled from exactly
            // what the editor held.
            cCompany written = saved;
            // When the write fails the screen stays in edit mode with the typed text in place; the
            // busy and own-write guards end with their scope.
            if (!twk.CompareAndUpdate(cCurCompany_, written, RecordKind::Company, false))
                return;
            // lCurIndex_ counts from 1 and topLevelItem from 0, so index 3 is item 2. An index
            // past the end gives nullptr, and no row is changed.
            if (QTreeWidgetItem* row = lCurIndex_ >= 1 ? lvCompanies_->topLevelItem(lCurIndex_ - 1) : nullptr)
                fillRow(row, saved);
        } else {
            cCompany written = saved;
            if (!twk.Insert(written, RecordKind::Company, false))
                return;
            // The new row is appended at the end and moves to its place in the sort below.
            fillRow(new QTreeWidgetItem(lvCompanies_), saved);
        }
    }
    if (sortColumn_ >= 0) {
        QSignalBlocker quiet(lvCompanies_);
        lvCompanies_->sortItems(sortColumn_, Qt::AscendingOrder);
    }
    // A new row, a changed ID or the sort may have moved the company, so its row number is looked
    // up again by the saved ID.
    lCurIndex_ = FindListItemIndex(lvCompanies_, saved.CompanyID).value_or(0);
    if (wasActive) {
        twk.CurrentCompany = saved;
        SetMainCaption(saved);
    }
    // Reads the company back, so cCurCompany_, the editor and the logo dialog hold what is stored
    // now.
    SelectAndHandle(lCurIndex_);
    iEditMode = EditModeBrowse;
    SetEditMode(false);
    StatusReporter::current().SetStatusText(QStringLiteral("Company %1 saved.").arg(saved.CompanyID));
}

// Rights, edit mode and the two special modes are checked before the user is asked to confirm; the
// order lock is checked after that, on the company as it is stored at that moment. The list
// changes only once the delete has succeeded.
void frmSysCompanies::cmdDelete_Click()
{
    if (lvCompanies_->topLevelItemCount() == 0)
        return;
    if (!Authorized(QStringLiteral("delete")))
        return;
    Prompter& prompter = Prompter::current();
    if (iEditMode != EditModeBrowse) {
        prompter.info(
            QString(), QStringLiteral("Please save or cancel your existing work before creating a new record."));
        return;
    }
    cTWK& twk = cTWK::Instance();
    if (twk.SwitchOn(QStringLiteral("GamblingMode"))) {
        prompter.info(QString(), QStringLiteral("A company record cannot be deleted while in W-2G mode."));
        return;
    }
    if (twk.SwitchOn(QStringLiteral("1098CMode"))) {
        prompter.info(QString(), QStringLiteral("A company record cannot be deleted while in 1098-C mode."));
        return;
    }
    if (!prompter.yesNo(QString(),
            QStringLiteral("WARNING! Deleting this company will remove ALL recipient records for this company. Are "
                           "sure you wish to continue?"))) {
        StatusReporter::current().SetStatusText(QString());
        return;
    }
    // Remembered from 1 so that the neighbour can be selected afterwards. Deleting row 2 of 3
    // selects the former row 3; deleting row 3 of 3 asks for row 3 again, which SelectAndHandle
    // lowers to 2.
    int index = lvCompanies_->indexOfTopLevelItem(lvCompanies_->currentItem()) + 1;
    cCurCompany_ = twk.GetCompany(selectedCompanyID()).value_or(cCompany());
    if (OrderCompanyLocked(cCurCompany_)) {
        prompter.info(QString(), QStringLiteral("A Company of this type cannot be deleted!"));
        StatusReporter::current().SetStatusText(QString());
        return;
    }
    bool deleted = false;
    {
        BusyGuard busy(QStringLiteral("Deleting company record...."));
        StaleMark::OwnWrite own(&stale_); // the list drops the row below
        deleted = twk.Delete(cCurCompany_, RecordKind::Company, false);
    }
    if (!deleted)
        return;
    // The deleted company must not stay active; if rows remain, SelectAndHandle below makes the
    // neighbour active.
    if (twk.CurrentCompany.CompanyID == cCurCompany_.CompanyID) {
        twk.CurrentCompany = cCompany();
        SetMainCaption(cCompany());
    }
    {
        QSignalBlocker quiet(lvCompanies_);
        // Cleared before its row is freed, so that no later row allocated at the same address is
        // mistaken for one already handled.
        handled_ = nullptr;
        // Deleting a tree item also takes it out of the tree, so the count tested below is the new
        // one.
        delete lvCompanies_->topLevelItem(index - 1);
    }
    if (lvCompanies_->topLevelItemCount() > 0) {
        SelectAndHandle(index);
    } else {
        // The selection handling does nothing on an empty list, so what it would have replaced is
        // cleared here by hand: the boxes, the current company, the logo and the active company.
        ClearTextBoxes(txtCompInfo_);
        cCurCompany_ = cCompany();
        logoDialog_->cLogo.reset();
        twk.CurrentCompany = cCompany();
        SetMainCaption(cCompany());
    }
}

void frmSysCompanies::cmdAddLogo_Click()
{
    // There is no logo copy after New or once the last company is gone. A new company starts with
    // an empty one, so it cannot pick up the logo of the company still held in cCurCompany_;
    // otherwise a copy of that company's logo is made.
    if (!logoDialog_->cLogo) {
        if (iEditMode == EditModeNew) {
            logoDialog_->cLogo = cCompanyImage();
        } else {
            logoDialog_->cLogo = cCurCompany_.Logo.Clone();
            logoDialog_->cLogo->LogoImage = cCurCompany_.Logo.LogoImage;
        }
    }
    // The dialog works on its own cLogo. FromEditor takes it over at Save, so a logo chosen here
    // is not part of the company until then.
    logoDialog_->ShowLogo();
    DialogRunner::exec(*logoDialog_);
}

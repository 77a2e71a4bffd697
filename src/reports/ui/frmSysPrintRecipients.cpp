/*
 * Builds the screen on which a user previews, prints or writes to PDF one form of the active
 * company. Activating it refills the envelope and form lists, and whenever a form row becomes
 * current, lvForms_Click fills the list of its copies. The three buttons check the rows, the
 * user's right and the company, then meet in GenerateForms, which gathers the current row, copy,
 * envelope and radio buttons into one request for FormPrintRun. The widgets themselves hold these
 * choices, so a run takes whatever is selected at that moment. Company, user and connection come
 * from the shared cTWK instance.
 */
#include "reports/ui/frmSysPrintRecipients.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "reports/FormPrintRun.h"
#include "reports/PrintCopies.h"
#include "reports/PrintableForms.h"
#include "reports/ui/EnvelopeList.h"
#include "reports/ui/PreviewFormOutput.h"
#include "reports/ui/frmSysEnvelopeSetup.h"
#include "startup/StartupController.h"
#include "widgets/DialogRunner.h"
#include "widgets/ListRow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One radio button of either group; makeGroup turns the entry into a widget.
struct Option
{
    // The slot in the ControlArray and the suffix of the object name, not the place on the screen:
    // the first entry of kPrintOps becomes opPrintOps_1 and the last opPrintOps_2. GenerateForms
    // tests the buttons by this number, so a changed index here changes which recipients a run
    // selects.
    int index;
    const char* caption;
    // Sent through helpText when the user clicks the button.
    const char* help;
};

// In their order on the screen.
const Option kPrintOps[] = {
    {1, "Print All Recipients Regardless Of Status",
        "Print all recipients in the system, regardless of their current state."},
    {0, "Print Pending Recipients",
        "This option will filter the recipient list, and only print recipients that have been validated. You should "
        "ALWAYS validate your recipients before you print them with the intent of mailing them."},
    {3, "Print Only Recipients Marked As Foreign",
        "This option prints any recipients that are currently marked as foreign in the system."},
    {2, "Print Items Previously Marked Printed", "Print items that have previously been marked as printed."},
};
const Option kPrintWhat[] = {
    {0, "Print Uncorrected Recipients",
        "Print recipients which have not previously been sent to Tarnwick for processing."},
    {1, "Print Corrected Recipients",
        "Print recipients which have previously been sent to the IRS or Tarnwick for processing, and contained an "
        "error in an amount field."},
    {2, "Print Multi Stage Corrected Recipients",
        "Print recipients which have previously been sent to the IRS or Tarnwick for processing, and contained an "
        "error with a tax id, name, or address."},
};

// The object name is the key by which button() finds the widget later; the parent owns it.
QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

frmSysPrintRecipients::frmSysPrintRecipients(QWidget* parent)
    : TwkScreen(ScreenId, parent)
{
    setObjectName(QStringLiteral("frmSysPrintRecipients"));
    auto* frame = new QGroupBox(QStringLiteral("Print Forms"), this);
    frame->setObjectName(QStringLiteral("fmePrintForms"));

    lvForms_ = new QTreeWidget(frame);
    lvForms_->setObjectName(QStringLiteral("lvForms"));
    lvForms_->setRootIsDecorated(false);
    lvForms_->setHeaderLabels(
        {QStringLiteral("CompanyID"), QStringLiteral("FormID"), QStringLiteral("Pending Recipients To Print")});
    // Cells are filled and read by these keys, so they must match the names used in
    // ListPrintableForms, lvForms_Click and GenerateForms.
    SetColumnKey(lvForms_, 0, QStringLiteral("CompanyID"));
    SetColumnKey(lvForms_, 1, QStringLiteral("FormID"));
    SetColumnKey(lvForms_, 2, QStringLiteral("NumRecips"));
    lvForms_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvForms_->header()->setStretchLastSection(true);
    lvForms_->header()->setSectionsClickable(true);
    connect(lvForms_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Sorting stays off until the first header click, so until then the rows stand in the
        // order PrintableForm::List gave them. Afterwards it stays on, and each click asks for
        // ascending order on its column.
        lvForms_->setSortingEnabled(true);
        lvForms_->sortByColumn(column, Qt::AscendingOrder);
    });
    // The copies follow the form row, however it became the current one.
    ListRow::Follow(lvForms_, [this] { lvForms_Click(); });

    auto* setup = new QGroupBox(QStringLiteral("Print Setup"), frame);
    setup->setObjectName(QStringLiteral("fmePrintSetup"));
    lstPForms_ = new QListWidget(setup);
    lstPForms_->setObjectName(QStringLiteral("lstPForms"));
    ListRow::Follow(lstPForms_, [this] { emit helpText(QStringLiteral("Select the form you wish to print.")); });
    lstPEnvelopes_ = new QListWidget(setup);
    lstPEnvelopes_->setObjectName(QStringLiteral("lstPEnvelopes"));
    QPushButton* cmdEditEnv = Button(setup, "cmdEditEnv", "Manage Envelopes");
    connect(cmdEditEnv, &QPushButton::clicked, this, &frmSysPrintRecipients::cmdEditEnv_Click);

    // The options parameter is generic so that each table arrives as an array of its own size
    // (four and three entries), which the loop over it needs. Besides building the widgets, the
    // lambda fills the array passed in, which is how opPrintOps_ and opPrintWhat_ get their
    // buttons.
    auto makeGroup = [this](QWidget* parent, const char* name, const char* title, const auto& options,
                         ControlArray<QRadioButton>& array) {
        auto* group = new QGroupBox(QLatin1String(title), parent);
        group->setObjectName(QLatin1String(name));
        auto* box = new QVBoxLayout(group);
        auto* exclusive = new QButtonGroup(group);
        for (const Option& o : options) {
            auto* option = new QRadioButton(QLatin1String(o.caption), group);
            option->setObjectName(QLatin1String(name) + u'_' + QString::number(o.index));
            exclusive->addButton(option);
            box->addWidget(option);
            array[o.index] = option;
            // The lambda below outlives this loop, so it carries its own copy of the text.
            const QString help = QLatin1String(o.help);
            connect(option, &QRadioButton::clicked, this, [this, help] { emit helpText(help); });
        }
        return group;
    };
    QGroupBox* criteria = makeGroup(setup, "opPrintOps", "Recipient Criteria", kPrintOps, opPrintOps_);
    QGroupBox* type = makeGroup(setup, "opPrintWhat", "Recipient Type", kPrintWhat, opPrintWhat_);
    // The defaults are all recipients, uncorrected. setChecked does not emit clicked, so choosing
    // them here sends no help text.
    opPrintOps_[1]->setChecked(true);
    opPrintWhat_[0]->setChecked(true);
    // With this button disabled the user can pick only 0 or 1, the two types GenerateForms tells
    // apart.
    opPrintWhat_[2]->setEnabled(false);

    // The two lists side by side, the two option groups below them.
    auto* setupGrid = new QGridLayout(setup);
    setupGrid->addWidget(new QLabel(QStringLiteral("Select Form"), setup), 0, 0);
    setupGrid->addWidget(lstPForms_, 1, 0);
    setupGrid->addWidget(new QLabel(QStringLiteral("Select Envelope Format"), setup), 0, 1);
    setupGrid->addWidget(lstPEnvelopes_, 1, 1);
    setupGrid->addWidget(cmdEditEnv, 2, 1, Qt::AlignLeft);
    setupGrid->addWidget(criteria, 3, 0);
    setupGrid->addWidget(type, 3, 1);
    setupGrid->setColumnStretch(0, 1);
    setupGrid->setColumnStretch(1, 1);
    // Keeps about six text lines visible in both lists, whatever the font size.
    for (QListWidget* list : {lstPForms_, lstPEnvelopes_})
        list->setMinimumHeight(list->fontMetrics().lineSpacing() * 6);

    QPushButton* cmdPreview = Button(frame, "cmdPreview", "Preview");
    QPushButton* cmdPrint = Button(frame, "cmdPrint", "Print");
    QPushButton* cmdPDFPrint = Button(frame, "cmdPDFPrint", "Print To PDF");
    connect(cmdPreview, &QPushButton::clicked, this, &frmSysPrintRecipients::cmdPreview_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSysPrintRecipients::cmdPrint_Click);
    connect(cmdPDFPrint, &QPushButton::clicked, this, &frmSysPrintRecipients::cmdPDFPrint_Click);
    auto* buttons = new QHBoxLayout;
    auto* note = new QLabel(
        QStringLiteral("Note: You can also print a form for a specific recipient from the 'Manage Data' screen."),
        frame);
    note->setWordWrap(true);
    buttons->addWidget(note, 1);
    for (QPushButton* b : {cmdPreview, cmdPrint, cmdPDFPrint})
        buttons->addWidget(b);

    auto* frameBox = new QVBoxLayout(frame);
    frameBox->addWidget(new QLabel(QStringLiteral("Available Forms:"), frame));
    frameBox->addWidget(lvForms_, 1);
    frameBox->addWidget(setup);
    frameBox->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
}

frmSysPrintRecipients::~frmSysPrintRecipients() = default;

// Searches the child widgets by object name, for example "cmdPrint"; the result is null when no
// button has that name.
QPushButton* frmSysPrintRecipients::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

// Decided on every call, so an output set between two runs takes effect on the next one. The
// pointer is not owned here and must stay valid while it is set.
FormOutput& frmSysPrintRecipients::output()
{
    return output_ ? *output_ : PreviewFormOutput::instance();
}

// Lists the forms only when a company is active; otherwise the form list is left empty, and the
// buttons then do nothing.
void frmSysPrintRecipients::Form_Activate()
{
    iActiveScreen = ScreenId;
    PopulateEnvelopes();
    lvForms_->clear();
    if (!cTWK::Instance().CurrentCompany.CompanyID.isEmpty()) {
        // Lets waiting events run, so the emptied list can be drawn before the forms are counted.
        StatusReporter::current().ProcessEvents();
        ListPrintableForms();
    }
}

void frmSysPrintRecipients::PopulateEnvelopes()
{
    EnvelopeList::Fill(*lstPEnvelopes_, QString());
}

void frmSysPrintRecipients::ListPrintableForms()
{
    BusyGuard busy(QStringLiteral("Calculating recipient types..."));
    ListRow::Quiet quiet(lvForms_);
    lvForms_->clear();
    DbConnection* db = cTWK::Instance().Connection();
    // Without a connection the list simply stays empty, with no message.
    if (!db)
        return;
    DbError error;
    const std::optional<QList<PrintableForm>> forms
        = PrintableForm::List(*db, cTWK::Instance().CurrentCompany.CompanyID, &error);
    // No value means the query failed, which is reported; an empty list is a valid result and
    // passes on to the loop below.
    if (!forms) {
        Prompter::current().error(QStringLiteral("ListPrintableForms"), error.errorLine());
        return;
    }
    for (const PrintableForm& f : *forms)
        AddListRow(
            lvForms_, f.CompanyID, {{QStringLiteral("FormID"), f.FormID}, {QStringLiteral("NumRecips"), f.Summary()}});
    int first = 1;
    ListRow::Show(lvForms_, first);
}

// Rebuilds the copies list for the current form row. With no row it returns early and leaves
// lstPForms_ as it was.
void frmSysPrintRecipients::lvForms_Click()
{
    QTreeWidgetItem* row = lvForms_->currentItem();
    if (lvForms_->topLevelItemCount() == 0 || !row)
        return;
    // The captions depend on both the form and the company's form year, so they are fetched anew
    // for each row.
    const PrintCopies::CopyList copies = PrintCopies::Captions(
        row->text(GetColumnIndex(lvForms_, QStringLiteral("FormID"))), cTWK::Instance().CurrentCompany.FormYear);
    // The copy chosen for the user is no choice of his: the help stays as it is.
    ListRow::Quiet quiet(lstPForms_);
    lstPForms_->clear();
    lstPForms_->addItems(copies.captions);
    // A negative index means no copy is preselected.
    if (copies.selected >= 0)
        lstPForms_->setCurrentRow(copies.selected);
}

void frmSysPrintRecipients::cmdEditEnv_Click()
{
    {
        // The inner block destroys the dialog before the list is refilled. The refill happens
        // however the dialog was closed, so changed layouts show up at once.
        frmSysEnvelopeSetup setup(this);
        DialogRunner::exec(setup);
    }
    PopulateEnvelopes();
}

// Tells the user itself when the right is missing, so callers just return on false.
bool frmSysPrintRecipients::MayPrint() const
{
    if (cTWK::Instance().CurrentUser.PassCheckPoint(QStringLiteral("Sys_PrintRecip")))
        return true;
    Prompter::current().info(
        QStringLiteral("Authorization Denied"), QStringLiteral("You are not authorized to print recipients. "));
    return false;
}

namespace {
// Blanks count as no company: an ID of two spaces trims to nothing and stops the run.
bool HasActiveCompany()
{
    return !cTWK::Instance().CurrentCompany.CompanyID.trimmed().isEmpty();
}
} // namespace

void frmSysPrintRecipients::cmdPreview_Click()
{
    // The order matters: an empty list ends the click before MayPrint can show its message, and a
    // missing company ends it silently.
    if (lvForms_->topLevelItemCount() == 0 || !MayPrint() || !HasActiveCompany())
        return;
    // A preview is held to 10 recipients, while printing and PDF pass 0 for all of them.
    GenerateForms(0, 10);
}

void frmSysPrintRecipients::cmdPrint_Click()
{
    if (lvForms_->topLevelItemCount() == 0 || !MayPrint())
        return;
    // Comes after the permission check, so a user who may not print sees only the refusal, and
    // before the company check and the question.
    StartupController::ShowTransmitReminder();
    if (!HasActiveCompany())
        return;
    if (!Prompter::current().yesNo(QString(),
            QStringLiteral("Depending on the number of recipients you have, ")
                + QStringLiteral("printing could take some time. Are you sure you")
                + QStringLiteral("wish to continue?")))
        return;
    GenerateForms(1, 0);
}

void frmSysPrintRecipients::cmdPDFPrint_Click()
{
    if (lvForms_->topLevelItemCount() == 0 || !MayPrint() || !HasActiveCompany())
        return;
    if (!Prompter::current().yesNo(QString(),
            QStringLiteral("Depending on the number of recipients you have, ")
                + QStringLiteral("printing to PDF could take some time. Are you ")
                + QStringLiteral("sure you wish to continue?")))
        return;
    GenerateForms(2, 0);
}

// Returns false without starting a run when no form row is current; otherwise the result is that
// of FormPrintRun.
bool frmSysPrintRecipients::GenerateForms(int iPrintMethod, int iMaxRecips)
{
    QTreeWidgetItem* row = lvForms_->currentItem();
    if (!row)
        return false;
    const cTWK& twk = cTWK::Instance();
    FormPrintRun::Request request;
    request.selection.CompanyID = row->text(0);
    request.selection.FormID = row->text(GetColumnIndex(lvForms_, QStringLiteral("FormID")));
    request.selection.type
        = opPrintWhat_.at(0)->isChecked() ? FormQuery::RecipientType::Uncorrected : FormQuery::RecipientType::Corrected;
    request.selection.criteria.reset();
    // The first chosen option in the order the run has always tested them.
    const std::pair<int, FormQuery::RecipientCriteria> order[]
        = {{0, FormQuery::RecipientCriteria::Pending}, {1, FormQuery::RecipientCriteria::All},
            {3, FormQuery::RecipientCriteria::Foreign}, {2, FormQuery::RecipientCriteria::Printed}};
    // The buttons of a group exclude each other, so one match settles it. With the foreign option
    // chosen, slots 0 and 1 are passed over and slot 3 sets Foreign. If no button were checked,
    // the criteria would stay unset.
    for (const auto& [index, criteria] : order)
        if (opPrintOps_.at(index)->isChecked()) {
            request.selection.criteria = criteria;
            break;
        }
    // With no current copy the caption keeps its initial value.
    if (QListWidgetItem* copy = lstPForms_->currentItem())
        request.caption = copy->text();
    request.envID = EnvelopeList::SelectedEnvID(*lstPEnvelopes_);
    request.formYear = twk.CurrentCompany.FormYear;
    request.userID = twk.CurrentUser.UserID;
    const FormOutput::Method method = iPrintMethod == 1 ? FormOutput::Method::Print
        : iPrintMethod == 2                             ? FormOutput::Method::Pdf
                                                        : FormOutput::Method::Preview;
    return FormPrintRun::GenerateForms(request, method, iMaxRecips, output());
}

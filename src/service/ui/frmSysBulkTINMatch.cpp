/*
 * Takes a company through a Bulk TIN order on one screen: quote and transmission, then its orders
 * and results, then the mismatching recipients. activateScreen loads the screen for the current
 * company and has to run before the order buttons are of use, because the recipient count it puts
 * into lblNumRecipTrans_ is what both the quote and the transmission read back. BTINOrderRecords
 * supplies the counts and orders, BTINOrdering the amount and the transmission; the handlers check
 * conditions, call them and show the outcome. Moving on to the payments screen goes out as a
 * signal, so this code does not depend on that screen.
 */
#include "service/ui/frmSysBulkTINMatch.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/ServicePublicKey.h"
#include "app/StatusReporter.h"
#include "app/Twips.h"
#include "data/cTWK.h"
#include "reports/LeadingNumber.h"
#include "service/BTINOrderRecords.h"
#include "service/BTINOrdering.h"
#include "widgets/AccessFrame.h"
#include "widgets/ControlArrays.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These strings are both the captions and the column keys, so an entry renamed here must be
// renamed in appendOrderRow too. OrderID comes first because it is the row's own text.
const QStringList kOrderColumns = {QStringLiteral("OrderID"), QStringLiteral("Status"),
    QStringLiteral("NumberOfRecipients"), QStringLiteral("TransDate"), QStringLiteral("ReceiveDate"),
    QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")};

QFont frameFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

// The frames' titles are bold; what stands inside them is not.
QFont plainFont()
{
    QFont font;
    // Setting the weight explicitly is what stops a child widget from inheriting bold from its
    // frame; the family and size are left unset and are still inherited.
    font.setBold(false);
    return font;
}

QGroupBox* frame(const QString& objectName, const QString& title)
{
    auto* box = new QGroupBox(title);
    box->setObjectName(objectName);
    box->setFont(frameFont());
    return box;
}

QLabel* label(const QString& objectName, const QString& text)
{
    auto* l = new QLabel(text);
    l->setObjectName(objectName);
    l->setFont(plainFont());
    return l;
}

// The constructor calls this as ::button, because the member function button would otherwise hide
// it.
QPushButton* button(const QString& objectName, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setFont(plainFont());
    return b;
}

// Every column at least as wide as its header and its widest cell.
void fitColumns(QTreeWidget* list)
{
    // Only the rows present now are measured. The constructor's call can fit just the captions, so
    // PopulateBTINResults and cmdTranToTWK_Click fit the order list again after adding rows.
    for (int c = 0; c < list->columnCount(); ++c) {
        const int header = list->header()->sectionSizeHint(c);
        list->resizeColumnToContents(c);
        if (list->columnWidth(c) < header)
            list->setColumnWidth(c, header);
    }
}

QTreeWidget* listView(const QString& objectName, const QStringList& keys)
{
    auto* list = new QTreeWidget;
    list->setObjectName(objectName);
    list->setFont(plainFont());
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    // Setting the labels also creates the columns, so the keys can only be attached after it.
    list->setHeaderLabels(keys);
    for (int c = 0; c < keys.size(); ++c)
        SetColumnKey(list, c, keys[c]);
    fitColumns(list);
    return list;
}

} // namespace

// Builds the three steps from the inside out. The widgets start without a parent and get one when
// their layout is installed on a frame or on the page, which makes the screen own them. processAs
// may be null; otherwise it is placed at the top and reparented in the same way.
frmSysBulkTINMatch::frmSysBulkTINMatch(QWidget* parent, AccessFrame* processAs)
    : TwkScreen(ScreenId, parent)
    , lblNumRecipTrans_(label(QStringLiteral("lblNumRecipTrans"), QStringLiteral("0")))
    , txtAmtDue_(new QLineEdit)
    , cmdCalcAmtDue_(::button(QStringLiteral("cmdCalcAmtDue"), QStringLiteral("&Calculate Amount Due")))
    , cmdTranToTWK_(::button(QStringLiteral("cmdTranToTWK"), QStringLiteral("&Transmit for Processing")))
    , cbIgnoreDupe_(new QCheckBox(QStringLiteral("&Ignore Duplicate Orders")))
    , lvBTINResults_(listView(QStringLiteral("lvBTINResults"), kOrderColumns))
    , cmdProcess_(::button(QStringLiteral("cmdProcess"), QStringLiteral("&Process Result")))
    , cmdImportOrders_(::button(QStringLiteral("cmdImportOrders"), QStringLiteral("I&mport Available Results")))
    , cmdExportAll_(::button(QStringLiteral("cmdExportAll"), QStringLiteral("&Export Result to CSV")))
    , lvBTINErrors_(listView(QStringLiteral("lvBTINErrors"),
          {QStringLiteral("CompanyID"), QStringLiteral("FormID"), QStringLiteral("BatchID"), QStringLiteral("Seq"),
              QStringLiteral("TaxID"), QStringLiteral("Name1"), QStringLiteral("Problem")}))
    , fmeProcessAs_(processAs)
{
    setObjectName(QStringLiteral("frmSysBulkTINMatch"));
    resize(Twips::toPixels(9780), Twips::toPixels(9915));

    // Step 1: the company, its recipient count and the order.
    auto* fmeSubOrder = frame(QStringLiteral("fmeSubOrder"), QStringLiteral("Step 1 - Submit BTIN Order"));
    const QStringList captions = {QStringLiteral("Company ID:"), QStringLiteral("# Recipients:"),
        QStringLiteral("Name 1:"), QStringLiteral("Name 2:")};
    QLabel* info[4];
    // Four captions serve three company texts, since "# Recipients:" belongs to the count. The
    // indexes therefore shift after the first: info[2], "Name 1:", stands beside lblCompany_[1].
    for (int i = 0; i < 4; ++i)
        info[i] = label(QStringLiteral("lblUserInfo%1").arg(i), captions[i]);
    for (int i = 0; i < 3; ++i) {
        lblCompany_[i] = label(QStringLiteral("lblCompany%1").arg(i), QString());
        // Left to detect the format itself, QLabel would render a name that looks like HTML as
        // rich text.
        lblCompany_[i]->setTextFormat(Qt::PlainText); // the company's id and names as stored
        lblCompany_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    txtAmtDue_->setObjectName(QStringLiteral("txtAmtDue"));
    txtAmtDue_->setFont(plainFont());
    txtAmtDue_->setReadOnly(true);
    txtAmtDue_->setMaximumWidth(Twips::toPixels(2400));
    auto* lblAmtDue = label(QStringLiteral("lblAmtDue"), QStringLiteral("&Amount Due:"));
    lblAmtDue->setBuddy(txtAmtDue_);
    cbIgnoreDupe_->setObjectName(QStringLiteral("cbIgnoreDupe"));
    cbIgnoreDupe_->setFont(plainFont());
    // Offered only after a transmission has come back as a duplicate.
    cbIgnoreDupe_->setVisible(false);
    cmdTranToTWK_->setDefault(true);

    auto* step1 = new QGridLayout(fmeSubOrder);
    step1->addWidget(info[0], 0, 0);
    step1->addWidget(lblCompany_[0], 0, 1);
    step1->addWidget(info[1], 0, 2);
    step1->addWidget(lblNumRecipTrans_, 0, 3);
    step1->addWidget(info[2], 1, 0);
    step1->addWidget(lblCompany_[1], 1, 1, 1, 3);
    step1->addWidget(info[3], 2, 0);
    step1->addWidget(lblCompany_[2], 2, 1, 1, 3);
    step1->addWidget(lblAmtDue, 3, 0);
    step1->addWidget(txtAmtDue_, 3, 1);
    auto* orderButtons = new QHBoxLayout;
    orderButtons->addWidget(cmdCalcAmtDue_);
    orderButtons->addWidget(cmdTranToTWK_);
    orderButtons->addWidget(cbIgnoreDupe_);
    orderButtons->addStretch(1);
    step1->addLayout(orderButtons, 4, 0, 1, 4);
    step1->setColumnStretch(1, 1);
    step1->setColumnStretch(3, 1);

    // Step 2: the company's orders and their results.
    auto* fmeProccRes = frame(QStringLiteral("fmeProccRes"), QStringLiteral("Step 2 - Review BTIN Submissions"));
    auto* step2 = new QVBoxLayout(fmeProccRes);
    step2->addWidget(lvBTINResults_);
    auto* resultButtons = new QHBoxLayout;
    resultButtons->addWidget(cmdImportOrders_);
    resultButtons->addWidget(cmdProcess_);
    resultButtons->addWidget(cmdExportAll_);
    resultButtons->addStretch(1);
    step2->addLayout(resultButtons);

    auto* fmeBTINProcess
        = frame(QStringLiteral("fmeBTINProcess"), QStringLiteral("Bulk TIN Matching Service - Optional"));
    auto* process = new QVBoxLayout(fmeBTINProcess);
    process->addWidget(fmeSubOrder);
    process->addWidget(fmeProccRes, 1);

    // Step 3: the recipients whose TIN did not match; the keys are there for the hand-over only.
    auto* cmdMatchResults = frame(QStringLiteral("cmdMatchResults"), QStringLiteral("Step 3 - BTIN Mis-Match Errors"));
    auto* lblErrors = label(QStringLiteral("lblBTINErrors"), QStringLiteral("(double-click to review &recipients):"));
    lblErrors->setBuddy(lvBTINErrors_);
    // The first four are CompanyID, FormID, BatchID and Seq. activateScreen compares column 0 with
    // the current company, so their order matters although they are hidden.
    for (int c = 0; c < 4; ++c)
        lvBTINErrors_->setColumnHidden(c, true);
    lvBTINErrors_->header()->resizeSection(4, Twips::toPixels(1400));
    lvBTINErrors_->header()->resizeSection(5, Twips::toPixels(3000));
    auto* step3 = new QVBoxLayout(cmdMatchResults);
    step3->addWidget(lblErrors);
    step3->addWidget(lvBTINErrors_);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(3, 9, 3, 3);
    if (fmeProcessAs_) {
        fmeProcessAs_->setFont(frameFont());
        page->addWidget(fmeProcessAs_);
    }
    page->addWidget(fmeBTINProcess, 3);
    page->addWidget(cmdMatchResults, 2);

    // Qt orders two widgets only if they share a window, so this follows the layouts. Each call
    // continues from the widget the previous one placed, which keeps the chain unbroken.
    setTabOrder(cmdCalcAmtDue_, cmdTranToTWK_);
    setTabOrder(cmdTranToTWK_, cbIgnoreDupe_);
    setTabOrder(cbIgnoreDupe_, lvBTINResults_);
    setTabOrder(lvBTINResults_, cmdImportOrders_);
    setTabOrder(cmdImportOrders_, cmdProcess_);
    setTabOrder(cmdProcess_, cmdExportAll_);
    setTabOrder(cmdExportAll_, lvBTINErrors_);

    connect(cmdCalcAmtDue_, &QPushButton::clicked, this, &frmSysBulkTINMatch::cmdCalcAmtDue_Click);
    connect(cmdTranToTWK_, &QPushButton::clicked, this, &frmSysBulkTINMatch::cmdTranToTWK_Click);
    connect(cmdImportOrders_, &QPushButton::clicked, this, &frmSysBulkTINMatch::cmdImportOrders_Click);
    connect(cmdProcess_, &QPushButton::clicked, this, &frmSysBulkTINMatch::cmdProcess_Click);
    connect(cmdExportAll_, &QPushButton::clicked, this, &frmSysBulkTINMatch::cmdExportAll_Click);
    // Double-click, or Enter on the keyboard.
    connect(lvBTINErrors_, &QTreeWidget::itemActivated, this, [this] { lvBTINErrors_DblClick(); });
}

QPushButton* frmSysBulkTINMatch::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void frmSysBulkTINMatch::activateScreen()
{
    // Marks the navigation as done; PrePayWiring reads the same variable to tell whether a switch
    // to its own screen was refused.
    iActiveScreen = ScreenId;
    if (fmeProcessAs_)
        fmeProcessAs_->UpdateVisible();
    const cCompany& company = cTWK::Instance().CurrentCompany;
    lblCompany_[0]->setText(company.CompanyID);
    lblCompany_[1]->setText(company.Name1);
    lblCompany_[2]->setText(company.Name2);
    LoadRecipientCount();
    // A tick given for one company's repeated order must not carry over to another's.
    cbIgnoreDupe_->setChecked(false);
    cbIgnoreDupe_->setVisible(false);
    PopulateBTINResults();
    // The mismatch list belongs to the company it was made for.
    const QTreeWidgetItem* selected = lvBTINErrors_->currentItem();
    // With nothing selected the first row stands for the list, and one row is enough because the
    // list was made for a single company. Coming back with the same company keeps it.
    if (!selected && lvBTINErrors_->topLevelItemCount() > 0)
        selected = lvBTINErrors_->topLevelItem(0);
    if (selected && selected->text(0) != company.CompanyID)
        lvBTINErrors_->clear();
    cmdTranToTWK_->setFocus();
}

void frmSysBulkTINMatch::LoadRecipientCount()
{
    const QString companyID = cTWK::Instance().CurrentCompany.CompanyID;
    // No company counts as 0 without asking the database, and 0 is a count cmdTranToTWK_Click
    // refuses.
    if (companyID.isEmpty()) {
        lblNumRecipTrans_->setText(QStringLiteral("0"));
        return;
    }
    DbError error;
    const std::optional<int> count = BTINOrderRecords::LoadRecipientCount(companyID, &error);
    if (!count) {
        // The count shown before stays.
        Prompter::current().error(QStringLiteral("UploadFile()"),
            QStringLiteral("Load Recipients Error: %1-%2").arg(error.number, error.text));
        return;
    }
    lblNumRecipTrans_->setText(QString::number(*count));
}

void frmSysBulkTINMatch::PopulateBTINResults()
{
    BusyGuard busy;
    // Clearing first means that neither a missing company nor a failed read leaves another
    // company's orders on show.
    lvBTINResults_->clear();
    const QString companyID = cTWK::Instance().CurrentCompany.CompanyID;
    if (companyID.isEmpty())
        return;
    DbError error;
    const auto orders = BTINOrderRecords::ListOrders(companyID, &error);
    if (!orders) {
        Prompter::current().error(QStringLiteral("PopulateBTINResults()"),
            QStringLiteral("Database Error: %1-%2").arg(error.number, error.text));
        return;
    }
    for (const cTWKBTINResults& order : *orders)
        appendOrderRow(order);
    fitColumns(lvBTINResults_);
}

// The cells are addressed by column key, so their order here need not follow kOrderColumns.
void frmSysBulkTINMatch::appendOrderRow(const cTWKBTINResults& order)
{
    QTreeWidgetItem* row = AddListRow(lvBTINResults_, order.OrderID,
        {{QStringLiteral("Status"), order.Status}, {QStringLiteral("ReceiveDate"), order.RecvDate},
            {QStringLiteral("TransDate"), order.TransDate}, {QStringLiteral("NumberOfRecipients"), order.NumRecips},
            {QStringLiteral("WhoStamp"), order.WhoStamp}, {QStringLiteral("DateStamp"), order.DateStamp}});
    // Only a list without a current row selects the new one; an order appended later leaves the
    // user's selection alone.
    if (!lvBTINResults_->currentItem())
        lvBTINResults_->setCurrentItem(row);
}

void frmSysBulkTINMatch::cmdCalcAmtDue_Click()
{
    const cRegistration& contact = cTWK::Instance().Registration;
    if (contact.LastName.isEmpty() || contact.FirstName.isEmpty() || contact.EmailAddr.isEmpty()) {
        Prompter::current().info(QString(),
            QStringLiteral("-Please enter your contact details (first name, last name and e-mail address) on the "
                           "Registration Details screen before a quote on the amount due can be given.\n"));
        return;
    }
    const QString amount = BTINOrdering::CalcBTINAmtDue(lblNumRecipTrans_->text().toInt());
    // Failure comes back as the text ERROR in place of an amount, so it has to be caught before
    // the conversion to a number. The box is emptied so that no earlier quote remains.
    if (amount == u"ERROR") {
        txtAmtDue_->clear();
        return;
    }
    txtAmtDue_->setText(amount);
    const double due = LeadingNumber(amount);
    if (due > 0) {
        // The US locale is fixed, so 12.5 reads $12.50 whatever the system's regional settings
        // are.
        const QString currency = QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(due);
        const bool pay = Prompter::current().yesNo(QString(),
            QStringLiteral("An additional payment in the amount of %1 is required in order to transmit this order to "
                           "Tarnwick.\n\nWould you like me to take you to the payments screen?")
                .arg(currency));
        // The plain amount goes out, not the currency text: "25" is what TakePayment turns into
        // 25.00. The handler runs before emit returns, so the box is reformatted after the
        // payments screen has been opened or refused.
        if (pay)
            emit payAmountDue(amount);
        txtAmtDue_->setText(currency);
    } else {
        Prompter::current().info(
            QString(), QStringLiteral("No Additional payments are required in order to submit this order."));
    }
}

// Each check returns before anything is transmitted. Overriding a duplicate takes two rounds: the
// first press passes false and comes back as Duplicate, the checkbox appears, and a second press
// with it ticked passes true.
void frmSysBulkTINMatch::cmdTranToTWK_Click()
{
    cTWK& twk = cTWK::Instance();
    const QString title = QStringLiteral("Authorization Denied");
    if (!twk.CurrentUser.PassCheckPoint(QStringLiteral("Sys_ReqBulkTIN"))) {
        Prompter::current().warning(
            title, QStringLiteral("You are not authorized to request bulk TIN matching service."));
        return;
    }
    const QString companyID = twk.CurrentCompany.CompanyID;
    if (companyID.isEmpty()) {
        Prompter::current().warning(
            title, QStringLiteral("You must specify an active company before attempting to transmit BTIN Orders."));
        return;
    }
    // The count comes from the label, so what is checked and transmitted is the number on screen;
    // text that is not a number reads as 0.
    const int count = lblNumRecipTrans_->text().toInt();
    if (count == 0) {
        Prompter::current().warning(
            title, QStringLiteral("You must have at least one recipient to transmit Bulk TIN Data."));
        return;
    }
    if (!ServicePublicKey::Available(sDataFolder))
        return;
    const BTINOrdering::Outcome outcome = BTINOrdering::TransmitBTINOrder(companyID, count, cbIgnoreDupe_->isChecked());
    // An outcome other than the two handled here leaves the screen as it was, including a visible
    // checkbox.
    if (outcome.kind == BTINOrdering::Outcome::Duplicate) {
        cbIgnoreDupe_->setChecked(false);
        cbIgnoreDupe_->setVisible(true);
        cbIgnoreDupe_->setFocus();
    } else if (outcome.kind == BTINOrdering::Outcome::Accepted) {
        cbIgnoreDupe_->setChecked(false);
        cbIgnoreDupe_->setVisible(false);
        // The accepted order is shown from the outcome's own row, without reading the list again,
        // so an Accepted outcome must carry a row.
        appendOrderRow(*outcome.row);
        fitColumns(lvBTINResults_);
    }
}

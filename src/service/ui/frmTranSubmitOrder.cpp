/*
 * Builds the five-step screen that sends a company's pending recipients to the processing service,
 * and runs the actions behind its buttons. Activating the screen refreshes the two counts, and
 * pending validations reopen the elections of step 2. Both the amount due and the transmission
 * start by writing a fresh order file, whose path and content are kept in orderPath_ and
 * orderFile_ for the steps that follow. A transmission first passes a row of refusals, then opens
 * a transaction, holds the payer, writes and checks the file, and uploads it. Recipients are
 * marked as sent from a callback that runs during the upload, once the order is recorded.
 */
#include "service/ui/frmTranSubmitOrder.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/Desktop.h"
#include "app/Prompter.h"
#include "app/ServicePublicKey.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "app/Twips.h"
#include "data/cTWK.h"
#include "service/OrderQueries.h"
#include "service/ui/PrePayWiring.h"
#include "validation/DecimalText.h"
#include "validation/RecipientValidation.h"
#include "validation/SendPayeeCheck.h"
#include "validation/ui/frmSysValRecipients.h"
#include "widgets/AccessFrame.h"
#include "widgets/ScreenHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The label is created without a parent; the layout it is added to gives it one, and with it an
// owner.
QLabel* Wrapped(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// Step captions: an unfinished step in dark red, a finished one in the given colour.
void ColourTitle(QGroupBox* box, const QString& colour)
{
    // The weight goes into the same sheet: a sheet set later would otherwise drop an inherited one.
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { font-weight: bold; } QGroupBox#%1::title { color: %2; }")
                           .arg(box->objectName(), colour));
}

const QString kIncomplete = QStringLiteral("rgb(192, 0, 0)");

// An amount in the user's currency form, "$1,234.50".
QString Currency(const QString& amount)
{
    // The amount is brought to whole cents first and divided only for display: 123450 cents become
    // 1234.5, shown as "$1,234.50".
    const qint64 cents = DecimalText::Read(amount).toCents();
    return QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(static_cast<double>(cents) / 100.0);
}

} // namespace

// The labels, boxes and buttons start without a parent and get one when a layout takes them in. A
// QButtonGroup is not a widget and no layout adopts it, so the two groups are given this screen as
// their parent at once.
frmTranSubmitOrder::frmTranSubmitOrder(QWidget* parent, AccessFrame* processAs)
    : TwkScreen(ScreenId, parent)
    , lblPRCount_(new QLabel(QStringLiteral("0")))
    , lblRecipUpd_(new QLabel(QStringLiteral("0")))
    , txtAmtDue_(new QLineEdit)
    , obPrintMail_(new QButtonGroup(this))
    , obSFD_(new QButtonGroup(this))
    , cbPrintMail_(new QCheckBox)
    , cbSFD_(new QCheckBox)
    , cmdValForm_(new QPushButton(QStringLiteral("&Validate Recipient Data")))
    , cmdCalcAmtDue_(new QPushButton(QStringLiteral("&Calculate Amount Due")))
    , cmdTranToTWK_(new QPushButton(QStringLiteral("&Transmit to Tarnwick")))
    , cmdPrintAuth_(new QPushButton(QStringLiteral("&Print Authorization Form")))
    , fmeProcessAs_(processAs)
{
    setObjectName(QStringLiteral("frmTranSubmitOrder"));
    resize(Twips::toPixels(9780), Twips::toPixels(9915));

    auto* frame = new QGroupBox(QStringLiteral("Transmit to Tarnwick"));
    frame->setObjectName(QStringLiteral("fmeTranTWK"));
    QFont frameFont = frame->font();
    frameFont.setBold(true);
    frame->setFont(frameFont);
    auto* frameLayout = new QVBoxLayout(frame);
    for (int i = 0; i < 5; ++i) {
        steps_[i] = new QGroupBox;
        // The object names run from fmeStep1 to fmeStep5. ColourTitle builds its style selector
        // from the name, so the name has to be set before a step is coloured.
        steps_[i]->setObjectName(QStringLiteral("fmeStep%1").arg(i + 1));
        frameLayout->addWidget(steps_[i]);
    }
    frameLayout->addStretch(1);
    steps_[2]->setTitle(QStringLiteral("Step 3 - Calculate Amount Due"));
    steps_[3]->setTitle(QStringLiteral("Step 4 - Transmit Order to Tarnwick!"));
    steps_[4]->setTitle(QStringLiteral(
        "Step 5 - Print and Mail Combined Federal/State Authorization Form to the IRS | Status: Optional"));
    SetStep1(false);
    SetStep2(false);
    // Steps 3 to 5 carry no complete or incomplete state, so their titles get the ordinary text
    // colour once and keep it.
    for (int i = 2; i < 5; ++i)
        ColourTitle(steps_[i], QStringLiteral("palette(window-text)"));

    // Step 1: validation.
    lblPRCount_->setObjectName(QStringLiteral("lblPRCount"));
    cmdValForm_->setObjectName(QStringLiteral("cmdValForm"));
    auto* step1 = new QGridLayout(steps_[0]);
    step1->addWidget(new QLabel(QStringLiteral("Recipients Pending Validation:")), 0, 0);
    step1->addWidget(lblPRCount_, 0, 1);
    step1->setColumnStretch(2, 1);
    step1->addWidget(cmdValForm_, 0, 3);

    // Step 2: the elections, each with its never-shown "N/A" option and its remembered choice.
    cbPrintMail_->setObjectName(QStringLiteral("cbPrintMail"));
    cbSFD_->setObjectName(QStringLiteral("cbSFD"));
    obPrintMail_->setObjectName(QStringLiteral("obPrintMail"));
    obSFD_->setObjectName(QStringLiteral("obSFD"));
    auto* step2 = new QGridLayout(steps_[1]);
    // Lays out one election over two grid rows: the number, caption and options in the given row,
    // and the explanation below it across columns 1 to 5. That is why the second election starts
    // at row 2.
    const auto election = [&](int row, const QString& number, const QString& caption, QButtonGroup* group,
                              QCheckBox* remembered, const QString& text) {
        // The option names derive from the group's name, as in obPrintMailYes, so the group must
        // be named before this runs.
        const QString name = group->objectName();
        auto* yes = new QRadioButton(QStringLiteral("Yes"));
        auto* no = new QRadioButton(QStringLiteral("No"));
        auto* none = new QRadioButton(QStringLiteral("N/A"));
        yes->setObjectName(name + QStringLiteral("Yes"));
        no->setObjectName(name + QStringLiteral("No"));
        none->setObjectName(name + QStringLiteral("NA"));
        none->setVisible(false);
        // The button ids are the Election values. ElectionOpen compares checkedId() with them and
        // Elect finds its button by them, so ids and enum must stay in step.
        group->addButton(no, ElectNo);
        group->addButton(yes, ElectYes);
        group->addButton(none, ElectNone);
        // An exclusive group cannot be emptied by unchecking its button, so the hidden third
        // option stands for "not chosen yet". Checking it again is how activateScreen reopens an
        // election.
        none->setChecked(true);
        // The hidden check box keeps the last yes or no apart from the radio buttons, so the
        // answer outlives a reset of the group to "N/A".
        remembered->setVisible(false);
        auto* label = new QLabel(caption);
        label->setBuddy(yes);
        step2->addWidget(new QLabel(number), row, 0);
        step2->addWidget(label, row, 1);
        step2->addWidget(yes, row, 2);
        step2->addWidget(no, row, 3);
        step2->addWidget(none, row, 4);
        step2->addWidget(remembered, row, 5);
        step2->addWidget(Wrapped(text), row + 1, 1, 1, 5);
    };
    election(0, QStringLiteral("1)"), QStringLiteral("Print and &Mail Service:"), obPrintMail_, cbPrintMail_,
        QStringLiteral("If you elect yes, the Tarnwick service bureau will mail your recipient/payee forms on your "
                       "behalf. Additional charges apply."));
    election(2, QStringLiteral("2)"), QStringLiteral("Copy of &Data in 1220 Format:"), obSFD_, cbSFD_,
        QStringLiteral("This service is optional. Tarnwick files ALL transmitted order data to the IRS with "
                       "participation in the Combined Federal/State Filing Program where applicable. If you select "
                       "yes, the Tarnwick Service bureau will send you a COPY of your data in the IRS 1220 format for "
                       "your records. Additional charges apply."));
    step2->setColumnStretch(5, 1);
    // idClicked comes from the user's clicks and not from setChecked, so the resets in
    // activateScreen and the check in Elect do not call these handlers again.
    connect(obPrintMail_, &QButtonGroup::idClicked, this, &frmTranSubmitOrder::obPrintMail_Click);
    connect(obSFD_, &QButtonGroup::idClicked, this, &frmTranSubmitOrder::obSFD_Click);

    // Step 3: the amount due.
    txtAmtDue_->setObjectName(QStringLiteral("txtAmtDue"));
    txtAmtDue_->setReadOnly(true);
    cmdCalcAmtDue_->setObjectName(QStringLiteral("cmdCalcAmtDue"));
    auto* step3 = new QGridLayout(steps_[2]);
    auto* amountLabel = new QLabel(QStringLiteral("Amount Due:"));
    amountLabel->setBuddy(txtAmtDue_);
    step3->addWidget(amountLabel, 0, 0);
    step3->addWidget(txtAmtDue_, 0, 1);
    step3->addWidget(cmdCalcAmtDue_, 0, 2);
    step3->addWidget(Wrapped(QStringLiteral("Clicking this button will calculate the amount of any additional payments "
                                            "that may be required in order for this transaction to be completed. ")),
        1, 0, 1, 3);
    step3->setColumnStretch(1, 1);

    // Step 4: the transmission.
    lblRecipUpd_->setObjectName(QStringLiteral("lblRecipUpd"));
    cmdTranToTWK_->setObjectName(QStringLiteral("cmdTranToTWK"));
    auto* step4 = new QGridLayout(steps_[3]);
    step4->addWidget(new QLabel(QStringLiteral("Pending Transmission:")), 0, 0);
    step4->addWidget(lblRecipUpd_, 0, 1);
    step4->setColumnStretch(2, 1);
    step4->addWidget(cmdTranToTWK_, 0, 3);
    step4->addWidget(Wrapped(QStringLiteral("Correction records constitute 1 or 2 additional system or IRS required "
                                            "recipient records, per correction. Therefore this number may be higher "
                                            "than expected. You will only be charged for the base correction record.")),
        1, 0, 1, 4);

    // Step 5: the authorization form.
    cmdPrintAuth_->setObjectName(QStringLiteral("cmdPrintAuth"));
    auto* step5 = new QHBoxLayout(steps_[4]);
    step5->addWidget(cmdPrintAuth_);
    step5->addStretch(1);

    // The step contents in the plain font; only the frames' titles are bold.
    for (QGroupBox* box : steps_)
        for (QWidget* w : box->findChildren<QWidget*>()) {
            // Children inherit the bold font of the outer frame. This loop therefore runs after
            // all five layouts have taken in their widgets; a widget added to a step later would
            // come out bold.
            QFont plain = w->font();
            plain.setBold(false);
            w->setFont(plain);
        }
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(3, 9, 3, 3);
    if (fmeProcessAs_)
        page->addWidget(fmeProcessAs_);
    page->addWidget(frame);

    connect(cmdValForm_, &QPushButton::clicked, this, &frmTranSubmitOrder::cmdValForm_Click);
    connect(cmdCalcAmtDue_, &QPushButton::clicked, this, &frmTranSubmitOrder::cmdCalcAmtDue_Click);
    connect(cmdTranToTWK_, &QPushButton::clicked, this, &frmTranSubmitOrder::cmdTranToTWK_Click);
    connect(cmdPrintAuth_, &QPushButton::clicked, this, &frmTranSubmitOrder::cmdPrintAuth_Click);
}

QString frmTranSubmitOrder::AuthorizationFormUrl()
{
    return QStringLiteral("https://www.tarnwick.example/cfsf-authorization");
}

void frmTranSubmitOrder::SetStep1(bool complete)
{
    steps_[0]->setTitle(QStringLiteral("Step 1 - Validate Recipient(s) | Status: ")
        + (complete ? QStringLiteral("Complete") : QStringLiteral("Incomplete")));
    ColourTitle(steps_[0], complete ? QStringLiteral("palette(button-text)") : kIncomplete);
}

void frmTranSubmitOrder::SetStep2(bool complete)
{
    steps_[1]->setTitle(QStringLiteral("Step 2 - Elect Optional Services | Status: ")
        + (complete ? QStringLiteral("Complete") : QStringLiteral("Incomplete")));
    ColourTitle(steps_[1], complete ? QStringLiteral("black") : kIncomplete);
}

// This works because one button of the group is checked from the start: the hidden "N/A" option
// until the filer picks yes or no.
bool frmTranSubmitOrder::ElectionOpen(const QButtonGroup* group) const
{
    return group->checkedId() == ElectNone;
}

// Reads the remembered boxes, not the radio buttons. While an election is open this gives the last
// answer, or no if there was none, so a caller that needs a fresh choice has to ask ElectionOpen
// as well.
OrderElections frmTranSubmitOrder::Elections() const
{
    return {cbPrintMail_->isChecked(), cbSFD_->isChecked()};
}

// The active screen is noted before anything else, since cmdValForm_Click tells from iActiveScreen
// whether a change of screen took place. Without an active company the method ends early and the
// counts and step titles stay as they were.
void frmTranSubmitOrder::activateScreen()
{
    iActiveScreen = ScreenId;
    if (fmeProcessAs_)
        fmeProcessAs_->UpdateVisible();
    BusyGuard busy;
    if (cTWK::Instance().CurrentCompany.CompanyID.isEmpty())
        return;
    const std::optional<int> pending = RecipientValidation(cTWK::Instance()).PendingCount();
    lblPRCount_->setText(pending ? QString::number(*pending) : QString());
    // Step 2 is only ever set back here. It becomes complete in Elect, when the second of the two
    // answers is given.
    if (ElectionOpen(obPrintMail_) || ElectionOpen(obSFD_))
        SetStep2(false);
    // With 3 recipients pending, the label shows "3", steps 1 and 2 turn incomplete and both
    // groups go back to "N/A". The remembered boxes keep their ticks. With 0 pending, step 1 is
    // complete and the elections stand as they are.
    if (pending.value_or(0) <= 0) {
        SetStep1(true);
    } else {
        // Recipients still waiting for validation: the elections are asked again.
        SetStep1(false);
        SetStep2(false);
        obPrintMail_->button(ElectNone)->setChecked(true);
        obSFD_->button(ElectNone)->setChecked(true);
    }
    ShowChargeCount();
}

// Shared by both elections. If the filer answers yes to the first while the second is still "N/A",
// the first box is ticked and step 2 stays incomplete; an answer to the second then finds the
// first one closed and completes the step.
void frmTranSubmitOrder::Elect(QButtonGroup* group, QCheckBox* remembered, int index)
{
    // After a click the button is checked already. Setting it here keeps the group right when a
    // handler is called directly with an index.
    group->button(index)->setChecked(true);
    if (index == ElectNone) {
        SetStep2(false);
        return;
    }
    remembered->setChecked(index == ElectYes);
    QButtonGroup* other = group == obPrintMail_ ? obSFD_ : obPrintMail_;
    if (!ElectionOpen(other))
        SetStep2(true);
}

void frmTranSubmitOrder::obPrintMail_Click(int index)
{
    Elect(obPrintMail_, cbPrintMail_, index);
}

void frmTranSubmitOrder::obSFD_Click(int index)
{
    Elect(obSFD_, cbSFD_, index);
}

// Validation belongs to another screen. This opens that screen through its menu item, hands it the
// pending count and starts the run there.
void frmTranSubmitOrder::cmdValForm_Click()
{
    if (cTWK::Instance().CurrentCompany.CompanyID.isEmpty()) {
        Prompter::current().info(
            QString(), QStringLiteral("Please identify an active company before validating recipients."));
        return;
    }
    ScreenHost* host = ScreenHost::Of(this);
    if (!host)
        return;
    host->xpbMainMenu_ItemClick(QStringLiteral("SYS_RECIPVAL"));
    auto* validation = qobject_cast<frmSysValRecipients*>(host->screen(frmSysValRecipients::ScreenId));
    // Opening the menu item does not prove that the screen came up. The cast gives null for a
    // missing screen or one of another type, and iActiveScreen shows whether it really became the
    // active one; otherwise no validation is started.
    if (!validation || iActiveScreen != frmSysValRecipients::ScreenId)
        return;
    validation->lblPRCount()->setText(lblPRCount_->text());
    validation->ExternalValidate();
}

// The query object is made anew for the current company on each call, so a change of company needs
// no reset here. The two queries below work the same way.
QString frmTranSubmitOrder::GetTotalForCharge() const
{
    return OrderQueries(cTWK::Instance().CurrentCompany.CompanyID).GetTotalForCharge();
}

bool frmTranSubmitOrder::HasRecipToExport() const
{
    return OrderQueries(cTWK::Instance().CurrentCompany.CompanyID).HasRecipToExport();
}

bool frmTranSubmitOrder::HasPBTIN() const
{
    return OrderQueries(cTWK::Instance().CurrentCompany.CompanyID).HasPBTIN();
}

void frmTranSubmitOrder::ShowChargeCount()
{
    lblRecipUpd_->setText(GetTotalForCharge());
}

// The contact details and the service's key are checked before the order file is written, because
// the quote follows from that file's preparation and either lack would end the attempt anyway.
void frmTranSubmitOrder::cmdCalcAmtDue_Click()
{
    const cRegistration& contact = cTWK::Instance().Registration;
    if (contact.LastName.isEmpty() || contact.FirstName.isEmpty() || contact.EmailAddr.isEmpty()) {
        Prompter::current().info(QString(),
            QStringLiteral("-Please enter your contact details (first name, last name and e-mail address) on the "
                           "Registration Details screen before we can quote the amount due.\r\n"));
        return;
    }
    // No order can be sealed without the service's key: one message, and no quote after it.
    if (!ServicePublicKey::Available(sDataFolder))
        return;
    PrepareOrderFile();
    const QString amount = CalcAmtDue();
    txtAmtDue_->setText(amount);
    // The failure text has to be caught before the amount is read as a number. CalcAmtDue has
    // shown its message by then, so the box is just emptied.
    if (amount == u"ERROR") {
        txtAmtDue_->clear();
        return;
    }
    // The comparison is made in whole cents, so "0.00" counts as nothing to pay. The box then
    // keeps the amount in the form the service gave it.
    if (DecimalText::Read(amount).toCents() <= 0) {
        Prompter::current().info(
            QString(), QStringLiteral("No Additional payments are required in order to submit this order."));
        return;
    }
    const bool pay = Prompter::current().yesNo(QString(),
        QStringLiteral("An additional payment in the amount of ") + Currency(amount)
            + QStringLiteral(" is required in order to transmit this order to Tarnwick.\r\n\r\n"
                             "Would you like me to take you to the payments screen?"));
    if (pay) {
        // The payments screen gets the amount as the service wrote it, not the currency form. The
        // box is put into that form afterwards, whether or not the filer goes to pay.
        if (ScreenHost* host = ScreenHost::Of(this))
            PrePayWiring::TakePayment(*host, amount);
    }
    txtAmtDue_->setText(Currency(amount));
}

// Both members are emptied first and filled again only after success, so a failed attempt cannot
// leave the path or recipients of an earlier file behind. The file is described in a local until
// then. The elections go into the file as 1 or 0.
QString frmTranSubmitOrder::PrepareOrderFile()
{
    orderPath_.clear();
    orderFile_ = TransmittalFile();
    TransmittalFile file;
    const OrderElections elect = Elections();
    if (!GenerateTransmittalFile(cTWK::Instance().CurrentCompany.CompanyID, elect.PrintMail ? 1 : 0,
            elect.SecureFileDeliv ? 1 : 0, true, file))
        return QString();
    orderFile_ = file;
    orderPath_ = QDir(sXMLTransFolder).filePath(file.FileName);
    return orderPath_;
}

// The first refusal ends the checks, so the filer sees one message at a time. Two steps are
// questions instead of refusals, and the answer to the last one is the result of the method.
bool frmTranSubmitOrder::MayTransmit()
{
    Prompter& prompter = Prompter::current();
    cTWK& twk = cTWK::Instance();
    if (!twk.CurrentUser.PassCheckPoint(QStringLiteral("Tran_CreateOrder"))) {
        prompter.info(
            QStringLiteral("Authorization Denied"), QStringLiteral("You are not authorized to create orders."));
        return false;
    }
    if (twk.CurrentCompany.CompanyID.isEmpty()) {
        prompter.info(QString(), QStringLiteral("Please identify an active company before transmitting recipients."));
        return false;
    }
    // The question is put only when matching results are pending, because the first operand ends
    // the condition otherwise. Answering no stops the transmission.
    if (HasPBTIN()
        && !prompter.yesNo(QString(),
            QStringLiteral("WARNING! You have pending Bulk TIN Matching results. If you transmit your data for "
                           "processing prior")
                + QStringLiteral(" to receiving the Bulk TIN Matching results, any recipients that require "
                                 "modification will have to be")
                + QStringLiteral(" filed as corrections. This will make the filing process more costly and time "
                                 "consuming. We recommend you ")
                + QStringLiteral(" wait and process your Bulk TIN Matching results prior to transmiting your data for "
                                 "processing. Do you ")
                + QStringLiteral(" wish to continue?")))
        return false;
    // Companies of this record type are refused unless the EditOrders switch is on.
    if (twk.CurrentCompany.RecordType == u"ORDERP" && !twk.SwitchOn(QStringLiteral("EditOrders"))) {
        prompter.info(QString(), QStringLiteral("You cannont transmit record for a company of this type!"));
        return false;
    }
    if (ElectionOpen(obPrintMail_)) {
        prompter.info(QString(),
            QStringLiteral("Please indicate whether or not you wish to have Print and Mail services associated with "
                           "your order before continuing."));
        return false;
    }
    if (ElectionOpen(obSFD_)) {
        prompter.info(QString(),
            QStringLiteral("Please indicate whether or not you wish to receive a COPY of your data in the IRS 1220 "
                           "format before continuing."));
        return false;
    }
    // This reads the count that activateScreen put on the label, while the next check runs its own
    // query.
    if (lblPRCount_->text().toInt() > 0) {
        prompter.info(QString(),
            QStringLiteral("Please validate all recipients prior to transmitting to Tarnwick for processing with the "
                           "IRS."));
        return false;
    }
    if (!HasRecipToExport()) {
        prompter.info(QString(),
            QStringLiteral("No recipients to export. Please ensure you have validated recipients and completed all "
                           "entry steps and try again."));
        return false;
    }
    // A successful UploadFile sets this label to "0", so a second press is stopped here until
    // ShowChargeCount finds something new to send.
    if (lblRecipUpd_->text().toInt() == 0) {
        prompter.info(QString(), QStringLiteral("No recipients to export!"));
        return false;
    }
    // No order can be sealed without the service's key: said before the filer is asked to go on.
    if (!ServicePublicKey::Available(sDataFolder))
        return false;
    return prompter.yesNo(QString(),
        QStringLiteral("Once you have transmitted your recipient records to Tarnwick for processing ")
            + QStringLiteral("you will not be able make adjustments to them without creating correction requests. ")
            + QStringLiteral("You can create correction requests by clicking on the 'Mark Corrected' button on the ")
            + QStringLiteral("'Manage Recipients' screen. Correction requests are treated as normal Tarnwick ")
            + QStringLiteral("orders and charged accordingly.") + QStringLiteral("\r\n\r\nDo you wish to continue?"));
}

void frmTranSubmitOrder::cmdTranToTWK_Click()
{
    if (!MayTransmit())
        return;
    cTWK& twk = cTWK::Instance();
    // The ID is copied once, so holding the payer and marking the recipients refer to the same
    // company throughout the send.
    const QString companyID = twk.CurrentCompany.CompanyID;
    DbConnection* db = twk.Connection();
    DbError error;
    // One transaction from the order file to the marking, holding the company's payer: a send of
    // another company of the payer waits for this one, then finds what it filed.
    std::optional<TransactionScope> send;
    // The scope needs a database to refer to, so it sits in an optional and is created only when
    // there is a connection.
    if (db)
        send.emplace(*db, &error);
    // The order of the conditions matters: without a connection neither the scope nor the database
    // is touched. In that case error was never filled, which is why the message has a text of its
    // own to fall back on.
    if (!db || !send->ok() || !SendPayeeCheck::HoldPayer(*db, companyID, &error)) {
        Prompter::current().error(QStringLiteral("cmdTranToTWK_Click()"),
            error.isSet() ? error.errorLine() : QStringLiteral("Error: 0-No database is open."));
        return;
    }
    // The file is written while the payer is held, so the check against payees already filed that
    // follows cannot be overtaken by another send for the same payer.
    const QString path = PrepareOrderFile();
    if (path.trimmed().isEmpty()) {
        Prompter::current().info(QString(),
            QStringLiteral("Unable to encrypted transmission file. Please try again. If this error continues please "
                           "contact support at ")
                + OrderUpload::SupportEmail() + QStringLiteral("."));
        return;
    }
    // On a refusal the method has already rolled back, removed the file and shown the message, so
    // there is nothing left to do but return.
    if (!SendsNoFiledPayee(*db, *send))
        return;
    // The callback and the closing message work from this copy, so they refer to the recipients of
    // this file even if orderFile_ is replaced in the meantime.
    const TransmittalFile sent = orderFile_;
    const int printMail = cbPrintMail_->isChecked() ? 1 : 0;
    // Only what the file carried, and only once the service holds it and the order is recorded.
    bool marked = false;
    cOrder accepted;
    // UploadFile runs this once the order is recorded. It refers to locals of this method, so it
    // must not be kept beyond that call. The marking comes before the commit so that the order and
    // its marked recipients are stored together.
    const auto mark = [&](const cOrder& order) {
        accepted = order;
        marked = MarkRecipientsTransmitted(companyID, printMail, sent.Written, order.OrderID);
        if (!send->commit()) {
            // The service holds the order whatever happens here: what the send's transaction could
            // not keep is written again on its own, the order first, so that neither its ledger
            // row nor the marking that keeps these recipients from going out twice is lost.
            OrderUpload::Record(order);
            // The first result counts for nothing once the commit has failed, so it is replaced by
            // that of the second marking. The message at the end depends on this value.
            marked = MarkRecipientsTransmitted(companyID, printMail, sent.Written, order.OrderID);
        }
        // The marking is done while the confirmation is read.
        StatusReporter::current().SetStatusText(QString());
    };
    if (!UploadFile(path, sent.FileHash, mark))
        return;
    // Once its recipients are marked, the file has none left to send, and its count says so. If
    // the marking failed, the order still stands with the service, so the filer is told which
    // order and recipients are concerned.
    if (marked)
        orderFile_.RecipientCount = 0;
    else
        Prompter::current().info(QString(), OrderUpload::NotMarkedMessage(accepted, sent.Written));
}

// The check has three outcomes: an empty list lets the send go on, a filled list names the payees
// that stop it, and an empty optional means that the check itself failed. The last two both undo
// the send, so an unanswered check never lets a file out.
bool frmTranSubmitOrder::SendsNoFiledPayee(DbConnection& db, TransactionScope& send)
{
    cTWK& twk = cTWK::Instance();
    DbError error;
    const std::optional<QList<SendPayeeCheck::Refiled>> refiled = SendPayeeCheck::FiledAlready(
        db, twk.RecipientCipher(), twk.CurrentCompany.CompanyID, orderFile_.Written, &error);
    if (refiled && refiled->isEmpty())
        return true;
    // The file goes nowhere, and the payer is let go before the message waits for the user.
    send.rollback();
    // The file is removed while orderPath_ still names it; clearing the members first would leave
    // it on disk.
    QFile::remove(orderPath_);
    orderPath_.clear();
    orderFile_ = TransmittalFile();
    // A failed check shows the database error. For payees found, the refusal is worded by whether
    // the user holds the Sys_AdjRecip permission.
    if (!refiled)
        Prompter::current().error(QStringLiteral("cmdTranToTWK_Click()"), error.errorLine());
    else
        Prompter::current().info(QString(),
            SendPayeeCheck::Refusal(*refiled, twk.CurrentUser.PassCheckPoint(QStringLiteral("Sys_AdjRecip"))));
    return false;
}

void frmTranSubmitOrder::cmdPrintAuth_Click()
{
    Desktop::current().openUrl(AuthorizationFormUrl());
}

// The request is put together from the current company, elections and total at the moment of the
// call, so a changed election is reflected in the next quote.
QString frmTranSubmitOrder::CalcAmtDue()
{
    return OrderUpload(cTWK::Instance().CurrentCompany.CompanyID, Elections(), GetTotalForCharge()).CalcAmtDue();
}

// Sends with the charge count shown on the label, where CalcAmtDue queries it afresh. The number
// of recipients comes from orderFile_, so the file passed in has to be the one PrepareOrderFile
// wrote last.
bool frmTranSubmitOrder::UploadFile(
    const QString& sFileName, const QString& sOrderHash, const std::function<void(const cOrder&)>& recorded)
{
    OrderUpload upload(cTWK::Instance().CurrentCompany.CompanyID, Elections(), lblRecipUpd_->text());
    // The callback is handed over before the upload starts, because it has to run in the middle of
    // it.
    upload.WhenRecorded(recorded);
    if (!upload.UploadFile(sFileName, sOrderHash, orderFile_.RecipientCount))
        return false;
    // The count drops to zero only after success; a failed upload leaves it in place so that the
    // filer can try again.
    lblRecipUpd_->setText(QStringLiteral("0"));
    return true;
}

#include "service/ui/frmTranPrePay.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "data/cTWK.h"
#include "forms/ui/BoxTyping.h"
#include "service/PaymentChecks.h"
#include "service/ui/ReceiptsListing.h"
#include "validation/DecimalText.h"
#include "validation/cValidator.h"
#include "widgets/HelpTag.h"
#include "widgets/KeypressFilter.h"
#include "widgets/WrappedTextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct PaymentBox
{
    const char* key;
    const char* label;
    int maxLength;
    const char* help;
};

// In Index order; the first six are the contact, the rest the card.
const PaymentBox kBoxes[] = {
    {"ContactFirstName", "Fi&rst Name:", 40, "Enter the first name of the customer making the prepayment."},
    // No key of its own: the screen's captions hold one letter fewer than it has captions, and the
    // box follows First Name's. L is Cancel's, as on every screen.
    {"ContactLastName", "Last Name:", 40, "Enter the last name of the customer making the prepayment."},
    {"ContactAddress1", "Addre&ss:", 40, "Enter the address of the customer making the prepayment."},
    {"ContactCity", "Cit&y:", 40, "Enter the city of the customer making the prepayment."},
    {"ContactState", "St&ate:", 2, "Enter the State of the customer making the prepayment."},
    {"ContactZipCode", "&Zip Code:", 11, "Enter the ZipCode of the customer making the prepayment."},
    {"CardNumber", "Card N&umber:", 16, "Enter the 16 or 15 digit card number."},
    {"CardExp", "Card E&xp (MMYY):", 4,
        "The expiration date of the credit card you are using, in MMYY format. E.G. (0911)"},
    {"TTLPrice", "Am&ount:", 10, "Enter the amount to prepay, in dollars and cents (for example 250.00)."},
    {"CardZip", "Card Z&ip:", 9, "The zipcode of the credit card you are using."},
    {"CardCVV", "CV&V/CSC:", 5,
        "The 3 or 4 digit security code printed on your card (on the back of most cards, on the front of "
        "American Express cards). It is sent with this payment only and never stored."},
};
constexpr int kContactBoxes = 6;

} // namespace

frmTranPrePay::frmTranPrePay(QWidget* parent)
    : TwkScreen(ScreenId, parent)
{
    setObjectName(QStringLiteral("frmTranPrePay"));
    setWindowTitle(QStringLiteral("Prepay E-File Services"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(3, 9, 3, 3);
    page->addWidget(buildPayments(), 1);
    page->addWidget(buildEntry());
    page->addWidget(buildQuote());

    SetEntryState(false);
    // The notices wrap: the screen keeps the height they need at its width.
    KeepWrappedTextWhole(this);
    // Keyboard order: the list and its buttons, the entry, then the quote.
    QWidget* order[] = {lvReceipts_, cmdNew_, cmdPrintReceipt_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(cmdPrintReceipt_, txtCompInfo_.at(0));
    for (int i = 1; i < int(txtCompInfo_.size()); ++i) {
        setTabOrder(txtCompInfo_.at(i - 1), txtCompInfo_.at(i));
        if (i == kContactBoxes)
            setTabOrder(txtCompInfo_.at(i - 1), lstCtype_), setTabOrder(lstCtype_, txtCompInfo_.at(i));
    }
    setTabOrder(txtCompInfo_.rbegin()->second, cmdSave_);
    setTabOrder(cmdSave_, cmdCancel_);
    setTabOrder(cmdCancel_, cbPrintMail_);
    setTabOrder(cbPrintMail_, cbBulkTIN_);
    setTabOrder(cbBulkTIN_, cbSFD_);
    setTabOrder(cbSFD_, txtNumRecip_);
    setTabOrder(txtNumRecip_, cmdGetQuote_);
}

QWidget* frmTranPrePay::buildPayments()
{
    auto* frame = new QGroupBox(QStringLiteral("Existing Payments"));
    frame->setObjectName(QStringLiteral("fmePrePayments"));
    lvReceipts_ = new QTreeWidget;
    lvReceipts_->setObjectName(QStringLiteral("lvReceipts"));
    ReceiptsListing::SetUpColumns(lvReceipts_, OrderReceiptList::Scope::Payments);
    connect(lvReceipts_, &QTreeWidget::itemActivated, this, [this] { cmdPrintReceipt_Click(); });
    pbLRecips_ = new QProgressBar;
    pbLRecips_->setObjectName(QStringLiteral("pbLRecips"));
    pbLRecips_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(244, 123, 32); }"));
    pbLRecips_->setVisible(false);
    cmdNew_ = new QPushButton(QStringLiteral("&New"));
    cmdNew_->setObjectName(QStringLiteral("cmdNew"));
    cmdPrintReceipt_ = new QPushButton(QStringLiteral("&Print Selected Receipt"));
    cmdPrintReceipt_->setObjectName(QStringLiteral("cmdPrintReceipt"));
    connect(cmdNew_, &QPushButton::clicked, this, &frmTranPrePay::cmdNew_Click);
    connect(cmdPrintReceipt_, &QPushButton::clicked, this, &frmTranPrePay::cmdPrintReceipt_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNew_);
    buttons->addWidget(cmdPrintReceipt_);
    buttons->addStretch(1);
    auto* box = new QVBoxLayout(frame);
    box->addWidget(pbLRecips_);
    box->addWidget(lvReceipts_, 1);
    box->addLayout(buttons);
    return frame;
}

QWidget* frmTranPrePay::buildEntry()
{
    auto* frame = new QGroupBox(QStringLiteral("New Payment"));
    frame->setObjectName(QStringLiteral("fmeCCInfo"));
    auto* contact = new QFormLayout;
    auto* card = new QFormLayout;
    for (int i = 0; i < int(std::size(kBoxes)); ++i) {
        const PaymentBox& b = kBoxes[i];
        auto* edit = new QLineEdit;
        const QString key = QLatin1String(b.key);
        edit->setObjectName(QStringLiteral("txtCompInfo_") + key);
        DataField::set(edit, key);
        HelpTag::set(edit, QLatin1String(b.help));
        KeypressFilter::install(edit, QStringLiteral("PrePay"), key);
        // The length limits typing and pasting only, so a value another screen fills in (an
        // order's card ZIP "01970-1234") is shown whole for the checks to judge. A paste into a box
        // of digits is taken whole or refused with a word, never cut: a card number a digit short
        // is another card. The card's number and code are never repeated in the word.
        const bool secret = key == u"CardNumber" || key == u"CardCVV";
        BoxTyping::install(edit, QStringLiteral("PrePay"), key, b.maxLength,
            secret ? BoxTyping::Said::Secret : BoxTyping::Said::Shown);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { txtCompInfo_Validate(edit); });
        auto* label = new QLabel(QLatin1String(b.label));
        label->setBuddy(edit);
        txtCompInfo_[i] = edit;
        if (i == kContactBoxes) {
            lstCtype_ = new QComboBox;
            lstCtype_->setObjectName(QStringLiteral("lstCtype"));
            lstCtype_->addItems({QStringLiteral("Visa"), QStringLiteral("MasterCard"), QStringLiteral("Discover"),
                QStringLiteral("Amex")});
            auto* typeLabel = new QLabel(QStringLiteral("Card &Type:"));
            typeLabel->setBuddy(lstCtype_);
            card->addRow(typeLabel, lstCtype_);
        }
        (i < kContactBoxes ? contact : card)->addRow(label, edit);
    }
    // The CVV box shows dots: the code is typed, sent once and never shown again.
    txtCompInfo_.at(10)->setEchoMode(QLineEdit::Password);

    cmdSave_ = new QPushButton(QStringLiteral("Su&bmit Payment"));
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel_ = new QPushButton(QStringLiteral("Cance&l"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdSave_, &QPushButton::clicked, this, &frmTranPrePay::cmdSave_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmTranPrePay::cmdCancel_Click);
    // Esc cancels an open entry.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), frame);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (cmdCancel_->isEnabled())
            cmdCancel_Click();
    });

    auto* notice1 = new QLabel(QStringLiteral(
        "Your prepaid account is not refundable or transferable and may not be carried forward to a future tax "
        "year.  Do not add to your prepaid account more than what you need to process and e-file returns for "
        "this tax season."));
    notice1->setObjectName(QStringLiteral("lblNotice1"));
    auto* notice2 = new QLabel(QStringLiteral(
        "All transactions are encrypted using industry standard encryption techniques. If you have any questions "
        "regarding our payment policies please contact sales@tarnwick.example for more information. We'll be "
        "happy to discuss any concerns you might have."));
    notice2->setObjectName(QStringLiteral("lblNotice2"));
    for (QLabel* n : {notice1, notice2})
        n->setWordWrap(true);

    auto* columns = new QHBoxLayout;
    columns->addLayout(contact, 1);
    columns->addSpacing(12);
    columns->addLayout(card, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdCancel_);
    auto* box = new QVBoxLayout(frame);
    box->addLayout(columns);
    box->addWidget(notice1);
    box->addWidget(notice2);
    box->addLayout(buttons);
    return frame;
}

QWidget* frmTranPrePay::buildQuote()
{
    auto* frame = new QGroupBox(QStringLiteral("Price Quote"));
    frame->setObjectName(QStringLiteral("fmePQuote"));
    cbPrintMail_ = new QCheckBox(QStringLiteral("Print and &Mail Services"));
    cbPrintMail_->setObjectName(QStringLiteral("cbPrintMail"));
    cbBulkTIN_ = new QCheckBox(QStringLiteral("Bul&k TIN Matching Services"));
    cbBulkTIN_->setObjectName(QStringLiteral("cbBulkTIN"));
    cbSFD_ = new QCheckBox(QStringLiteral("Receive a COPY of your data in the IRS 1220 format (Not Re&quired)."));
    cbSFD_->setObjectName(QStringLiteral("cbSFD"));
    txtNumRecip_ = new QLineEdit;
    txtNumRecip_->setObjectName(QStringLiteral("txtNumRecip"));
    txtQPrice_ = new QLineEdit;
    txtQPrice_->setObjectName(QStringLiteral("txtQPrice"));
    txtQPrice_->setReadOnly(true);
    cmdGetQuote_ = new QPushButton(QStringLiteral("&Get Price"));
    cmdGetQuote_->setObjectName(QStringLiteral("cmdGetQuote"));
    connect(cmdGetQuote_, &QPushButton::clicked, this, &frmTranPrePay::cmdGetQuote_Click);
    connect(txtNumRecip_, &QLineEdit::returnPressed, this, &frmTranPrePay::cmdGetQuote_Click);

    auto* numLabel = new QLabel(QStringLiteral("# R&ecipients:"));
    numLabel->setBuddy(txtNumRecip_);
    auto* priceLabel = new QLabel(QStringLiteral("Quote Price:"));
    priceLabel->setBuddy(txtQPrice_);
    auto* note = new QLabel(QStringLiteral("All quotes assume all recipients are part of the same company. "));
    note->setObjectName(QStringLiteral("lblQuoteNote"));
    note->setWordWrap(true);

    auto* figures = new QHBoxLayout;
    figures->addWidget(numLabel);
    figures->addWidget(txtNumRecip_);
    figures->addSpacing(12);
    figures->addWidget(priceLabel);
    figures->addWidget(txtQPrice_);
    figures->addWidget(cmdGetQuote_);
    figures->addStretch(1);
    auto* box = new QVBoxLayout(frame);
    box->addWidget(cbPrintMail_);
    box->addWidget(cbBulkTIN_);
    box->addWidget(cbSFD_);
    box->addLayout(figures);
    box->addWidget(note);
    return frame;
}

void frmTranPrePay::activateScreen()
{
    iActiveScreen = ScreenId;
    LoadReceipts();
}

void frmTranPrePay::LoadReceipts()
{
    ReceiptsListing::Load(lvReceipts_, pbLRecips_, OrderReceiptList::Scope::Payments);
}

void frmTranPrePay::GenReceipt(int iPrintMethod)
{
    ReceiptsListing::GenReceipt(lvReceipts_, iPrintMethod);
}

void frmTranPrePay::cmdPrintReceipt_Click()
{
    GenReceipt(0);
}

void frmTranPrePay::SetEntryState(bool bEnabled)
{
    cmdNew_->setEnabled(!bEnabled);
    cmdCancel_->setEnabled(bEnabled);
    cmdSave_->setEnabled(bEnabled);
    lstCtype_->setEnabled(bEnabled);
    for (auto& [index, box] : txtCompInfo_)
        box->setEnabled(bEnabled);
}

void frmTranPrePay::cmdNew_Click()
{
    if (!PaymentChecks::ContactComplete(cTWK::Instance().Registration)) {
        Prompter::current().info(QString(), PaymentChecks::ContactDetailsLine() + QStringLiteral("\r\n"));
        return;
    }
    lstCtype_->setCurrentIndex(0);
    iEditMode = EditModeNew;
    SetEntryState(true);
    ClearTextBoxes(txtCompInfo_);
    txtCompInfo_.at(0)->setFocus();
}

void frmTranPrePay::cmdCancel_Click()
{
    iEditMode = EditModeBrowse;
    SetEntryState(false);
}

void frmTranPrePay::txtCompInfo_Validate(QLineEdit* box)
{
    const QString key = DataField::of(box);
    QString text = box->text();
    cValidator::oValidator().ValidateKeypress(QStringLiteral("PrePay"), key, 0, true, text);
    if (key == QLatin1String("TTLPrice"))
        text = DecimalText::Read(text).toMoney();
    if (text != box->text())
        box->setText(text);
}

// The payments screen's exchanges with the processing service: the price quote and the payment.
#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/Prompter.h"
#include "data/cTWK.h"
#include "service/PaymentChecks.h"
#include "service/PrePayment.h"
#include "service/PriceQuote.h"
#include "service/ServiceCall.h"
#include "service/ui/frmTranPrePay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

// The recipient count is checked before the service is asked. GetPriceQuote reports a failure as
// the text "ERROR" in place of a price, so that text is caught here and the box is cleared; an
// older price left standing would look like the answer to the new entry.
void frmTranPrePay::cmdGetQuote_Click()
{
    if (!PriceQuote::HasCount(txtNumRecip_->text())) {
        Prompter::current().info(QString(), PriceQuote::CountMessage());
        return;
    }
    const QString price = GetPriceQuote();
    if (price == QLatin1String("ERROR")) {
        txtQPrice_->clear();
        return;
    }
    txtQPrice_->setText(price);
    Prompter::current().info(QString(), PriceQuote::RetrievedMessage());
}

QString frmTranPrePay::GetPriceQuote()
{
    // A ticked or greyed box asks for the service.
    const auto wanted = [](const QCheckBox* box) { return box->checkState() != Qt::Unchecked; };
    ServiceCall call(QStringLiteral("PriceQuote"), QStringLiteral("Calculating Quote Amount..."));
    call.setUnexpectedErrorBox(QStringLiteral("UploadFile()"), QStringLiteral("Transmit File Error: "));
    if (!call.Send(
            PriceQuote::RequestBody(txtNumRecip_->text(), wanted(cbPrintMail_), wanted(cbBulkTIN_), wanted(cbSFD_))))
        return QStringLiteral("ERROR");
    // QuotedPrice gives an empty optional for a price it cannot read. The click handler shows no
    // message for "ERROR", so this branch has to tell the user before returning it.
    const std::optional<QString> quoted
        = PriceQuote::QuotedPrice(call.Value(QStringLiteral("PRICE"), QStringLiteral("0.00")));
    if (!quoted) {
        Prompter::current().info(
            QString(), QStringLiteral("The price quote of the service could not be read. Please try again."));
        return QStringLiteral("ERROR");
    }
    return *quoted;
}

// Nothing is sent until the entry has passed its checks and the user has agreed to the amount.
// Each earlier exit leaves the typed texts in their boxes.
void frmTranPrePay::cmdSave_Click()
{
    PaymentEntry entry;
    for (auto& [index, box] : txtCompInfo_)
        entry.boxes.insert(DataField::of(box), box->text());
    entry.cardType = lstCtype_->currentText();

    // Check returns its findings as one text, and an empty text means that the entry passed. The
    // expiry of a card is a matter of the day, so today's date comes from the application clock.
    const QString problems = PaymentChecks::Check(entry, cTWK::Instance().Registration, Clock::current().now().date());
    if (!problems.isEmpty()) {
        Prompter::current().info(QString(), problems);
        return;
    }
    const QString amount = PaymentChecks::CurrencyText(entry.box(QStringLiteral("TTLPrice")));
    if (!Prompter::current().yesNo(QString(),
            QStringLiteral("Do you wish to proceed with charging your credit card ") + amount + QLatin1Char('?')))
        return;

    // The order is not const because TransmitPrePay lets Accept work on it together with the
    // reply. PaymentCompleted then records that same object and finds its receipt by OrderID.
    cOrder payment = PrePayment::BuildPayment(entry, cTWK::Instance().CurrentUser.UserID, Clock::stamp());
    if (TransmitPrePay(payment))
        PaymentCompleted(payment);
}

bool frmTranPrePay::TransmitPrePay(cOrder& payment)
{
    ServiceCall call(QStringLiteral("PrePayment"), QStringLiteral("Transmitting request to Tarnwick..."));
    call.setErrorPrefix(QStringLiteral("ERROR: "));
    call.setUnexpectedErrorBox(QStringLiteral("TransmitPrePay()"), QStringLiteral("Pre Payment Error: "));
    if (!call.Send(PrePayment::RequestBody(payment), QString(), true))
        return false;
    const PrePayment::Reply reply {call.Value(QStringLiteral("AUTHSTATUS")), call.Value(QStringLiteral("AUTHCODE")),
        call.Value(QStringLiteral("ORDERID")), call.Value(QStringLiteral("CONFNUMBER"))};
    QString why;
    if (PrePayment::Accept(payment, reply, &why))
        return true;
    // The entry stays open with its texts, so that the user can correct the card and try again.
    Prompter::current().warning(QString(), why);
    return false;
}

// By now the service has accepted the payment, so a failed local record must not look like a
// failed payment. Both outcomes clear the boxes and close the entry; they differ in the message
// alone.
void frmTranPrePay::PaymentCompleted(cOrder& payment)
{
    QString why;
    const bool stored = PrePayment::Record(payment, &why);
    // The list is loaded after Record so that a stored payment is already in it. Its row is found
    // by the order ID in the first column; without a match the selection is left as LoadReceipts
    // set it.
    LoadReceipts();
    for (int i = 0; i < lvReceipts_->topLevelItemCount(); ++i)
        if (lvReceipts_->topLevelItem(i)->text(0) == payment.OrderID) {
            lvReceipts_->setCurrentItem(lvReceipts_->topLevelItem(i));
            break;
        }
    // The charged card is done with: nothing of it stays on the screen.
    ClearTextBoxes(txtCompInfo_);
    if (stored)
        Prompter::current().info(QString(), PrePayment::CompletedMessage(payment));
    else
        Prompter::current().warning(QString(), why);
    iEditMode = EditModeBrowse;
    SetEntryState(false);
}

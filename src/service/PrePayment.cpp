#include "service/PrePayment.h"

#include "data/cTWK.h"

#include <QRegularExpression>

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kPrePay = QStringLiteral("PP");

// A reply value fit for a receipt row and a printed receipt: printable text of modest length.
bool Plain(const QString& value, int maxLength)
{
    if (value.size() > maxLength)
        return false;
    for (QChar c : value)
        if (c.category() == QChar::Other_Control || c == u'<' || c == u'>' || c == u'&')
            return false;
    return true;
}

// The authorization status the service gave the payment, as its receipt keeps it.
QString StatusOf(const cOrder& payment)
{
    return payment.Receipts.isEmpty() ? QString() : payment.Receipts.first().AuthStatus;
}

bool Approved(const QString& status)
{
    return status.compare(QLatin1String("APPROVED"), Qt::CaseInsensitive) == 0;
}

// How a message names a status other than "APPROVED": what the service said, never a judgement.
QString StatusSaid(const QString& status)
{
    return status.isEmpty() ? QStringLiteral("The service gave no authorization status")
                            : QStringLiteral("The service's authorization status is \"%1\"").arg(status);
}

} // namespace

cOrder PrePayment::BuildPayment(const PaymentEntry& entry, const QString& userID, const QString& stamp)
{
    const QString amount = PaymentChecks::AmountText(entry.box(QStringLiteral("TTLPrice")));
    // The order and its one receipt carry the same untaxed amount and the same stamps.
    const auto charge = [&](auto& row) {
        row.Tax = QStringLiteral("0.00");
        row.Price = amount;
        row.TTLPrice = amount;
        row.WhoStamp = userID;
        row.DateStamp = stamp;
    };
    cOrder order;
    order.OrderSeq = QStringLiteral("0");
    order.CompanyID = kGlobal;
    order.OrderType = kPrePay;
    order.FormID = kPrePay;
    order.BatchID = kPrePay;
    order.OrderDate = stamp;
    order.RecipientCount = QStringLiteral("0");
    order.ContactFirstName = entry.box(QStringLiteral("ContactFirstName"));
    order.ContactLastName = entry.box(QStringLiteral("ContactLastName"));
    order.ContactAddress1 = entry.box(QStringLiteral("ContactAddress1"));
    order.ContactCity = entry.box(QStringLiteral("ContactCity"));
    order.ContactState = entry.box(QStringLiteral("ContactState"));
    order.ContactZipCode = entry.box(QStringLiteral("ContactZipCode"));
    charge(order);

    cOrderReceipts receipt;
    receipt.CardType = entry.cardType;
    receipt.CardNumber = entry.box(QStringLiteral("CardNumber"));
    receipt.CardExp = entry.box(QStringLiteral("CardExp"));
    receipt.CardCVV = entry.box(QStringLiteral("CardCVV"));
    charge(receipt);
    order.Receipts.append(receipt);
    return order;
}

QString PrePayment::RequestBody(const cOrder& payment)
{
    return QStringLiteral("<PrePayment>") + payment.GetXML() + QStringLiteral("</PrePayment>");
}

bool PrePayment::Accept(cOrder& payment, const Reply& reply, QString* message)
{
    // Whether the card was charged is the service's word: its status is recorded as it came and
    // shown, never judged here. Only a reply that cannot make a receipt is refused.
    const QString status = reply.AuthStatus.trimmed();
    static const QRegularExpression wholeNumber(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,15}")));
    const QString orderId = reply.OrderID.trimmed();
    if (!wholeNumber.match(orderId).hasMatch() || !Plain(status, 60) || !Plain(reply.AuthCode, 60)
        || !Plain(reply.ConfNumber, 60)) {
        if (message)
            *message
                = QStringLiteral("The service's reply to the payment could not be read (no valid order number%1). "
                                 "No receipt was recorded here. If your card was charged, please contact support "
                                 "before paying again.")
                      .arg(!status.isEmpty() && Plain(status, 60) ? QStringLiteral(", authorization status ") + status
                                                                  : QString());
        return false;
    }

    payment.OrderID = orderId;
    payment.ConfNumber = reply.ConfNumber;
    if (!payment.Receipts.isEmpty()) {
        cOrderReceipts& receipt = payment.Receipts.first();
        receipt.AuthStatus = status;
        receipt.AuthCode = reply.AuthCode;
        receipt.OrderID = payment.OrderID;
        receipt.OrderSeq = payment.OrderSeq;
        receipt.Seq = QStringLiteral("0");
    }
    for (cOrderReceipts& r : payment.Receipts)
        r.CardCVV.clear();
    return true;
}

QString PrePayment::CompletedMessage(const cOrder& payment)
{
    const QString done = QStringLiteral("Payment Submission Complete!");
    const QString status = StatusOf(payment);
    if (Approved(status))
        return done;
    return done + QStringLiteral("\r\n\r\n") + StatusSaid(status)
        + QStringLiteral(" for this payment (order %1, confirmation %2); it is kept on the receipt. If you are unsure "
                         "whether your card was charged, please contact support before paying again.")
              .arg(payment.OrderID, payment.ConfNumber);
}

bool PrePayment::Record(cOrder& payment, QString* message)
{
    if (cTWK::Instance().Insert(payment, RecordKind::Receipt, false))
        return true;
    // The service charged or refused the card already: the message says which, as the service said it.
    const QString status = StatusOf(payment);
    if (message)
        *message = (Approved(status) ? QStringLiteral("Your payment was approved by the service")
                                     : StatusSaid(status) + QStringLiteral(" for your payment"))
            + QStringLiteral(" (order %1, confirmation %2) but its receipt could not be saved here. Please keep these "
                             "numbers and contact support.")
                  .arg(payment.OrderID, payment.ConfNumber);
    return false;
}

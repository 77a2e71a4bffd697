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

} // namespace

cOrder PrePayment::BuildPayment(const PaymentEntry& entry, const QString& userID, const QString& stamp)
{
    const QString amount = PaymentChecks::AmountText(entry.box(QStringLiteral("TTLPrice")));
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
    order.Tax = QStringLiteral("0.00");
    order.Price = amount;
    order.TTLPrice = amount;
    order.WhoStamp = userID;
    order.DateStamp = stamp;

    cOrderReceipts receipt;
    receipt.CardType = entry.cardType;
    receipt.CardNumber = entry.box(QStringLiteral("CardNumber"));
    receipt.CardExp = entry.box(QStringLiteral("CardExp"));
    receipt.CardCVV = entry.box(QStringLiteral("CardCVV"));
    receipt.Tax = QStringLiteral("0.00");
    receipt.Price = amount;
    receipt.TTLPrice = amount;
    receipt.WhoStamp = userID;
    receipt.DateStamp = stamp;
    order.Receipts.append(receipt);
    return order;
}

QString PrePayment::RequestBody(const cOrder& payment)
{
    return QStringLiteral("<PrePayment>") + payment.GetXML() + QStringLiteral("</PrePayment>");
}

bool PrePayment::Accept(cOrder& payment, const Reply& reply, QString* message)
{
    const QString status = reply.AuthStatus.trimmed();
    QString why;
    if (status.isEmpty()) {
        why = QStringLiteral("The service did not confirm the payment: its reply holds no authorization. "
                             "Nothing was recorded. Please try again later or contact support.");
    } else if (status.compare(QLatin1String("APPROVED"), Qt::CaseInsensitive) != 0) {
        why = Plain(status, 60) ? QStringLiteral("Your card payment was not approved (%1). Nothing was recorded. "
                                                 "Please check the card details and try again.")
                                      .arg(status)
                                : QStringLiteral("Your card payment was not approved. Nothing was recorded. "
                                                 "Please check the card details and try again.");
    } else {
        static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,15}$"));
        const QString orderId = reply.OrderID.trimmed();
        if (!wholeNumber.match(orderId).hasMatch() || !Plain(reply.AuthCode, 60) || !Plain(reply.ConfNumber, 60))
            why = QStringLiteral("The service approved the payment but its reply could not be read (no valid order "
                                 "number). Nothing was recorded. Please contact support before paying again.");
    }
    if (!why.isEmpty()) {
        if (message)
            *message = why;
        return false;
    }

    payment.OrderID = reply.OrderID.trimmed();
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

bool PrePayment::Record(cOrder& payment, QString* message)
{
    if (cTWK::Instance().Insert(payment, QStringLiteral("RECEIPT"), false))
        return true;
    if (message)
        *message = QStringLiteral("Your payment was approved by the service (order %1, confirmation %2) but its "
                                  "receipt could not be saved here. Please keep these numbers and contact support.")
                       .arg(payment.OrderID, payment.ConfNumber);
    return false;
}

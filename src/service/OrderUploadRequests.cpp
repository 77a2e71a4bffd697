/*
 * Sends an order's two requests to the service and judges what comes back. Both build an XML body
 * from the constructor's elections and send it through a ServiceCall whose unexpected errors
 * appear under the upload's title. The amount request returns a checked text for the caller to act
 * on. The order request also carries the file, and passes an accepted reply to Complete, whose
 * answer becomes its own.
 */
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "service/OrderQueries.h"
#include "service/OrderUpload.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"

#include <QRegularExpression>

// The two requests of an order: the amount due before it may be sent, and the order itself with
// its enveloped file.

namespace {

QString YesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// An unreadable reply is told in the upload's own box.
void UseUploadBox(ServiceCall& call)
{
    call.setUnexpectedErrorBox(QStringLiteral("UploadFile()"), QStringLiteral("Transmit File Error: "));
}

} // namespace

QString OrderUpload::CalcAmtDue() const
{
    using ServiceProtocol::Element;
    ServiceCall call(QStringLiteral("CalcAmtDue"), QStringLiteral("Calculating amount due..."));
    UseUploadBox(call);
    const QString body = QStringLiteral("<Order>") + Element(QStringLiteral("NumRecipients"), chargeCount_)
        + Element(QStringLiteral("PrintMail"), YesNo(elections_.PrintMail))
        + Element(QStringLiteral("SecureFileDeliv"), YesNo(elections_.SecureFileDeliv)) + QStringLiteral("</Order>");
    if (!call.Send(body))
        return QStringLiteral("ERROR");
    // The default covers a reply without the element, and the test after it covers an element that
    // is there but blank. Both mean that nothing is due.
    QString amount = call.Value(QStringLiteral("AMTDUE"), QStringLiteral("0.00")).trimmed();
    if (amount.isEmpty())
        amount = QStringLiteral("0.00");
    // A minus sign is allowed here, unlike in an order's price: "-3.50" passes, while "3,50" and
    // "$3.50" are refused.
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,12}(\\.[0-9]{0,4})?")));
    if (!decimal.match(amount).hasMatch()) {
        Prompter::current().error(QStringLiteral("UploadFile()"),
            QStringLiteral("Transmit File Error: 0-The reply holds no usable amount due ('") + amount.left(40)
                + QStringLiteral("')."));
        return QStringLiteral("ERROR");
    }
    return amount;
}

bool OrderUpload::UploadFile(const QString& sFileName, const QString& sOrderHash, int numRecipients) const
{
    using ServiceProtocol::Element;
    // The window stays disabled from the request until the order is recorded and told.
    BusyGuard busy(QStringLiteral("Transmitting to Tarnwick..."));
    ServiceCall call(QStringLiteral("OrderSub"), QStringLiteral("Transmitting to Tarnwick..."));
    UseUploadBox(call);
    // The charge count is read from the database at this moment, whereas the amount request uses
    // the count given to the constructor.
    const QString body = QStringLiteral("<Order>")
        + Element(QStringLiteral("NumRecipients"), QString::number(numRecipients))
        + Element(QStringLiteral("ChargeForRecipients"), OrderQueries(companyID_).GetTotalForCharge())
        + Element(QStringLiteral("OrderHash"), sOrderHash)
        + Element(QStringLiteral("PrintMail"), YesNo(elections_.PrintMail))
        + Element(QStringLiteral("SecureFileDeliv"), YesNo(elections_.SecureFileDeliv)) + QStringLiteral("</Order>");
    if (!call.Send(body, sFileName))
        return false;
    // The values are copied out of the call first, so Complete and its messages depend on the
    // reply alone.
    const OrderReply reply = OrderReply::Of(call);
    return Complete(reply);
}

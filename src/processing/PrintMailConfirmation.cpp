/*
 * Sends a customer the print-and-mail confirmation through the service's SendEM call and notes it
 * on the order. Send checks for a cancelled order, asks for the message and hands over to
 * SendMessage, which checks again, posts the request, appends the note and reports success, in
 * that order. False can therefore also mean that the request went out but its note was not
 * written.
 */
#include "processing/PrintMailConfirmation.h"

#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "data/cTWKOrders.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"

namespace PrintMailConfirmation {

namespace {

// A cancelled order is left out of the print-and-mail batches: its customer is never told it was
// printed and mailed. True after saying so, or after the order could not be read.
bool Refused(const QString& orderId)
{
    const std::optional<cTWKOrders> order = cTWK::Instance().GetTWKOrder(orderId);
    if (!order)
        return true;
    // Compared trimmed and upper-cased, so a stored " x " counts as cancelled too.
    if (order->OrderStatus.trimmed().toUpper() != QLatin1String("X"))
        return false;
    Prompter::current().info(QString(),
        QStringLiteral("Order %1 is cancelled (Order State X), so no print-and-mail confirmation was sent to its "
                       "customer.")
            .arg(orderId));
    return true;
}

} // namespace

bool Send(const QString& orderId, const QString& customerId, const NoteAppender& appendNote)
{
    // Checked before the prompt, so that nobody types a message for a cancelled order. With the id
    // or customer missing the prompt still appears, and SendMessage then gives false.
    if (!orderId.isEmpty() && !customerId.isEmpty() && Refused(orderId))
        return false;
    const std::optional<QString> message = Prompter::current().input(
        QStringLiteral("Enter Customer Message"), QStringLiteral("Enter custom message information"));
    if (!message)
        return false;
    return SendMessage(orderId, customerId, *message, appendNote);
}

bool SendMessage(
    const QString& orderId, const QString& customerId, const QString& message, const NoteAppender& appendNote)
{
    // The order is read again because it may have been cancelled while the prompt was open, and
    // because callers can start here without Send.
    if (orderId.isEmpty() || customerId.isEmpty() || Refused(orderId))
        return false;
    BusyGuard busy;
    using ServiceProtocol::Element;
    const QString body = Element(QStringLiteral("Type"), QStringLiteral("PrintConf"))
        + Element(QStringLiteral("EMail"), customerId) + Element(QStringLiteral("Notes"), message)
        + Element(QStringLiteral("OrderNumber"), orderId)
        + Element(QStringLiteral("WhoStamp"), cTWK::Instance().CurrentUser.UserID)
        + Element(QStringLiteral("DateStamp"), Clock::current().now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")));
    ServiceCall call(QStringLiteral("SendEM"), QStringLiteral("Sending file for processing"));
    call.setProcessingSide(true);
    if (!call.Send(body))
        return false;
    // The note comes after the call, so a failed send leaves none; without an appender the step is
    // skipped.
    if (appendNote
        && !appendNote(
            orderId, QStringLiteral("Sent Print and Mail e-mail confirmation to customer. Notes:") + message)) {
        return false; // the appender has said why
    }
    busy.status(QString());
    Prompter::current().info(QString(), QStringLiteral("Sent Print and Mail Message Success!"));
    return true;
}

} // namespace PrintMailConfirmation

#include "processing/PrintMailConfirmation.h"

#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"

namespace PrintMailConfirmation {

bool Send(const QString& orderId, const QString& customerId, const NoteAppender& appendNote)
{
    const std::optional<QString> message
        = Prompter::current().input(QStringLiteral("Enter Customer Message"), QStringLiteral("Enter custom message information"));
    if (!message)
        return false;
    return SendMessage(orderId, customerId, *message, appendNote);
}

bool SendMessage(const QString& orderId, const QString& customerId, const QString& message,
    const NoteAppender& appendNote)
{
    if (orderId.isEmpty() || customerId.isEmpty())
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
    if (appendNote
        && !appendNote(orderId, QStringLiteral("Sent Print and Mail e-mail confirmation to customer. Notes:") + message)) {
        return false; // the appender has said why
    }
    busy.status(QString());
    Prompter::current().info(QString(), QStringLiteral("Sent Print and Mail Message Success!"));
    return true;
}

} // namespace PrintMailConfirmation

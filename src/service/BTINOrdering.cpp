/*
 * Asks the processing service for the amount due and sends it a Bulk TIN order. TransmitBTINOrder
 * writes the order file, sends it with a short XML request, judges the reply and only then has
 * BTINOrderRecords book the order. Each step depends on the one before, and an early return of an
 * empty Outcome means Failed, because that is the default kind.
 */
#include "service/BTINOrdering.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "service/BTINOrderRecords.h"
#include "service/OrderUpload.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"
#include "validation/TextCleaner.h"
#include "xml/mXMlGen.h"

namespace BTINOrdering {

namespace {

using ServiceProtocol::Element;

void say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

} // namespace

QString CalcBTINAmtDue(int recipientCount)
{
    ServiceCall call(QStringLiteral("CalcAmtDue"), QStringLiteral("Calculating amount due..."));
    call.setUnexpectedErrorBox(QStringLiteral("UploadFile()"), QStringLiteral("Transmit File Error: "));
    const QString body = QStringLiteral("<Order>")
        + Element(QStringLiteral("NumRecipients"), QString::number(recipientCount))
        + Element(QStringLiteral("BTINOrder"), QStringLiteral("Y")) + QStringLiteral("</Order>");
    // "ERROR" comes back in place of an amount, so a caller must test for it before using the text
    // as a number.
    if (!call.Send(body))
        return QStringLiteral("ERROR");
    const QString amount = call.Value(QStringLiteral("AMTDUE"), QStringLiteral("0.00")).trimmed();
    // The reply's text goes back to the caller unconverted, so it is checked as currency first; an
    // unreadable amount ends as "ERROR" after its message.
    if (!TextCleaner::ValidateCurrency(amount)) {
        say(QStringLiteral("The amount due in Tarnwick's reply cannot be read: '%1'. Please try again.").arg(amount));
        return QStringLiteral("ERROR");
    }
    return amount;
}

Outcome TransmitBTINOrder(const QString& companyID, int recipientCount, bool ignoreDupe)
{
    TransmittalFile file;
    if (!GenerateBTINOrderFile(companyID, true, file))
        return {};
    const QString path = sXMLTransFolder + file.FileName;

    // The hash and the path sent below both come from the one TransmittalFile, so the request
    // describes exactly the file that goes with it.
    QString body = QStringLiteral("<Order>") + Element(QStringLiteral("NumRecipients"), QString::number(recipientCount))
        + Element(QStringLiteral("OrderHash"), file.FileHash)
        + Element(QStringLiteral("BTINOrder"), QStringLiteral("Y"));
    // Without ignoreDupe the element is left out altogether, not sent with another value.
    if (ignoreDupe)
        body += Element(QStringLiteral("IgnoreDupeHash"), QStringLiteral("Y"));
    body += QStringLiteral("</Order>");

    ServiceCall call(QStringLiteral("OrderSub"), QStringLiteral("Transmitting to Tarnwick..."));
    call.setUnexpectedErrorBox(QStringLiteral("UploadBTINFile()"), QStringLiteral("Transmit File Error: "));
    if (!call.Send(body, path))
        return {};

    const OrderReply reply = OrderReply::Of(call);
    // A duplicate is settled before the general check so that it gets its own outcome, which lets
    // the caller offer the 'Ignore Duplicates' choice instead of treating it as a plain failure.
    if (reply.IsDuplicate()) {
        Prompter::current().error(QString(),
            QStringLiteral("The Tarnwick Processing server responded indicating this is a duplicate order submission. "
                           "If you do not believe this order is a duplicate, or wish to submit a duplicate order,  "
                           "please click on the 'Ignore Duplicates' checkbox which will now be displayed, and try your "
                           "submission again."));
        return {Outcome::Duplicate, std::nullopt};
    }
    // Nothing of a reply is kept before all of it has been checked.
    if (const QString problem = reply.Problem(); !problem.isEmpty()) {
        Prompter::current().error(QStringLiteral("UploadBTINFile()"),
            QStringLiteral("Transmit File Error: 0-%1 Please contact %2 with the time of this order.")
                .arg(problem, OrderUpload::SupportEmail()));
        return {};
    }
    // From here on the service holds the order. If booking fails the outcome is still Failed, but
    // RecordAcceptedOrder has already shown the order number, so no second message is given.
    std::optional<cTWKBTINResults> row = BTINOrderRecords::RecordAcceptedOrder(companyID, recipientCount, reply);
    if (!row)
        return {};

    // Each arg call fills the lowest marker still open, so the calls must stay in the order %1 to
    // %4; the last call fills %3 and %4 together.
    say(QStringLiteral("Your order has been transmitted to Tarnwick for processing. You Order number is ' %1' and we "
                       "transmitted '%2' recipients for processing. Your e-file data will be transmitted to the IRS "
                       "for matching as soon as possible. You will receive an e-mail notification when your file is "
                       "ready to be retrieved. Please check back regularly and don't hesitate to e-mail %3 with "
                       "questions. \n\nRecipients Transmitted: %4\n")
            .arg(row->OrderID)
            .arg(recipientCount)
            .arg(OrderUpload::SupportEmail(), row->NumRecips));
    return {Outcome::Accepted, row};
}

} // namespace BTINOrdering

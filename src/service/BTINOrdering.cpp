#include "service/BTINOrdering.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "service/BTINOrderRecords.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"
#include "validation/TextCleaner.h"
#include "xml/mXMlGen.h"

#include <QRegularExpression>

namespace BTINOrdering {

namespace {

using ServiceProtocol::Element;

void say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

// An order number of the service as this program stores it: a whole number of the key's size.
bool IsOrderNumber(const QString& value)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(value).hasMatch();
}

} // namespace

QString CalcBTINAmtDue(int recipientCount)
{
    ServiceCall call(QStringLiteral("CalcAmtDue"), QStringLiteral("Calculating amount due..."));
    call.setUnexpectedErrorBox(QStringLiteral("UploadFile()"), QStringLiteral("Transmit File Error: "));
    const QString body = QStringLiteral("<Order>") + Element(QStringLiteral("NumRecipients"), QString::number(recipientCount))
        + Element(QStringLiteral("BTINOrder"), QStringLiteral("Y")) + QStringLiteral("</Order>");
    if (!call.Send(body))
        return QStringLiteral("ERROR");
    const QString amount = call.Value(QStringLiteral("AMTDUE"), QStringLiteral("0.00")).trimmed();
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

    QString body = QStringLiteral("<Order>") + Element(QStringLiteral("NumRecipients"), QString::number(recipientCount))
        + Element(QStringLiteral("OrderHash"), file.FileHash) + Element(QStringLiteral("BTINOrder"), QStringLiteral("Y"));
    if (ignoreDupe)
        body += Element(QStringLiteral("IgnoreDupeHash"), QStringLiteral("Y"));
    body += QStringLiteral("</Order>");

    ServiceCall call(QStringLiteral("OrderSub"), QStringLiteral("Transmitting to Tarnwick..."));
    call.setUnexpectedErrorBox(QStringLiteral("UploadBTINFile()"), QStringLiteral("Transmit File Error: "));
    if (!call.Send(body, path))
        return {};

    if (call.Value(QStringLiteral("DUPLICATE")).trimmed().toUpper() == u"Y") {
        Prompter::current().error(QString(),
            QStringLiteral("The Tarnwick Processing server responded indicating this is a duplicate order submission. "
                           "If you do not believe this order is a duplicate, or wish to submit a duplicate order,  "
                           "please click on the 'Ignore Duplicates' checkbox which will now be displayed, and try your "
                           "submission again."));
        return {Outcome::Duplicate, std::nullopt};
    }

    BTINOrderRecords::Accepted accepted;
    accepted.OrderID = call.Value(QStringLiteral("ORDERID")).trimmed();
    // Texts kept for the record only, at the size of any stored text.
    accepted.ConfNumber = call.Value(QStringLiteral("CONFNUMBER")).left(255);
    accepted.Price = call.Value(QStringLiteral("PRICE"));
    accepted.AuthStatus = call.Value(QStringLiteral("AUTHSTATUS")).left(255);
    accepted.AuthCode = call.Value(QStringLiteral("AUTHCODE")).left(255);
    if (!IsOrderNumber(accepted.OrderID)) {
        Prompter::current().error(QString(),
            QStringLiteral("Tarnwick accepted your Bulk TIN Matching order, but its reply gave no order number this "
                           "computer can record (confirmation number '%1'). Please contact %2 so that the order's "
                           "results can be retrieved.")
                .arg(accepted.ConfNumber.left(64), kSupportAddress));
        return {};
    }
    std::optional<cTWKBTINResults> row = BTINOrderRecords::RecordAcceptedOrder(companyID, recipientCount, accepted);
    if (!row)
        return {};

    say(QStringLiteral("Your order has been transmitted to Tarnwick for processing. You Order number is ' %1' and we "
                       "transmitted '%2' recipients for processing. Your e-file data will be transmitted to the IRS "
                       "for matching as soon as possible. You will receive an e-mail notification when your file is "
                       "ready to be retrieved. Please check back regularly and don't hesitate to e-mail %3 with "
                       "questions. \n\nRecipients Transmitted: %4\n")
            .arg(accepted.OrderID)
            .arg(recipientCount)
            .arg(kSupportAddress, row->NumRecips));
    return {Outcome::Accepted, row};
}

} // namespace BTINOrdering

#include "service/BTINRetrieval.h"

#include "app/Prompter.h"
#include "app/TextHelpers.h"
#include "service/BTINOrderRecords.h"
#include "service/BTINResultStore.h"
#include "service/OrderUpload.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"
#include "service/ServiceTransport.h"
#include "service/cBTINFormat.h"

#include <QFile>

namespace BTINRetrieval {

namespace {

using ServiceProtocol::Element;

void say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

// The most a result reply may hold: four times the largest request file the order can have had
// (each of its recipients on a request line of the longest kind), and 1 MB for the reply's own
// lines; never more than any reply may hold.
qint64 ResultReplyLimit(const QString& companyID, const QString& orderID)
{
    qint64 recipients = 0;
    if (const auto orders = BTINOrderRecords::ListOrders(companyID))
        for (const cTWKBTINResults& order : *orders)
            if (order.OrderID.trimmed() == orderID)
                recipients = qMax<qint64>(0, order.NumRecips.trimmed().toLongLong());
    const qint64 requestFile = recipients * cBTINFormat::kLongestRequestLine;
    return qMin(4 * requestFile + (qint64(1) << 20), ServiceTransport::kFileReplyLimit);
}

} // namespace

QString GetPendingOrders(const QString& companyID, const QStringList& listedOrders)
{
    ServiceCall call(QStringLiteral("ListBTINPOrders"), QStringLiteral("Calculating Quote Amount..."));
    call.setUnexpectedErrorBox(QStringLiteral("GetPendingOrders()"), QStringLiteral("Transmit File Error: "));
    if (!call.Send(QStringLiteral("<ListOrders>Y</ListOrders>")))
        return QStringLiteral("ERROR");

    const auto items = call.Items({QStringLiteral("ORDERID"), QStringLiteral("FILEID"), QStringLiteral("TTLPRICES")});
    for (const QHash<QString, QString>& item : items) {
        // Each item by itself: an item without its file id is passed over, never fetched with the
        // id of the item before it. Only an order of the company's own list is fetched.
        const QString orderID = item.value(QStringLiteral("ORDERID")).trimmed();
        const QString fileID = item.value(QStringLiteral("FILEID")).trimmed();
        if (orderID.isEmpty() || fileID.isEmpty() || !listedOrders.contains(orderID))
            continue;
        const Fetch fetched = ImportBTINResult(companyID, orderID, fileID);
        if (fetched == Fetch::Failed) {
            say(QStringLiteral(
                "Unable to import result file. Please try again. If you continue to experience problems, "
                "please contact %1.")
                    .arg(OrderUpload::SupportEmail()));
            return QStringLiteral("ERROR");
        }
        if (fetched == Fetch::NotMarked)
            return QStringLiteral("ERROR");
    }
    return QString();
}

Fetch ImportBTINResult(const QString& companyID, const QString& orderID, const QString& fileID)
{
    ServiceCall call(QStringLiteral("GetBTINResult"), QStringLiteral("Importing Order %1...").arg(orderID));
    call.setUnexpectedErrorBox(QStringLiteral("ImportBTINResult()"), QStringLiteral("Import BTIN File Error: "));
    call.setMaxReplyBytes(ResultReplyLimit(companyID, orderID));
    if (!call.SendForFile(Element(QStringLiteral("FileID"), fileID) + Element(QStringLiteral("OrderID"), orderID)))
        return Fetch::Failed;
    bool read = false;
    const QByteArray reply = ReadFileBytes(call.ReplyFile(), &read);
    QFile::remove(call.ReplyFile());
    if (!read) {
        say(QStringLiteral("Failed to get response within time alloted. Please try again."));
        return Fetch::Failed;
    }

    const std::optional<BTINResultStore::Result> result = BTINResultStore::ReadReply(reply);
    if (!result || !BTINResultStore::Store(companyID, orderID, *result))
        return Fetch::Failed;

    // Stored first: a result the service is told about is never one this computer lacks.
    if (!MarkBTINResultRetrieved(orderID, fileID)) {
        say(QStringLiteral("Failed to mark order as retrieved. Please try again."));
        return Fetch::NotMarked;
    }
    return Fetch::Done;
}

bool MarkBTINResultRetrieved(const QString& orderID, const QString& fileID)
{
    ServiceCall call(QStringLiteral("SetBTINOrder"), QStringLiteral("Marking Order As Retrieved..."));
    call.setUnexpectedErrorBox(QStringLiteral("GetPendingOrders()"), QStringLiteral("Transmit File Error: "));
    const QString body = QStringLiteral("<Orders><Order>") + Element(QStringLiteral("OrderID"), orderID)
        + Element(QStringLiteral("FileID"), fileID) + QStringLiteral("</Order></Orders>");
    if (!call.Send(body))
        return false;
    return call.ReplyText().contains(QStringLiteral("<NumProcessed>"));
}

} // namespace BTINRetrieval

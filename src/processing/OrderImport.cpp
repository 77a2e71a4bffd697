/*
 * Routes a pending order to the import for its type and carries out the import of software orders.
 * One OrderImportRun fetches and decrypts the file and opens the transaction that holds the
 * document, recipient, customer and order rows until CommitAndMark. The file as received supplies
 * the customer and order tags, the decrypted one the recipients. A failure before the commit
 * returns early, so none of the rows stay.
 */
#include "processing/OrderImport.h"

#include "app/DbConnection.h"
#include "app/TextHelpers.h"
#include "data/cTWK.h"
#include "processing/OrderImportSteps.h"
#include "processing/mTWKProcessing.h"
#include "service/ServiceCall.h"
#include "xml/cImportXML.h"

using namespace OrderImportSteps;

namespace {

// The leading digits of the service's count; none reads as 0.
int ExpectedCount(const QString& text)
{
    // "12 forms" gives 12. A text without leading digits, or a number too large for int, gives 0.
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isDigit())
        ++n;
    return text.left(n).toInt();
}

// An order that another one names as its RefOrderID points back to that one.
bool LinkReferringOrder(const QString& orderId)
{
    DbConnection& db = *cTWK::Instance().Connection();
    DbError error;
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT \"OrderID\" FROM \"TWKOrders\" WHERE \"RefOrderID\" = ? ORDER BY \"OrderID\""),
            {orderId}},
        &error);
    // Say order 105 names 100 and 100 is being imported: 100 then gets 105 as its RefOrderID. With
    // several, the first by OrderID is taken; with none there is nothing to link, which is
    // success.
    if (q && !q->next())
        return true;
    if (q
        && db.exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"RefOrderID\" = ? WHERE \"OrderID\" = ?"),
                       {q->value(0).toString(), orderId.toLongLong()}},
            &error))
        return true;
    Fail(kOrderDataFailed + u' ' + error.report());
    return false;
}

} // namespace

bool ImportPendingOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices,
    const QString& sNumRecip, int* recipients)
{
    if (recipients)
        *recipients = 0;
    if (sSubmissionType == QLatin1String("EXCEL"))
        return ImportExcelOrder(sOrderID, sSubmissionType, sTTLPrices);
    if (sSubmissionType == QLatin1String("BTIN"))
        return ImportBTINOrder(sOrderID, sSubmissionType, sTTLPrices);
    if (sSubmissionType == QLatin1String("PREPAY"))
        return ImportPrePayOrder(sOrderID, sSubmissionType, sTTLPrices);
    return ImportSoftwareOrder(sOrderID, sSubmissionType, sTTLPrices, sNumRecip, recipients);
}

bool ImportSoftwareOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices,
    const QString& sNumRecip, int* recipients)
{
    if (recipients)
        *recipients = 0;
    OrderImportRun run(sOrderID);
    // False may also mean the order is stored already. Outcome then tells whether marking it again
    // at the service worked.
    if (!run.OpenOrderFile(sSubmissionType, sTTLPrices, DecryptOrderFile))
        return run.Outcome();
    const WorkFolder& work = run.Work();
    // The tags are read from the first 16 lines of the file as received, and that same file, still
    // encrypted, is what gets stored.
    const QString tags = TagBlock(work.Received(), 16);
    if (!StoreReceivedFile(sOrderID, work.Received(), QString(), run.Stamp()))
        return false;

    cImportXML importer;
    importer.TWKOrderID = sOrderID;
    importer.ImportSource = QStringLiteral("WEB");
    importer.IgnoreTrans = true;
    if (!importer.ImportXMLDocByFile(work.Decrypted())) {
        Fail(QStringLiteral("Failed to import the XML file. Please try again:") + importer.LastError);
        return false;
    }
    // A short or long import must not be committed: "12" against 11 imported recipients shows
    // "12!=11" and ends the run.
    const int expected = ExpectedCount(sNumRecip);
    if (expected != importer.LastImportCount) {
        Fail(QStringLiteral("Last import count does not equal recipient count. ") + QString::number(expected)
            + QStringLiteral("!=") + QString::number(importer.LastImportCount)
            + QStringLiteral("... Please try again"));
        return false;
    }
    if (!StoreCustomer(tags, false, importer.LastError))
        return false;

    cTWK& twk = cTWK::Instance();
    std::optional<cTWKOrders> stored = twk.GetTWKOrder(sOrderID);
    if (!stored) {
        Fail(kOrderDataFailed);
        return false;
    }
    // The edits go into a copy, because CompareAndUpdate needs the row as stored next to the row
    // as wanted.
    cTWKOrders order = *stored;
    order.CompanyID = importer.CompanyID;
    order.CustomerID = GetTagValue(tags, QStringLiteral("UserID"));
    order.IRSTransState = order.OrderStatus = order.PrintMailState = QStringLiteral("P");
    order.ReqPrintMail = GetTagValue(tags, QStringLiteral("PrintMail"));
    order.ReqSpecFile = GetTagValue(tags, QStringLiteral("SecureFileDeliv"));
    order.RecvDate = GetTagValue(tags, QStringLiteral("DateStamp"));
    order.TTLPrices = GetTagValue(tags, QStringLiteral("TTLPrices"));
    order.Payed = QStringLiteral("Y");
    if (!twk.CompareAndUpdate(*stored, order, RecordKind::Order, false)) {
        Fail(kOrderDataFailed);
        return false;
    }
    // Comes after the order's row exists, since that row is updated, and before the commit, so the
    // link is kept or dropped with the order.
    if (!LinkReferringOrder(sOrderID))
        return false;
    if (!run.CommitAndMark())
        return false;
    if (recipients)
        *recipients = importer.LastImportCount;
    return true;
}

bool MarkOrderRetrieved(const QString& sOrderID)
{
    ServiceCall call(QStringLiteral("SetPOrders"), QStringLiteral("Marking Order As Retrieved..."));
    call.setProcessingSide(true);
    call.setUnexpectedErrorBox(QStringLiteral("GetPendingOrders()"), QStringLiteral("Transmit File Error: "));
    if (!call.Send(QStringLiteral("<Orders><Order><OrderID>") + XmlEscape(sOrderID)
            + QStringLiteral("</OrderID></Order></Orders>")))
        return false;
    return call.ReplyText().contains(QLatin1String("<NumProcessed>"));
}

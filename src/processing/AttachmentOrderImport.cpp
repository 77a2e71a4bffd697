/*
 * Imports an order whose content is an attached file. Both public functions run the same sequence:
 * open and decrypt the order file, store the customer, update the existing order row, add the
 * customer's comment as a note, store the received file, and commit last. Customer and price come
 * from the received text, while card data, file password and comment come from the decrypted text.
 * A failed step returns before the commit is reached.
 */
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/TextHelpers.h"
#include "data/cTWK.h"
#include "data/cTWKOrderNotes.h"
#include "processing/OrderImport.h"
#include "processing/OrderImportSteps.h"
#include "processing/mTWKProcessing.h"

#include <QDateTime>

using namespace OrderImportSteps;

namespace {

// Bulk TIN Matching and Excel orders: the customer's file travels with the order and is kept as
// the received file; nothing goes into the company tables.
enum class AttachmentKind
{
    BTIN,
    Excel
};

// The longest comment the order row keeps; the note keeps it whole.
constexpr int kCommentLength = 255;

QString ShortComment(const QString& comment)
{
    // A comment of 255 characters is kept as it is; one of 256 is cut to 251 plus three dots, 254
    // in all.
    return comment.size() > kCommentLength ? comment.left(kCommentLength - 4) + QStringLiteral("...") : comment;
}

// "Customer Notes: " and the comment as the order's next note, numbered under the open
// transaction.
bool AddCustomerNote(const QString& orderId, const QString& comment)
{
    cTWK& twk = cTWK::Instance();
    DbError error;
    std::optional<QSqlQuery> q = twk.Connection()->select(
        {QStringLiteral("SELECT MAX(\"Seq\") FROM \"TWKOrderNotes\" WHERE \"OrderID\" = ?"), {orderId.toLongLong()}},
        &error);
    if (!q || !q->next()) {
        Fail(QStringLiteral("Failed to insert order note!"));
        return false;
    }
    cTWKOrderNotes note;
    note.OrderID = orderId;
    // MAX gives one row even when the order has no notes; its NULL reads as 0, so the first note
    // gets 1, and after a highest Seq of 4 the next is 5.
    note.Seq = QString::number(q->value(0).toLongLong() + 1);
    note.Message0 = QStringLiteral("Customer Notes: ") + comment;
    note.WhoStamp = twk.CurrentUser.UserID;
    note.DateStamp = Clock::current().now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
    if (twk.Insert(note, RecordKind::OrderNote, false))
        return true;
    Fail(QStringLiteral("Failed to insert order note!"));
    return false;
}

bool ImportAttachmentOrder(
    AttachmentKind kind, const QString& orderId, const QString& submissionType, const QString& listPrice)
{
    OrderImportRun run(orderId);
    // The two kinds differ here only in the decryption function. If opening doesn't succeed, the
    // result is the run's own outcome, not a fixed false.
    if (!run.OpenOrderFile(
            submissionType, listPrice, kind == AttachmentKind::Excel ? DecryptOrderAttachment : DecryptOrderFile))
        return run.Outcome();
    const WorkFolder& work = run.Work();
    const QString reply = TagBlock(work.Received(), 31);
    const QString orderText = TagBlock(work.Decrypted(), 31);
    // The two readers keep the sources apart: a tag must be read from the text that carries it.
    const auto fromReply = [&](const char* name) { return Tag(reply, QLatin1String(name), true); };
    const auto fromOrder = [&](const char* name) { return Tag(orderText, QLatin1String(name), true); };
    if (!StoreCustomer(reply, true, QString()))
        return false;

    cTWK& twk = cTWK::Instance();
    // The order row must already exist, since this import only updates it. The copy in stored
    // stays untouched so that CompareAndUpdate has the earlier values to set against the changed
    // ones.
    std::optional<cTWKOrders> stored = twk.GetTWKOrder(orderId);
    if (!stored) {
        Fail(kOrderDataFailed);
        return false;
    }
    cTWKOrders order = *stored;
    order.CompanyID.clear();
    order.CustomerID = fromReply("UserID");
    order.IRSTransState = order.OrderStatus = order.PrintMailState = QStringLiteral("P");
    order.RecvDate = GetTagValue(reply, QStringLiteral("DateStamp"));
    order.Payed = QStringLiteral("N");
    order.TTLPrices = GetTagValue(reply, QStringLiteral("TTLPrices"));
    // A BTIN order turns print and mail off whatever the file says. An Excel order takes that
    // choice from the decrypted text and leaves ReqBTIN and BTINState as stored.
    if (kind == AttachmentKind::BTIN) {
        order.ReqPrintMail = QStringLiteral("N");
        order.ReqBTIN = QStringLiteral("Y");
        order.BTINState = QStringLiteral("P");
    } else {
        order.ReqPrintMail = fromOrder("PrintMail");
    }
    order.CCName = fromReply("FirstName") + u' ' + fromReply("LastName");
    // The address parts share one field, as in 1 Main St/Austin/TX/78701. The billing zip code
    // below is read separately from the decrypted text and may differ.
    order.CCAddress1
        = fromReply("Address1") + u'/' + fromReply("City") + u'/' + fromReply("State") + u'/' + fromReply("ZipCode");
    order.CCZipCode = fromOrder("BillZipCode");
    order.CCExpDate = fromOrder("ExpDate");
    order.CCNumber = fromOrder("CCNumber");
    order.FilePassword = fromOrder("FilePassword");
    const QString comment = fromOrder("Comments");
    order.InternalComment = ShortComment(comment);
    if (!twk.CompareAndUpdate(*stored, order, RecordKind::Order, false)) {
        Fail(kOrderDataFailed);
        return false;
    }
    // The note gets the full comment, not the shortened one, and is written even when the comment
    // is empty.
    if (!AddCustomerNote(orderId, comment))
        return false;

    if (!StoreReceivedFile(orderId, work.Received(), fromOrder("OriginalFName"), run.Stamp()))
        return false;
    return run.CommitAndMark();
}

} // namespace

bool ImportBTINOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices)
{
    return ImportAttachmentOrder(AttachmentKind::BTIN, sOrderID, sSubmissionType, sTTLPrices);
}

bool ImportExcelOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices)
{
    return ImportAttachmentOrder(AttachmentKind::Excel, sOrderID, sSubmissionType, sTTLPrices);
}

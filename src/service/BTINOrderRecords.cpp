/*
 * Keeps the local database side of Bulk TIN orders: it counts the recipients to be sent, lists
 * earlier orders and books an accepted one. Booking comes after the service has taken the order,
 * so a failure here cannot undo the order and the user must be given its number.
 */
#include "service/BTINOrderRecords.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/RowReader.h"
#include "data/cTWK.h"

namespace BTINOrderRecords {

std::optional<int> LoadRecipientCount(const QString& companyID, DbError* error)
{
    // The IS NULL test is needed because NULL NOT IN (...) is not true in SQL; without it,
    // recipients with no CorrectedReturn would drop out of the count.
    std::optional<QSqlQuery> q = cTWK::Instance().Connection()->select(
        {QStringLiteral("SELECT COUNT(*) AS \"NumItems\" FROM \"Recipient\" WHERE "
                        "(\"CorrectedReturn\" NOT IN ('G', 'C') OR \"CorrectedReturn\" IS NULL) AND \"CompanyID\" = ?"),
            {companyID}},
        error);
    if (!q)
        return std::nullopt;
    // A failed query has already given nullopt, so 0 here is a count and not an error.
    return q->next() ? q->value(0).toInt() : 0;
}

std::optional<QList<cTWKBTINResults>> ListOrders(const QString& companyID, DbError* error)
{
    return ReadRecords<cTWKBTINResults>(cTWK::Instance().Connection()->select(
        {QStringLiteral("SELECT * FROM \"BTINResults\" WHERE \"CompanyID\" = ? ORDER BY \"OrderID\""), {companyID}},
        error));
}

std::optional<cTWKBTINResults> RecordAcceptedOrder(
    const QString& companyID, int recipientCount, const OrderReply& accepted)
{
    cTWK& twk = cTWK::Instance();
    // The ledger rows are those of any accepted order, booked with the negated price.
    cOrder order = OrderUpload(companyID, {}, QString::number(recipientCount)).BuildOrder(accepted);
    const QString now = order.DateStamp;
    const QString user = order.WhoStamp;

    cTWKBTINResults result;
    // The number comes from the order just built, so the receipt and the result row carry the same
    // OrderID.
    result.OrderID = order.OrderID;
    result.CompanyID = companyID;
    result.NumRecips = order.RecipientCount;
    // The row stays at "P" until BTINResultStore::Store saves the retrieved result and sets "R".
    result.Status = QStringLiteral("P");
    result.TransDate = order.DateStamp;
    result.WhoStamp = user;
    result.DateStamp = now;

    DbError error;
    TransactionScope tx(*twk.Connection(), &error);
    // Each step runs only if the one before it succeeded, with the commit last, so a failed insert
    // never reaches the commit.
    const bool written = tx.ok() && twk.Insert(order, RecordKind::Receipt, true)
        && twk.Insert(result, RecordKind::BTINResults, true) && tx.commit(&error);
    if (!written) {
        Prompter::current().error(QString(),
            QStringLiteral("Tarnwick accepted your Bulk TIN Matching order, but it could not be recorded on this "
                           "computer. Your Order number is '%1'. Please keep this number and contact %2 so that "
                           "the order's results can be retrieved.")
                .arg(order.OrderID, OrderUpload::SupportEmail()));
        return std::nullopt;
    }
    return result;
}

} // namespace BTINOrderRecords

#pragma once

#include "app/DbError.h"
#include "data/cTWKBTINResults.h"
#include "service/OrderUpload.h"

#include <QList>
#include <QString>
#include <optional>

// What the Bulk TIN Matching screen reads and writes locally: the company's recipient count for an
// order, its list of Bulk TIN orders, and the records an order accepted by the service leaves.
namespace BTINOrderRecords {

// Every recipient of the company but the correction copies ("G", "C"), whatever its status: the
// recipients a Bulk TIN order file carries. nullopt when the count cannot be read.
std::optional<int> LoadRecipientCount(const QString& companyID, DbError* error = nullptr);

// The company's Bulk TIN orders by OrderID; nullopt when they cannot be read.
std::optional<QList<cTWKBTINResults>> ListOrders(const QString& companyID, DbError* error = nullptr);

// The receipt (an Orders row with its one OrderReceipts line) and the order's BTINResults row at
// "P", all in one transaction. On failure nothing is written and the message names the service's
// order number, so the order is not lost; nullopt then. The result row on success.
// The reply's values must have passed OrderReply::Problem.
std::optional<cTWKBTINResults> RecordAcceptedOrder(
    const QString& companyID, int recipientCount, const OrderReply& accepted);

} // namespace BTINOrderRecords

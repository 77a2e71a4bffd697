#pragma once

#include "app/DbError.h"
#include "data/cTWKBTINResults.h"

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

// What the service said when it accepted an order.
struct Accepted
{
    QString OrderID;
    QString ConfNumber;
    QString Price; // as the reply gave it
    QString AuthStatus;
    QString AuthCode;
};

// The amount an accepted order is booked with: the price negated, as the shortest decimal text
// ("25.00" gives "-25", "12.50" gives "-12.5"); text that is no number counts as 0.
QString NegatedPrice(const QString& price);

// The receipt (an Orders row with its one OrderReceipts line) and the order's BTINResults row at
// "P", all in one transaction. On failure nothing is written and the message names the service's
// order number, so the order is not lost; nullopt then. The result row on success.
std::optional<cTWKBTINResults> RecordAcceptedOrder(
    const QString& companyID, int recipientCount, const Accepted& accepted);

} // namespace BTINOrderRecords

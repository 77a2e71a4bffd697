#pragma once

#include <QString>
#include <QStringList>

// Fetching the results of the active company's Bulk TIN orders from the processing service. A
// result is stored, and its order set to "R", in one transaction before the service is told it
// was retrieved; a result the service lists again replaces the stored one. Every failure has been
// told to the user when these return.
namespace BTINRetrieval {

// Lists the results the service holds and fetches those of the listed orders (the company's
// OrderIDs); a result of any other order stays at the service. "" when the run ended normally,
// "ERROR" after a failure; the results fetched before it stay stored.
QString GetPendingOrders(const QString& companyID, const QStringList& listedOrders);

enum class Fetch
{
    Failed, // nothing of the result was stored
    NotMarked, // stored, but the service was not told; it lists the result again
    Done,
};
// Fetches, stores and marks one result.
Fetch ImportBTINResult(const QString& companyID, const QString& orderID, const QString& fileID);

// Tells the service the result was retrieved; true when it confirmed.
bool MarkBTINResultRetrieved(const QString& orderID, const QString& fileID);

} // namespace BTINRetrieval

/*
 * Picks the import operation for a pending order from its submission type and passes on the
 * order's id, type and price; an operation left empty in the table counts as a failed import
 * instead of being called.
 */
#include "processing/OrderImports.h"

QString OrderImports::ProcessingKey() const
{
    return GetProcessingKey ? GetProcessingKey() : QString();
}

bool OrderImports::Import(const PendingOrder& order, int& recipients) const
{
    // Cleared up front because only the software import is given this count to fill; after the
    // other three it stays 0.
    recipients = 0;
    const QString& type = order.SubmissionType;
    const auto run = [&](const std::function<bool(const QString&, const QString&, const QString&)>& import) {
        return import && import(order.OrderID, type, order.TTLPrices);
    };
    if (type == QLatin1String("EXCEL"))
        return run(ImportExcelOrder);
    if (type == QLatin1String("BTIN"))
        return run(ImportBTINOrder);
    if (type == QLatin1String("PREPAY"))
        return run(ImportPrePayOrder);
    return ImportSoftwareOrder
        && ImportSoftwareOrder(order.OrderID, type, order.TTLPrices, order.NumRecip, &recipients);
}

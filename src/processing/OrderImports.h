#pragma once

#include "processing/PendingOrders.h"

#include <QString>
#include <functional>

// The import operations of the order intake, one per kind of order, held as a table so that the
// Import Orders screen runs whichever set it is given (the real one in the program). Each
// operation imports one listed order in a transaction of its own and has it marked retrieved at
// the service: true when the order is in; false after it showed its own message.
struct OrderImports
{
    // The operator's processing key; an empty text after its own message.
    std::function<QString()> GetProcessingKey;
    // Order id, submission type, total price, expected recipient count; recipients imported out.
    std::function<bool(const QString&, const QString&, const QString&, const QString&, int*)> ImportSoftwareOrder;
    // Order id, submission type, total price.
    std::function<bool(const QString&, const QString&, const QString&)> ImportBTINOrder;
    std::function<bool(const QString&, const QString&, const QString&)> ImportExcelOrder;
    std::function<bool(const QString&, const QString&, const QString&)> ImportPrePayOrder;

    // The program's operations.
    static OrderImports standard();

    // The key, or an empty text when there is none (or no way to get one).
    QString ProcessingKey() const;
    // Runs the operation of the order's submission type ("EXCEL", "BTIN", "PREPAY" exactly, any
    // other type a software order). recipients receives the recipients the order brought in.
    bool Import(const PendingOrder& order, int& recipients) const;
};

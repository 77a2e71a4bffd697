#pragma once

#include <QString>
#include <optional>
#include <vector>

class SimpleElement;

// One order that waits at the processing service, as "ListPOrders" lists it.
struct PendingOrder
{
    QString OrderID;
    QString SubmissionType; // "SOFTWARE", "EXCEL", "BTIN", "PREPAY" (or another software type)
    QString TTLPrices;
    QString WhoStamp;
    QString DateStamp;
    QString NumRecip; // the recipient count the service counted (software orders)
};

// The pending orders of one listing, with the counters the Import Orders screen shows.
struct PendingOrderList
{
    std::vector<PendingOrder> orders;
    int excelOrders = 0;
    int btinOrders = 0;
    int payments = 0;
    int softwareOrders = 0;
    // The sum of the listed prices in ten-thousandths of a dollar.
    qint64 value = 0;

    // The sum of the listed prices as currency, "$1,234.50".
    QString EstimatedValue() const;
};

namespace PendingOrders {

// Reads a "ListPOrders" reply: every element three levels below the document element is one value,
// named by its upper-cased name. ORDERID opens a new order; the others fill the order opened last.
// Nothing when a value comes before any ORDERID (error says why).
std::optional<PendingOrderList> Read(const SimpleElement& root, QString* error = nullptr);

// The leading number of a price text in ten-thousandths (rounded), 0 when there is none:
// "12.50" 125000, "12.34567" 123457, "abc" 0.
qint64 PriceUnits(const QString& text);

// The error number of a list whose values come before any order id.
constexpr int kUnreadableList = 1003;

// Asks the service for the pending orders (the service's address when url is blank). The list on
// success; nothing after the failure was shown to the operator.
std::optional<PendingOrderList> GetPendingOrders(const QString& url);

} // namespace PendingOrders

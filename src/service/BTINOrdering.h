#pragma once

#include "data/cTWKBTINResults.h"

#include <QString>
#include <optional>

// A Bulk TIN Matching order of the active company, through the processing service: the amount due
// before it is sent, and its upload with the records it leaves. Every failure has been told to
// the user when these return.
namespace BTINOrdering {

// The amount still to pay before an order of that many recipients can be sent: the reply's
// amount, "0.00" when it names none, "ERROR" after a failure.
QString CalcBTINAmtDue(int recipientCount);

struct Outcome
{
    enum Kind
    {
        Failed, // nothing was accepted, or an accepted order could not be recorded (said so)
        Duplicate, // the service took it for an order sent before; nothing was written
        Accepted,
    } kind
        = Failed;
    // The order's new BTINResults row, for an accepted order.
    std::optional<cTWKBTINResults> row;
};

// Writes the company's Bulk TIN order file (enciphered, in its envelope) and sends it with
// "OrderSub"; an accepted order leaves its receipt and a BTINResults row at "P". ignoreDupe asks
// the service to take an order it would think a duplicate.
Outcome TransmitBTINOrder(const QString& companyID, int recipientCount, bool ignoreDupe);

} // namespace BTINOrdering

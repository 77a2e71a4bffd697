#pragma once

#include <QString>

class frmProcOrders;

// The Manage Orders action buttons that reach the service or the order's stored document: each
// takes the order shown in the screen's boxes and runs its operation.
namespace ManageOrdersActions {

void Wire(frmProcOrders& screen);

// The Details text: "FormID: x / Recip: n" lines for the company, then "Total: " and their sum.
QString RecipientCounts(const QString& companyId);

} // namespace ManageOrdersActions

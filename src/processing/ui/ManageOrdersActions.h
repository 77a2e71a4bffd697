#pragma once

class frmProcOrders;

// The Manage Orders action buttons that reach the service or the order's stored document: each
// takes the order shown in the screen's boxes and runs its operation.
namespace ManageOrdersActions {

void Wire(frmProcOrders& screen);

} // namespace ManageOrdersActions

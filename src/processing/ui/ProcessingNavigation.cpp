#include "processing/ui/ProcessingNavigation.h"

#include "processing/ui/frmProcBatchFiles.h"
#include "processing/ui/frmProcCustomers.h"
#include "processing/ui/frmProcImportOrders.h"
#include "processing/ui/frmProcMessages.h"
#include "processing/ui/frmProcOrders.h"
#include "processing/ui/frmProcViewPayments.h"
#include "shell/NavigationTable.h"

namespace ProcessingNavigation {

void AddRows(NavigationTable& table)
{
    table.add({QStringLiteral("PROC_IMPORTORDERS"), frmProcImportOrders::ScreenId,
               QStringLiteral("Location: Processing > Import Orders"),
               [](QWidget* parent) { return new frmProcImportOrders(parent); }});
    table.add({QStringLiteral("PROC_ORDERS"), frmProcOrders::ScreenId,
               QStringLiteral("Location: Processing > Manage Orders"),
               [](QWidget* parent) { return new frmProcOrders(parent); }});
    table.add({QStringLiteral("PROC_CUSTOMERS"), frmProcCustomers::ScreenId,
               QStringLiteral("Location: Processing > Customers"),
               [](QWidget* parent) { return new frmProcCustomers(parent); }});
    table.add({QStringLiteral("PROC_MESSAGES"), frmProcMessages::ScreenId,
               QStringLiteral("Location: Processing > Messages"),
               [](QWidget* parent) { return new frmProcMessages(parent); }});
    table.add({QStringLiteral("PROC_VIEWPAYMENTS"), frmProcViewPayments::ScreenId,
               QStringLiteral("Location: Processing > View Payments"),
               [](QWidget* parent) { return new frmProcViewPayments(parent); }});
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()})
        table.add({kind->navigationKey, kind->screenId, kind->location,
                   [kind](QWidget* parent) { return new frmProcBatchFiles(*kind, parent); }});
}

} // namespace ProcessingNavigation

#include "processing/ui/ProcessingNavigation.h"

#include "processing/ui/frmProcBatchFiles.h"
#include "processing/ui/frmProcCustomers.h"
#include "processing/ui/frmProcImportOrders.h"
#include "processing/ui/frmProcMessages.h"
#include "processing/ui/frmProcOrders.h"
#include "processing/ui/frmProcViewPayments.h"
#include "widgets/AccessKeys.h"

#include <utility>

namespace ProcessingNavigation {

namespace {
// A processing screen as the navigation shows it: every button with an access key of its own.
template <typename Screen, typename... Args>
TwkScreen* Make(Args&&... args)
{
    auto* screen = new Screen(std::forward<Args>(args)...);
    AccessKeys::Assign(screen);
    return screen;
}
} // namespace

std::vector<ScreenRow> Rows()
{
    std::vector<ScreenRow> table;
    table.push_back({QStringLiteral("PROC_IMPORTORDERS"), frmProcImportOrders::ScreenId,
               QStringLiteral("Location: Processing > Import Orders"),
               [](QWidget* parent) { return Make<frmProcImportOrders>(parent); }});
    table.push_back({QStringLiteral("PROC_ORDERS"), frmProcOrders::ScreenId,
               QStringLiteral("Location: Processing > Manage Orders"),
               [](QWidget* parent) { return Make<frmProcOrders>(parent); }});
    table.push_back({QStringLiteral("PROC_CUSTOMERS"), frmProcCustomers::ScreenId,
               QStringLiteral("Location: Processing > Customers"),
               [](QWidget* parent) { return Make<frmProcCustomers>(parent); }});
    table.push_back({QStringLiteral("PROC_MESSAGES"), frmProcMessages::ScreenId,
               QStringLiteral("Location: Processing > Messages"),
               [](QWidget* parent) { return Make<frmProcMessages>(parent); }});
    table.push_back({QStringLiteral("PROC_VIEWPAYMENTS"), frmProcViewPayments::ScreenId,
               QStringLiteral("Location: Processing > View Payments"),
               [](QWidget* parent) { return Make<frmProcViewPayments>(parent); }});
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()})
        table.push_back({kind->navigationKey, kind->screenId, kind->location,
                   [kind](QWidget* parent) { return Make<frmProcBatchFiles>(*kind, parent); }});
    return table;
}

} // namespace ProcessingNavigation

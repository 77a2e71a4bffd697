/*
 * Builds the table rows through which the navigation can open the processing screens. Rows
 * constructs no screen itself: each row carries a function that makes one, with the parent it is
 * given, when it is called. All these functions go through Make, so a screen cannot leave here
 * without its access keys.
 */
#include "processing/ui/ProcessingNavigation.h"

#include "processing/ui/frmProcBatchFiles.h"
#include "processing/ui/frmProcCustomers.h"
#include "processing/ui/frmProcImportOrders.h"
#include "processing/ui/frmProcMessages.h"
#include "processing/ui/frmProcOrders.h"
#include "processing/ui/frmProcViewPayments.h"
#include "widgets/AccessKeys.h"
#include "widgets/ScreenIds.h"

#include <utility>

namespace ProcessingNavigation {

namespace {
// A processing screen as the navigation shows it: every button with an access key of its own.
template<typename Screen, typename... Args>
TwkScreen* Make(Args&&... args)
{
    auto* screen = new Screen(std::forward<Args>(args)...);
    // Runs after the constructor, so the buttons made there already exist when the keys are given
    // out.
    AccessKeys::Assign(screen);
    return screen;
}

// Fits only screens whose constructor can be called with the parent alone.
template<typename Screen>
std::function<TwkScreen*(QWidget*)> Maker()
{
    return [](QWidget* parent) { return Make<Screen>(parent); };
}
} // namespace

std::vector<ScreenRow> Rows(const QString& group)
{
    std::vector<ScreenRow> table;
    const auto add = [&](const char* key, int id, const char* caption, std::function<TwkScreen*(QWidget*)> create) {
        // "Import Orders" gives the location text "Location: Processing > Import Orders" and also
        // stands bare as the last value.
        table.push_back({QLatin1String(key), id, QStringLiteral("Location: Processing > ") + QLatin1String(caption),
            std::move(create), group, QLatin1String(caption)});
    };
    add("PROC_IMPORTORDERS", Screens::ProcImportOrders, "Import Orders", Maker<frmProcImportOrders>());
    add("PROC_ORDERS", Screens::ProcOrders, "Manage Orders", Maker<frmProcOrders>());
    // One screen class serves this row and the next; the batch kind goes before the parent, so
    // Maker cannot build either.
    add("PROC_FIREFILES", Screens::ProcFireFiles, "FIRE Files",
        [](QWidget* parent) { return Make<frmProcBatchFiles>(BatchKind::Fire(), parent); });
    add("PROC_PMFILES", Screens::ProcPMFiles, "PM Files",
        [](QWidget* parent) { return Make<frmProcBatchFiles>(BatchKind::PrintMail(), parent); });
    add("PROC_CUSTOMERS", Screens::ProcCustomers, "Customers", Maker<frmProcCustomers>());
    add("PROC_MESSAGES", Screens::ProcMessages, "Messages", Maker<frmProcMessages>());
    add("PROC_VIEWPAYMENTS", Screens::ProcViewPayments, "View Payments", Maker<frmProcViewPayments>());
    return table;
}

} // namespace ProcessingNavigation

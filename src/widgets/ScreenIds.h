#pragma once

#include <algorithm>
#include <array>

// Every screen's id, as iActiveScreen holds it while the screen is shown. The ids live in this one
// list so that two screens never share one: a screen class names its own as ScreenId, and its row
// in the navigation table (shell/NavigationTable.cpp) leads to it. A new screen takes the next
// number and goes into All.
namespace Screens {

enum Id : int
{
    GenRegDetails = 0, // the screen a run starts on (iActiveScreen's first value)
    GenSupport = 1,
    GenUsers = 2,
    SysAdvRecipients = 5,
    SysBulkTINMatch = 6,
    SysCompanies = 7,
    SysImpRecipients = 8,
    SysRecipients = 9,
    SysValRecipients = 10,
    SysPrintRecipients = 11,
    SysReports = 12,
    TranSubmitOrder = 13,
    TranGenInvoices = 14,
    TranPrePay = 15,
    ProcCustomers = 16,
    ProcMessages = 17,
    ProcOrders = 18,
    ProcImportOrders = 19,
    ProcFireFiles = 20,
    ProcPMFiles = 21,
    ProcViewPayments = 22,
};

inline constexpr std::array All {GenRegDetails, GenSupport, GenUsers, SysAdvRecipients, SysBulkTINMatch, SysCompanies,
    SysImpRecipients, SysRecipients, SysValRecipients, SysPrintRecipients, SysReports, TranSubmitOrder, TranGenInvoices,
    TranPrePay, ProcCustomers, ProcMessages, ProcOrders, ProcImportOrders, ProcFireFiles, ProcPMFiles,
    ProcViewPayments};

static_assert(
    [] {
        auto ids = All;
        std::sort(ids.begin(), ids.end());
        return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
    }(),
    "two screens share an id");

} // namespace Screens

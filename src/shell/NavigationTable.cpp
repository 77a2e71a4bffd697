#include "shell/NavigationTable.h"

#include "data/ui/RecipientsWiring.h"
#include "data/ui/frmSysAdvRecipients.h"
#include "data/ui/frmSysCompanies.h"
#include "data/ui/frmSysRecipients.h"
#include "import/ui/frmSysImpRecipients.h"
#include "processing/ui/ProcessAsFrame.h"
#include "processing/ui/ProcessingNavigation.h"
#include "reports/ui/frmSysPrintRecipients.h"
#include "reports/ui/frmSysReports.h"
#include "service/ui/BulkTINWiring.h"
#include "service/ui/frmSysBulkTINMatch.h"
#include "service/ui/frmTranGenInvoices.h"
#include "service/ui/frmTranPrePay.h"
#include "service/ui/frmTranSubmitOrder.h"
#include "shell/frmGenRegDetails.h"
#include "shell/frmGenSupport.h"
#include "shell/frmGenUsers.h"
#include "validation/ui/frmSysValRecipients.h"

NavigationTable NavigationTable::standard()
{
    NavigationTable table;
    table.add({QStringLiteral("GEN_SUPPORT"), frmGenSupport::ScreenId, QStringLiteral("Location: General > Support"),
               [](QWidget* parent) { return new frmGenSupport(parent); }});
    table.add({QStringLiteral("SYS_RECIPVAL"), frmSysValRecipients::ScreenId,
               QStringLiteral("Location: System > Validate Recipients"),
               [](QWidget* parent) {
                   auto* screen = new frmSysValRecipients(parent);
                   RecipientsWiring::JoinValidation(*screen);
                   return screen;
               }});
    table.add({QStringLiteral("SYS_RECIPIMP"), frmSysImpRecipients::ScreenId,
               QStringLiteral("Location: System > Import Recipients"),
               [](QWidget* parent) { return new frmSysImpRecipients(parent); }});
    table.add({QStringLiteral("SYS_RECIP"), frmSysRecipients::ScreenId,
               QStringLiteral("Location: System > Manage Recipients"),
               [](QWidget* parent) { return new frmSysRecipients(parent); }});
    table.add({QStringLiteral("SYS_RECIPBULKTIN"), frmSysBulkTINMatch::ScreenId,
               QStringLiteral("Location: System > Optional: TIN Matching"),
               [](QWidget* parent) {
                   auto* screen = new frmSysBulkTINMatch(parent, new ProcessAsFrame);
                   BulkTINWiring::Join(*screen);
                   return screen;
               }});
    table.add({QStringLiteral("SYS_PRINT"), frmSysPrintRecipients::ScreenId,
               QStringLiteral("Location: System > Print Recipients"),
               [](QWidget* parent) { return new frmSysPrintRecipients(parent); }});
    // No bar item leads here; the location text stays as it was.
    table.add({QStringLiteral("SYS_ADVRECIP"), frmSysAdvRecipients::ScreenId, QString(),
               [](QWidget* parent) { return new frmSysAdvRecipients(parent); }});
    table.add({QStringLiteral("GEN_REG"), frmGenRegDetails::ScreenId,
               QStringLiteral("Location: General > Registration Details"),
               [](QWidget* parent) { return new frmGenRegDetails(parent); }});
    table.add({QStringLiteral("GEN_USERS"), frmGenUsers::ScreenId, QStringLiteral("Location: General > System Users"),
               [](QWidget* parent) { return new frmGenUsers(parent); }});
    table.add({QStringLiteral("SYS_COMP"), frmSysCompanies::ScreenId,
               QStringLiteral("Location: System > Companies/Filers"),
               [](QWidget* parent) { return new frmSysCompanies(parent); }});
    table.add({QStringLiteral("SYS_REPO"), frmSysReports::ScreenId,
               QStringLiteral("Location: System > Generate Reports"),
               [](QWidget* parent) { return new frmSysReports(parent); }});
    table.add({QStringLiteral("TRAN_SEND"), frmTranSubmitOrder::ScreenId,
               QStringLiteral("Location: Transmit > Submit Order"),
               [](QWidget* parent) { return new frmTranSubmitOrder(parent, new ProcessAsFrame); }});
    table.add({QStringLiteral("TRAN_PREPAY"), frmTranPrePay::ScreenId, QStringLiteral("Location: General > Payments"),
               [](QWidget* parent) { return new frmTranPrePay(parent); }});
    table.add({QStringLiteral("TRAN_GENIV"), frmTranGenInvoices::ScreenId,
               QStringLiteral("Location: Transmit > Order Receipts"),
               [](QWidget* parent) { return new frmTranGenInvoices(parent); }});
    for (ScreenRow& row : ProcessingNavigation::Rows())
        table.add(std::move(row));
    return table;
}

const ScreenRow* NavigationTable::byKey(const QString& key) const
{
    for (const ScreenRow& row : rows_) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

const ScreenRow* NavigationTable::byId(int id) const
{
    for (const ScreenRow& row : rows_) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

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
#include "widgets/ScreenIds.h"

namespace {

template<typename Screen>
TwkScreen* Make(QWidget* parent)
{
    return new Screen(parent);
}

} // namespace

NavigationTable NavigationTable::standard()
{
    NavigationTable table;
    // The groups of the navigation bar, top to bottom; each shows its rows below in their order.
    table.addGroup({QStringLiteral("GEN"), QStringLiteral("General"), QStringLiteral("General Tarnwick Setup")});
    table.addGroup(
        {QStringLiteral("SYS"), QStringLiteral("System"), QStringLiteral("Add your Companies and Recipients")});
    table.addGroup(
        {QStringLiteral("TRAN"), QStringLiteral("Transmit"), QStringLiteral("Transmit your data for processing.")});
    // Shown only to an operator of the processing service (mfrmTarnwick::ShowProcessingGroup).
    table.addGroup({QStringLiteral("PROC"), QStringLiteral("Processing"),
        QStringLiteral("Take in and produce customers' orders.")});

    const QString gen = QStringLiteral("GEN");
    table.add(
        {QStringLiteral("GEN_REG"), Screens::GenRegDetails, QStringLiteral("Location: General > Registration Details"),
            Make<frmGenRegDetails>, gen, QStringLiteral("Registration Details")});
    table.add({QStringLiteral("GEN_SUPPORT"), Screens::GenSupport, QStringLiteral("Location: General > Support"),
        Make<frmGenSupport>, gen, QStringLiteral("Support")});
    table.add({QStringLiteral("TRAN_PREPAY"), Screens::TranPrePay, QStringLiteral("Location: General > Payments"),
        Make<frmTranPrePay>, gen, QStringLiteral("Payments")});
    table.add({QStringLiteral("GEN_USERS"), Screens::GenUsers, QStringLiteral("Location: General > System Users"),
        Make<frmGenUsers>, gen, QStringLiteral("Multi-User Setup")});

    const QString sys = QStringLiteral("SYS");
    table.add({QStringLiteral("SYS_COMP"), Screens::SysCompanies, QStringLiteral("Location: System > Companies/Filers"),
        Make<frmSysCompanies>, sys, QStringLiteral("Companies/Filers")});
    table.add({QStringLiteral("SYS_RECIPIMP"), Screens::SysImpRecipients,
        QStringLiteral("Location: System > Import Recipients"), Make<frmSysImpRecipients>, sys,
        QStringLiteral("Import Recipients")});
    table.add(
        {QStringLiteral("SYS_RECIP"), Screens::SysRecipients, QStringLiteral("Location: System > Manage Recipients"),
            Make<frmSysRecipients>, sys, QStringLiteral("Manage Recipients")});
    table.add({QStringLiteral("SYS_RECIPVAL"), Screens::SysValRecipients,
        QStringLiteral("Location: System > Validate Recipients"),
        [](QWidget* parent) -> TwkScreen* {
            auto* screen = new frmSysValRecipients(parent);
            RecipientsWiring::JoinValidation(*screen);
            return screen;
        },
        sys, QStringLiteral("Validate Recipients")});
    table.add({QStringLiteral("SYS_RECIPBULKTIN"), Screens::SysBulkTINMatch,
        QStringLiteral("Location: System > Optional: TIN Matching"),
        [](QWidget* parent) -> TwkScreen* {
            auto* screen = new frmSysBulkTINMatch(parent, new ProcessAsFrame);
            BulkTINWiring::Join(*screen);
            return screen;
        },
        sys, QStringLiteral("Optional: TIN Matching")});
    table.add({QStringLiteral("SYS_PRINT"), Screens::SysPrintRecipients,
        QStringLiteral("Location: System > Print Recipients"), Make<frmSysPrintRecipients>, sys,
        QStringLiteral("Print Recipients")});
    table.add({QStringLiteral("SYS_REPO"), Screens::SysReports, QStringLiteral("Location: System > Generate Reports"),
        Make<frmSysReports>, sys, QStringLiteral("Generate Reports")});
    // No bar item leads here; the location text stays as it was.
    table.add({QStringLiteral("SYS_ADVRECIP"), Screens::SysAdvRecipients, QString(), Make<frmSysAdvRecipients>,
        QString(), QString()});

    const QString tran = QStringLiteral("TRAN");
    table.add(
        {QStringLiteral("TRAN_GENIV"), Screens::TranGenInvoices, QStringLiteral("Location: Transmit > Order Receipts"),
            Make<frmTranGenInvoices>, tran, QStringLiteral("Generate Order Receipts")});
    table.add(
        {QStringLiteral("TRAN_SEND"), Screens::TranSubmitOrder, QStringLiteral("Location: Transmit > Submit Order"),
            [](QWidget* parent) -> TwkScreen* { return new frmTranSubmitOrder(parent, new ProcessAsFrame); }, tran,
            QStringLiteral("Transmit To Tarnwick")});

    for (ScreenRow& row : ProcessingNavigation::Rows(QStringLiteral("PROC")))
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

std::vector<const ScreenRow*> NavigationTable::barItems(const QString& groupKey) const
{
    std::vector<const ScreenRow*> items;
    for (const ScreenRow& row : rows_) {
        if (!row.group.isEmpty() && row.group == groupKey)
            items.push_back(&row);
    }
    return items;
}

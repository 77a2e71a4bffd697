#include "shell/NavigationTable.h"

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
               [](QWidget* parent) { return new frmSysValRecipients(parent); }});
    table.add({QStringLiteral("GEN_REG"), frmGenRegDetails::ScreenId,
               QStringLiteral("Location: General > Registration Details"),
               [](QWidget* parent) { return new frmGenRegDetails(parent); }});
    table.add({QStringLiteral("GEN_USERS"), frmGenUsers::ScreenId, QStringLiteral("Location: General > System Users"),
               [](QWidget* parent) { return new frmGenUsers(parent); }});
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

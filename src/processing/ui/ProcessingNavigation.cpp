#include "processing/ui/ProcessingNavigation.h"

#include "processing/ui/frmProcBatchFiles.h"
#include "processing/ui/frmProcImportOrders.h"
#include "shell/NavigationTable.h"

namespace ProcessingNavigation {

void AddRows(NavigationTable& table)
{
    table.add({QStringLiteral("PROC_IMPORTORDERS"), frmProcImportOrders::ScreenId,
               QStringLiteral("Location: Processing > Import Orders"),
               [](QWidget* parent) { return new frmProcImportOrders(parent); }});
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()})
        table.add({kind->navigationKey, kind->screenId, kind->location,
                   [kind](QWidget* parent) { return new frmProcBatchFiles(*kind, parent); }});
}

} // namespace ProcessingNavigation

#include "import/ui/PriorYearWiring.h"

#include "data/cTWK.h"
#include "import/PriorYearImport.h"
#include "screens/frmSysCompanies.h"
#include "screens/frmSysRecipients.h"
#include "shell/MainMenus.h"
#include "shell/mfrmTarnwick.h"

namespace PriorYearWiring {

void JoinMenus(mfrmTarnwick& window)
{
    window.menus()->setRecipientOperation(3, [&window] {
        PriorYearImport run(cTWK::Instance());
        if (!run.ImportPriorYearRecipients())
            return;
        if (auto* companies = dynamic_cast<frmSysCompanies*>(window.screen(frmSysCompanies::ScreenId))) {
            companies->bRefreshPriorYearImport = true;
            companies->bSupressMarkActivePU = true;
        } else {
            // No companies screen to pick one: the caption names the company the import left active.
            const cCompany& active = cTWK::Instance().CurrentCompany;
            window.SetMainCaption(active.CompanyID, active.Name1, active.Name2);
        }
        if (auto* recipients = dynamic_cast<frmSysRecipients*>(window.screen(frmSysRecipients::ScreenId)))
            recipients->bRefreshList = true;
    });
}

} // namespace PriorYearWiring

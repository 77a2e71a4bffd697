#include "import/ui/PriorYearWiring.h"

#include "data/cTWK.h"
#include "data/ui/frmSysCompanies.h"
#include "data/ui/frmSysRecipients.h"
#include "import/PriorYearImport.h"
#include "widgets/ScreenHost.h"

namespace PriorYearWiring {

std::function<void()> ImportOperation(ScreenHost& host)
{
    return [&host] {
        PriorYearImport run(cTWK::Instance());
        if (!run.ImportPriorYearRecipients())
            return;
        if (auto* companies = dynamic_cast<frmSysCompanies*>(host.screen(frmSysCompanies::ScreenId))) {
            companies->bRefreshPriorYearImport = true;
            companies->bSupressMarkActivePU = true;
        } else {
            // No companies screen to pick one: the caption names the company the import left active.
            const cCompany& active = cTWK::Instance().CurrentCompany;
            host.SetMainCaption(active.CompanyID, active.Name1, active.Name2);
        }
        if (auto* recipients = dynamic_cast<frmSysRecipients*>(host.screen(frmSysRecipients::ScreenId)))
            recipients->bRefreshList = true;
    };
}

} // namespace PriorYearWiring

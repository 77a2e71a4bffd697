#include "import/ui/PriorYearWiring.h"

#include "data/cTWK.h"
#include "import/PriorYearImport.h"
#include "widgets/ScreenHost.h"

namespace PriorYearWiring {

std::function<void()> ImportOperation(ScreenHost& host)
{
    return [&host] {
        PriorYearImport run(cTWK::Instance());
        if (!run.ImportPriorYearRecipients())
            return;
        // The caption names the company the import left active until the companies screen, at its
        // next showing, lists the companies brought over.
        const cCompany& active = cTWK::Instance().CurrentCompany;
        host.SetMainCaption(active.CompanyID, active.Name1, active.Name2);
    };
}

} // namespace PriorYearWiring

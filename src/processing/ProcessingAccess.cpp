#include "processing/ProcessingAccess.h"

#include "data/UserAdmin.h"
#include "data/cTWK.h"

namespace ProcessingAccess {

bool HasProcessingKey(const QString& sUserID)
{
    if (sUserID.trimmed().isEmpty())
        return false;
    return !cTWK::Instance().GetDefaultObj(UserAdmin::ProcessingKeyID(sUserID)).DefaultID.isEmpty();
}

} // namespace ProcessingAccess

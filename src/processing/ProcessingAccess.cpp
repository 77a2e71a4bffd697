/*
 * Tells whether a user sees the processing side, turning away the built-in user before looking for
 * a key in the loaded defaults.
 */
#include "processing/ProcessingAccess.h"

#include "data/UserAdmin.h"
#include "data/cTWK.h"
#include "data/cUser.h"

namespace ProcessingAccess {

bool HasProcessingKey(const QString& sUserID)
{
    if (sUserID.trimmed().isEmpty())
        return false;
    return !cTWK::Instance().GetDefaultObj(UserAdmin::ProcessingKeyID(sUserID)).DefaultID.isEmpty();
}

bool SeesProcessingSide(const cUser& user)
{
    return !user.IsBuiltIn() && HasProcessingKey(user.UserID);
}

} // namespace ProcessingAccess

/*
 * Asks the current user's checkpoint first and shows the refusal as a warning only on failure.
 */
#include "data/Authorize.h"

#include "app/Prompter.h"
#include "data/cTWK.h"

bool Authorize(const QString& sPermID, const QString& sRefusal)
{
    if (cTWK::Instance().CurrentUser.PassCheckPoint(sPermID))
        return true;
    Prompter::current().warning(QStringLiteral("Authorization Denied"), sRefusal);
    return false;
}

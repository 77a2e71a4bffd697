/*
 * Forwards the start-up calls to the one shared cTWK instance, and at the end releases it together
 * with the session's secrets.
 */
#include "data/TwkStartupData.h"

#include "app/AppGlobals.h"
#include "data/RecipientEncryption.h"
#include "data/cTWK.h"

void TwkStartupData::HandOver(const std::shared_ptr<DbConnection>& db)
{
    cTWK::Instance().SetConnection(db);
}

bool TwkStartupData::SetupTWK()
{
    return cTWK::Instance().SetupTWK();
}

QString TwkStartupData::DefaultValue(const QString& sDefaultID)
{
    return cTWK::Instance().GetDefaultObj(sDefaultID).DValue;
}

void TwkStartupData::SetDefaultUser()
{
    cTWK::Instance().UseBuiltInUser();
}

void TwkStartupData::Release()
{
    // sLoginPassword is a global outside cTWK, so it has to be cleared separately.
    RecipientEncryption::CloseSession();
    sLoginPassword.clear();
    cTWK::Release();
}

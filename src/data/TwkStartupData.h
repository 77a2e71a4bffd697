#pragma once

#include "app/StartupData.h"

// Start-up's data layer: the shared cTWK.
class TwkStartupData : public StartupData
{
public:
    void HandOver(const std::shared_ptr<DbConnection>& db) override;
    bool SetupTWK() override;
    QString DefaultValue(const QString& sDefaultID) override;
    void SetDefaultUser() override;
    // Also forgets the session's secrets: the login password and the encryption key.
    void Release() override;
};

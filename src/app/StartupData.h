#pragma once

#include <QString>
#include <memory>

class DbConnection;

// What start-up needs of the data layer (cTWK and the auto-fill helper). BasicStartupData runs
// against an empty Defaults set; the data layer supplies the real one.
class StartupData
{
public:
    virtual ~StartupData() = default;
    // Gives the freshly opened shared connection to cTWK and to the auto-fill helper.
    virtual void HandOver(const std::shared_ptr<DbConnection>& db) = 0;
    // Loads users, defaults and the contact block and sets the plain main caption.
    virtual bool SetupTWK() = 0;
    // The DValue of a Defaults row, empty when there is no such row.
    virtual QString DefaultValue(const QString& sDefaultID) = 0;
    // Makes the built-in user "DefaultUser" (Default User) the current user.
    virtual void SetDefaultUser() = 0;
    // Drops cTWK and the auto-fill helper with every connection they hold.
    virtual void Release() = 0;
};

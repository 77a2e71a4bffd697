#include "data/LoginGate.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "data/cTWK.h"

LoginGate::Outcome LoginGate::Attempt(const QString& sUserID, const QString& sPassword)
{
    if (sUserID.isEmpty() || sPassword.isEmpty()) {
        Prompter::current().error(QStringLiteral("cmdLogin_Click()"),
            QStringLiteral("UserID and Password cannot be blank! Please try again."));
        return Outcome::Blank;
    }
    // The password is checked as typed, blanks included; the user ID is looked up trimmed and in
    // any letter case.
    if (!cTWK::Instance().LogIn(sUserID, sPassword)) {
        Prompter::current().error(
            QStringLiteral("Authenticate User"), QStringLiteral("Invalid UserID or Password! Please try again"));
        return Outcome::Refused;
    }
    // The processing side opens the user's processing key with it (sealed under this password).
    sLoginPassword = sPassword;
    return Outcome::Passed;
}

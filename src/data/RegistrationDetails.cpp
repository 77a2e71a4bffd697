#include "data/RegistrationDetails.h"

#include "app/Clock.h"
#include "app/Prompter.h"
#include "data/DefaultSwitches.h"
#include "data/MultiUserSetup.h"
#include "data/cTWK.h"

const QList<RegistrationDetails::Switch>& RegistrationDetails::Switches()
{
    static const QList<Switch> switches {
        {QStringLiteral("RequireAuth"), QStringLiteral("Require User Logins (Useful if using a central database)"),
            QStringLiteral("Require Users to Authenticate before using the System.")},
        {QStringLiteral("RemindMe"), QStringLiteral("Remind Me If I Have Pending Forms to Trasmit"),
            QStringLiteral("Remind users if they have pending forms awaiting transmission"), true},
    };
    return switches;
}

bool RegistrationDetails::Save(const cRegistration& typed)
{
    cTWK& twk = cTWK::Instance();
    cRegistration stored = twk.Registration;
    cRegistration written = typed;
    written.WhoStamp = twk.CurrentUser.UserID;
    written.DateStamp = Clock::stamp();
    if (!twk.CompareAndUpdate(stored, written, RecordKind::Registration, false))
        return false;
    twk.Registration = written;
    return true;
}

bool RegistrationDetails::SaveSwitch(const QString& sDefaultID, bool bChecked)
{
    if (!cTWK::Instance().CurrentUser.PassCheckPoint(QStringLiteral("Gen_AdjDefaults"))) {
        Prompter::current().warning(
            QStringLiteral("Authorization Denied"), QStringLiteral("You are not authorized to adjust default values."));
        return false;
    }
    // Logins with no user to log in as would lock everybody out at the next start: the same
    // refusal as in the multi-user set-up.
    if (sDefaultID == u"RequireAuth" && bChecked && !MultiUserSetup(cTWK::Instance()).LoginsPossible())
        return false;
    for (const Switch& s : Switches())
        if (s.defaultID == sDefaultID)
            return DefaultSwitches::SaveCheckDefault(bChecked, sDefaultID, s.description);
    return false;
}

bool RegistrationDetails::ShownTicked(const QString& sDefaultID)
{
    for (const cDefault& d : cTWK::Instance().Defaults)
        if (d.DefaultID == sDefaultID)
            return d.DValue.trimmed().toUpper() == u"Y";
    for (const Switch& s : Switches())
        if (s.defaultID == sDefaultID)
            return s.onWhenUnset;
    return false;
}

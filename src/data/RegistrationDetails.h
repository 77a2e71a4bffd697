#pragma once

#include "data/cRegistration.h"

#include <QString>

// What the registration details screen writes: the customer's contact block and its two switches,
// RequireAuth (logins at the next start) and RemindMe.
class RegistrationDetails
{
public:
    // The check boxes of the screen, in order.
    struct Switch
    {
        QString defaultID;
        QString caption;
        QString description; // stored with the switch
        bool onWhenUnset = false; // what the box shows (and the switch does) before it was ever stored
    };
    static const QList<Switch>& Switches();

    // Stores the typed contact block as the table's one row, stamped, and makes it the one every
    // later request carries. Fields that did not change are not written.
    static bool Save(const cRegistration& typed);
    // Stores a switch of the screen. Needs Gen_AdjDefaults: refused with "Authorization Denied"
    // and nothing written otherwise. RequireAuth is turned on only while a user is stored.
    static bool SaveSwitch(const QString& sDefaultID, bool bChecked);
    // Whether a switch's stored value shows ticked: "Y" in any case, blanks around it ignored. A
    // switch never stored shows its own default: RemindMe on, RequireAuth off.
    static bool ShownTicked(const QString& sDefaultID);
};

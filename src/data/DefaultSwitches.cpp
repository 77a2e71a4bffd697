#include "data/DefaultSwitches.h"

#include "app/Clock.h"
#include "data/cTWK.h"

bool DefaultSwitches::Store(
    const QString& sDefaultID, const QString& sValue, const QString& sDescription, bool bKeepDescription)
{
    cTWK& twk = cTWK::Instance();
    cDefault stored = twk.GetDefaultObj(sDefaultID);
    cDefault row;
    row.DValue = sValue;
    row.WhoStamp = twk.CurrentUser.UserID;
    row.DateStamp = Clock::stamp();
    if (stored.DefaultID.isEmpty()) {
        row.DefaultID = sDefaultID;
        row.Description = sDescription;
        return twk.Insert(row, RecordKind::Default, false);
    }
    row.DefaultID = stored.DefaultID;
    row.Description = bKeepDescription ? stored.Description : sDescription;
    return twk.CompareAndUpdate(stored, row, RecordKind::Default, false);
}

bool DefaultSwitches::SaveCheckDefault(bool bChecked, const QString& sDefaultID, const QString& sDescription)
{
    return Store(sDefaultID, bChecked ? QStringLiteral("Y") : QStringLiteral("N"), sDescription, false);
}

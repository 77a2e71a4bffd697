#pragma once

#include <QString>

// Writing Defaults rows the way every writer does: look the row up, then update it or insert it,
// with the current user and time as stamps. Failures are reported by cTWK's write.
class DefaultSwitches
{
public:
    // The row sDefaultID with DValue sValue. An existing row keeps its own Description when
    // bKeepDescription is set; a new row, or bKeepDescription unset, gets sDescription. Inside the
    // caller's transaction when one is open (a savepoint), else in one of its own.
    static bool Store(
        const QString& sDefaultID, const QString& sValue, const QString& sDescription, bool bKeepDescription);
    // A check box's switch: "Y" when checked, "N" otherwise, with the given description.
    static bool SaveCheckDefault(bool bChecked, const QString& sDefaultID, const QString& sDescription);
};

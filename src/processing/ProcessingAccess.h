#pragma once

#include <QString>

class cUser;

// Who works on the processing side: a user who logged in and holds a processing key (the
// "<UserID>-PKEY" row of the defaults). Everyone else sees the filer's program only.
namespace ProcessingAccess {

// The loaded defaults hold a processing key for the user.
bool HasProcessingKey(const QString& sUserID);

// The user sees the processing side: he logged in (not the built-in user of a program run without
// logins) and holds a processing key.
bool SeesProcessingSide(const cUser& user);

} // namespace ProcessingAccess

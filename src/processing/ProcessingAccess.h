#pragma once

#include <QString>

// Who works on the processing side: a user who logged in and holds a processing key (the
// "<UserID>-PKEY" row of the defaults). Everyone else sees the filer's program only.
namespace ProcessingAccess {

// The loaded defaults hold a processing key for the user.
bool HasProcessingKey(const QString& sUserID);

} // namespace ProcessingAccess

#pragma once

#include "app/AppGlobals.h"
#include "app/FieldCipherKey.h"
#include "data/cUser.h"
#include "data/cUserPerm.h"

// Recipient encryption off and no field key open, with `user` allowed to switch it on
// (Gen_AdjDefaults) and nothing else: the start of a test of the encryption switch.
inline void StartWithEncryptionOff(cUser& user)
{
    FieldCipherKey::close();
    bEncryptOn = false;
    cUserPerm right;
    right.PermID = QStringLiteral("Gen_AdjDefaults");
    right.PermValue = QStringLiteral("Y");
    user.Permissions = {right};
}

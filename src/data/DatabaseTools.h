#pragma once

#include <QString>

class cTWK;

// The Database menu's own tools: repair and compaction of the database file, and the key-pair
// generator. The dialogs of the menu (backup, restore, multi-user set-up) have their own classes.
class DatabaseTools
{
public:
    explicit DatabaseTools(cTWK& twk)
        : twk_(twk)
    { }

    // After a confirmation, compacts the database file and hands the reopened connection to cTWK.
    // Needs Gen_AdjDefaults. True when compacted.
    bool RepairAndCompact();

    // Writes a fresh key pair (public.key, and private.key protected with a pass phrase asked
    // twice) into sFolder, asking before replacing keys already there. True when written.
    bool CreateKeyPair(const QString& sFolder);

private:
    cTWK& twk_;
};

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
    // The same with the pass phrase and its confirmation typed into the key-pair dialog. The pass
    // phrase is also the operator's processing key, so it must be as long as Assign Processing Key
    // asks (UserAdmin::ProcessingKeyValid).
    bool CreateKeyPair(const QString& sFolder, const QString& sPassPhrase, const QString& sConfirm);

    // Whether sFolder holds private.key, the key that opens orders on the processing side.
    static bool HasPrivateKey(const QString& sFolder);

private:
    bool replaceConfirmed(const QString& sFolder) const;
    bool writeKeyPair(const QString& sFolder, const QString& sPassPhrase, const QString& sConfirm);

    cTWK& twk_;
};

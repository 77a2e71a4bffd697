#pragma once

#include <QString>

#include <functional>
#include <memory>

class cTWK;
class FieldCipher;

// The key of orders' card numbers. One per database, made by the first operator who needs it and
// kept in the Defaults row "CardKey" sealed to the processing key pair: every operator holds the
// service's private.key and its pass phrase (his processing key, "<UserID>-PKEY"), so every
// operator of the database opens it, and nobody else. It does not depend on recipient
// encryption: a card number is stored under it whether that is on or off (docs/crypto.md).
class CardKey
{
public:
    static inline const QString kRow = QStringLiteral("CardKey");

    // The card cipher of the connection's database for the current user, the key made and stored
    // first when the database has none (another operator's key made at the same moment is taken
    // instead). nullptr after a message when the user's processing key or the data folder's
    // private.key cannot open it.
    static std::shared_ptr<FieldCipher> Open(cTWK& twk);

    // Called when the database was found without a key, before the one made is stored (tests:
    // another operator making his at that moment); an empty function removes it.
    static void SetBeforeStoreHook(std::function<void()> hook);
};

#pragma once

#include "app/PreparedStatements.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class cTWK;
class FieldCipher;

// The key of orders' card numbers. One per database, made by the first operator who stores one
// and kept in the Defaults row "CardKey" sealed to the processing key pair and signed with its
// private half: every operator holds the service's private.key and its pass phrase (his
// processing key, "<UserID>-PKEY"), so every operator of the database opens it, and nobody else
// can put a key of his own in its place. It does not depend on recipient encryption: a card
// number is stored under it whether that is on or off (docs/crypto.md).
class CardKey
{
public:
    static inline const QString kRow = QStringLiteral("CardKey");

    // What the key is opened for. A key is made only to store a number, and only while no number
    // is stored under a key: one made while numbers remain would leave them unreadable for good.
    enum class Use
    {
        Read,
        Write
    };

    // A key that was opened to store a number, and what it was checked against: the row's text
    // as it was stored then, who opened it, and the last order whose stored number it was tried
    // on. The caller keeps one per connection for the program's run.
    struct Checked
    {
        std::shared_ptr<FieldCipher> cipher;
        QString userID;
        QString row;
        std::optional<qint64> throughOrder; // none: no number was stored under a key then
        PreparedStatements statements; // the reads of that check, prepared once for the connection
    };

    // The card cipher of the connection's database for the current user; for Write the key is
    // made and stored first when the database has none (another operator's key made at the same
    // moment is taken instead). nullptr after a message when the key is missing, is not signed by
    // the processing key pair, or cannot be opened with the user's processing key and the data
    // folder's private.key.
    // For Write, with checked: while the row as stored now is the one checked, for the same user,
    // its key is tried only on the numbers of orders after the last one tried, so that a run
    // storing number after number does not open every number stored before each time. Any other
    // row, user, or a number it does not open, and every number is tried as at the first store.
    static std::shared_ptr<FieldCipher> Open(cTWK& twk, Use use, Checked* checked = nullptr);

    // Called before a key made or signed here is stored (tests: another operator storing his at
    // that moment); an empty function removes it.
    static void SetBeforeStoreHook(std::function<void()> hook);
};

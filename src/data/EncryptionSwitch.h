#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class cTWK;

// Switches database-level encryption of the recipients' protected fields (TaxID, Name1, Name2,
// Address1) on or off for every recipient of every company at once. The rows, the switch
// EncryptRecipient and, turning on, the key's verifier EKey and the database's salt ESalt
// (RecipientEncryption) change in one transaction: all of them or none.
class EncryptionSwitch
{
public:
    static inline const QString kSwitchRow = QStringLiteral("EncryptRecipient");

    explicit EncryptionSwitch(cTWK& twk)
        : twk_(twk)
    { }

    // Enciphers (iState 1) or deciphers (0). Turning on asks for the new key twice; turning off
    // uses the session's key, and a recipient that key cannot decipher is left enciphered and
    // named in a warning while all the others are deciphered. Turning off also moves orders'
    // card numbers still under the recipient cipher to the card number key (CardKey); one that
    // cannot move is left and named. Needs Gen_AdjDefaults. True when the run completed; false when
    // refused, cancelled or failed, and then nothing has changed.
    bool SetEncryptionMode(int iState);

private:
    std::optional<QString> askNewKey();
    // Deciphering, rows the session's key cannot read are left as they are and their keys
    // collected in leftEnciphered.
    bool run(bool encipher, const QString& key, const QByteArray& newSalt, QStringList* leftEnciphered);
    void fail(const QString& number, const QString& description);

    cTWK& twk_;
    QStringList cardsLeft_;
};

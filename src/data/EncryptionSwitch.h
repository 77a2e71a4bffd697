#pragma once

#include <QByteArray>
#include <QString>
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
    // uses the session's key. Needs Gen_AdjDefaults. True when the run completed; false when
    // refused, cancelled or failed, and then nothing has changed.
    bool SetEncryptionMode(int iState);

private:
    std::optional<QString> askNewKey();
    bool run(bool encipher, const QString& key, const QByteArray& newSalt);
    void fail(const QString& number, const QString& description);

    cTWK& twk_;
};

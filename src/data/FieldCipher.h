#pragma once

#include <QString>

#include <optional>

// The field cipher that protects recipients' TaxID, Name1, Name2 and Address1 and orders' card
// numbers while recipient encryption is on. Deterministic: equal clear texts give equal cipher
// texts, so a lookup by TIN still finds its row. The empty text stays empty both ways.
class FieldCipher
{
public:
    virtual ~FieldCipher() = default;
    virtual QString Encrypt(const QString& clearText) const = 0;
    // nullopt when the text is not a cipher text of this key (wrong password, damaged row).
    virtual std::optional<QString> Decrypt(const QString& cipherText) const = 0;
};

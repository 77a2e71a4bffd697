#pragma once

#include <QString>
#include <optional>

// A field cipher: the one that protects recipients' TaxID, Name1, Name2 and Address1 while
// recipient encryption is on (deterministic: equal clear texts give equal cipher texts, so a
// lookup by TIN still finds its row), or that of orders' card numbers (CardKey). The empty text
// stays empty both ways.
class FieldCipher
{
public:
    virtual ~FieldCipher() = default;
    virtual QString Encrypt(const QString& clearText) const = 0;
    // nullopt when the text is not a cipher text of this key (wrong password, damaged row).
    virtual std::optional<QString> Decrypt(const QString& cipherText) const = 0;
};

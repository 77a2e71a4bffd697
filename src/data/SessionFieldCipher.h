#pragma once

#include "data/FieldCipher.h"

// The field cipher of the session: the key made from the encryption password when the user
// entered it (FieldCipherKey). Hand it to cTWK while recipient encryption is on.
class SessionFieldCipher final : public FieldCipher
{
public:
    QString Encrypt(const QString& clearText) const override;
    std::optional<QString> Decrypt(const QString& cipherText) const override;
};

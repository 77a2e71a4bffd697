/*
 * Passes field texts to the shared field encryption and turns a CipherError while decrypting into
 * nullopt, so callers need no try block.
 */
#include "data/SessionFieldCipher.h"

#include "app/Cipher.h"
#include "app/CipherError.h"

QString SessionFieldCipher::Encrypt(const QString& clearText) const
{
    return EncryptField(clearText);
}

std::optional<QString> SessionFieldCipher::Decrypt(const QString& cipherText) const
{
    try {
        return DecryptField(cipherText);
    } catch (const CipherError&) {
        return std::nullopt;
    }
}

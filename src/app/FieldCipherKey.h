#pragma once

#include "app/SecretKey.h"

#include <QByteArray>
#include <QString>

// The key of the field cipher for this session. It is derived with PBKDF2-SHA-256 from the
// encryption password and the database's own salt (kept in Defaults by the data layer) once,
// when the password is set, and kept until the session ends or the password changes: the
// recipient fields are enciphered and deciphered many times a second, the derivation is slow on
// purpose.
class FieldCipherKey
{
public:
    static constexpr int kSaltSize = 16;
    static constexpr int kKeySize = 64; // AES-256-SIV takes two 256-bit keys

    // A new salt for a database that has none yet.
    static QByteArray makeSalt();

    // Makes the password and salt the session's; a second call with the same pair derives nothing.
    static void open(const QString& password, const QByteArray& salt);
    static void close();
    static bool isOpen();
    // The session's key; throws CipherError when no password was set.
    static const SecretKey& key();
};

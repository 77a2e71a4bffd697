#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Where the database keeps what recipient encryption needs, and the session that opens it. Two
// Defaults rows: EKey holds the salted verifier of the encryption password (never the password
// or a bare hash of it), ESalt the Base64 of the field cipher's salt, made once per database. The
// encryption switch writes both; the encryption-password window only reads them.
class RecipientEncryption
{
public:
    static inline const QString kKeyRow = QStringLiteral("EKey");
    static inline const QString kSaltRow = QStringLiteral("ESalt");

    // The password matches the stored verifier. No EKey row: nothing matches.
    static bool PasswordMatches(const QString& sPassword);
    // The database's salt; nullopt when none is stored or it is not a salt of the right size.
    static std::optional<QByteArray> Salt();
    // Makes the password the session's: the field cipher key is derived, cTWK enciphers and
    // deciphers recipients with it, sEncryptPassword and bEncryptOn are set. False, with nothing
    // changed, when the database has no salt.
    static bool OpenSession(const QString& sPassword);
    // Forgets the session's key and password; recipients are no longer enciphered.
    static void CloseSession();
};

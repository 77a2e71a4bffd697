#pragma once

#include <QString>

// What the program stores in place of a user's password: a salted PBKDF2-SHA-256 verifier,
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" with salt and hash in standard Base64. A stored
// text in any other form never matches.
class PasswordVerifier
{
public:
    static QString make(const QString& password);
    static bool check(const QString& password, const QString& verifier);
};

#pragma once

#include <QString>
#include <functional>

// What the encryption-password window does with its box: the password, trimmed, must match the
// stored verifier; then the session's field cipher is opened with it (RecipientEncryption), and the
// ledger of filed payees gets the enciphered digits it lacks (FiledPayees::FillDigits, which shows
// its progress through the status reporter and stops between two units once `stopAsked` says so).
// A wrong answer is only said: the next one is checked at once.
class EncryptPasswordGate
{
public:
    enum class Outcome
    {
        Refused, // wrong password; said so
        Incomplete, // right password, but the database keeps no cipher salt; said so
        Passed, // the session enciphers and deciphers recipients with this password
    };

    // sPassword is trimmed in place, as the window shows it afterwards.
    Outcome Attempt(QString& sPassword, const std::function<bool()>& stopAsked = {});
};

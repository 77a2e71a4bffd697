#pragma once

#include "app/RetryPause.h"

#include <QString>

// What the encryption-password window does with its box: the password, trimmed, must match the
// stored verifier; then the session's field cipher is opened with it (RecipientEncryption). Every
// wrong answer starts a pause (RetryPause) during which the next one is not even checked.
class EncryptPasswordGate
{
public:
    enum class Outcome
    {
        Refused, // wrong password; said so
        TooSoon, // taken during the pause after a failure; not checked, nothing said
        Incomplete, // right password, but the database keeps no cipher salt; said so
        Passed, // the session enciphers and deciphers recipients with this password
    };

    explicit EncryptPasswordGate(RetryPause::Milliseconds pause = RetryPause::kDefaultBase)
        : pause_(pause)
    { }

    // sPassword is trimmed in place, as the window shows it afterwards.
    Outcome Attempt(QString& sPassword);
    const RetryPause& pause() const { return pause_; }

private:
    RetryPause pause_;
};

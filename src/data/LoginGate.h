#pragma once

#include "app/RetryPause.h"

#include <QString>

// What the login window does with the two boxes: refuses blanks, checks the password against the
// stored verifier of the user, and makes that user current. Every wrong answer starts a pause
// (RetryPause) during which the next attempt is not even checked.
class LoginGate
{
public:
    enum class Outcome
    {
        Blank, // a box was empty; said so
        Refused, // unknown user or wrong password; said so, the same way for both
        TooSoon, // taken during the pause after a failure; not checked, nothing said
        Passed, // the user is current and the password kept for the processing key
    };

    explicit LoginGate(RetryPause::Milliseconds pause = RetryPause::kDefaultBase)
        : pause_(pause)
    { }

    Outcome Attempt(const QString& sUserID, const QString& sPassword);
    const RetryPause& pause() const { return pause_; }

private:
    RetryPause pause_;
};

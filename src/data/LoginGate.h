#pragma once

#include <QString>

// What the login window does with the two boxes: refuses blanks, checks the password against the
// stored verifier of the user, and makes that user current. A wrong answer is only said: the next
// attempt is checked at once, however many came before.
class LoginGate
{
public:
    enum class Outcome
    {
        Blank, // a box was empty; said so
        Refused, // unknown user or wrong password; said so, the same way for both
        Passed, // the user is current and the password kept for the processing key
    };

    Outcome Attempt(const QString& sUserID, const QString& sPassword);
};

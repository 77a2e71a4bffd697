#include "data/EncryptPasswordGate.h"

#include "app/Prompter.h"
#include "data/RecipientEncryption.h"

EncryptPasswordGate::Outcome EncryptPasswordGate::Attempt(QString& sPassword)
{
    sPassword = sPassword.trimmed();
    if (!RecipientEncryption::PasswordMatches(sPassword)) {
        Prompter::current().error(QString(), QStringLiteral("Invalid Decryption Password. Please try again!"));
        return Outcome::Refused;
    }
    if (!RecipientEncryption::OpenSession(sPassword)) {
        Prompter::current().error(QString(),
            QStringLiteral("The encryption key of this database is incomplete: "
                           "recipients cannot be deciphered."));
        return Outcome::Incomplete;
    }
    return Outcome::Passed;
}

#include "data/EncryptPasswordGate.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "data/FiledPayees.h"
#include "data/RecipientEncryption.h"
#include "data/cTWK.h"

EncryptPasswordGate::Outcome EncryptPasswordGate::Attempt(QString& sPassword, const std::function<bool()>& stopAsked)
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
    // The filed payees enciphered before the ledger kept their TINs' digits get them now, with the
    // key; until they have them they are found by their TINs as stored.
    cTWK& twk = cTWK::Instance();
    DbError error;
    if (DbConnection* db = twk.Connection();
        db && twk.RecipientCipher() && !FiledPayees::FillDigits(*db, *twk.RecipientCipher(), &error, stopAsked))
        Prompter::current().warning(QString(),
            QStringLiteral("The record of filed payees could not be brought up to date; it is tried again the next "
                           "time the encryption password is given. ")
                + error.text);
    return Outcome::Passed;
}

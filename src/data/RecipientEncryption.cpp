#include "data/RecipientEncryption.h"

#include "app/AppGlobals.h"
#include "app/FieldCipherKey.h"
#include "app/PasswordVerifier.h"
#include "data/SessionFieldCipher.h"
#include "data/cTWK.h"

namespace {
const SessionFieldCipher kSessionCipher;
}

bool RecipientEncryption::PasswordMatches(const QString& sPassword)
{
    return PasswordVerifier::check(sPassword, cTWK::Instance().GetDefaultObj(kKeyRow).DValue);
}

std::optional<QByteArray> RecipientEncryption::Salt()
{
    const auto decoded = QByteArray::fromBase64Encoding(
        cTWK::Instance().GetDefaultObj(kSaltRow).DValue.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != FieldCipherKey::kSaltSize)
        return std::nullopt;
    return decoded.decoded;
}

bool RecipientEncryption::OpenSession(const QString& sPassword)
{
    const std::optional<QByteArray> salt = Salt();
    if (!salt)
        return false;
    FieldCipherKey::open(sPassword, *salt);
    cTWK::Instance().SetFieldCipher(&kSessionCipher);
    sEncryptPassword = sPassword;
    bEncryptOn = true;
    return true;
}

void RecipientEncryption::CloseSession()
{
    cTWK::Instance().SetFieldCipher(nullptr);
    FieldCipherKey::close();
    sEncryptPassword.clear();
    bEncryptOn = false;
}

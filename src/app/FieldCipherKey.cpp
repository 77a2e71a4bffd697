#include "app/FieldCipherKey.h"

#include "app/CipherError.h"
#include "app/CryptoPrimitives.h"

namespace {

struct Session
{
    SecretKey key;
    QByteArray identity; // tells whether a later open() names the same password and salt
};

Session& session()
{
    static Session s;
    return s;
}

QByteArray identityOf(const QString& password, const QByteArray& salt)
{
    return CryptoPrimitives::sha256(salt + '\0' + password.toUtf8());
}

} // namespace

QByteArray FieldCipherKey::makeSalt()
{
    return CryptoPrimitives::randomBytes(kSaltSize);
}

void FieldCipherKey::open(const QString& password, const QByteArray& salt)
{
    Session& s = session();
    const QByteArray identity = identityOf(password, salt);
    if (!s.key.empty() && CryptoPrimitives::equalConstantTime(identity, s.identity))
        return;
    s.key = CryptoPrimitives::pbkdf2Sha256(password.toUtf8(), salt, CryptoPrimitives::kPasswordIterations, kKeySize);
    s.identity = identity;
}

void FieldCipherKey::close()
{
    session() = Session {};
    CryptoPrimitives::forgetKeyedState();
}

bool FieldCipherKey::isOpen()
{
    return !session().key.empty();
}

const SecretKey& FieldCipherKey::key()
{
    if (!isOpen())
        throw CipherError(CipherError::CryptoFailure, QStringLiteral("No encryption password is set."));
    return session().key;
}

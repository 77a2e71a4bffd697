#pragma once

#include "app/SecretKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

// The OpenSSL primitives the cipher services are built from. Every function throws CipherError
// when the library refuses; none of them ever puts secret material into an error text.
namespace CryptoPrimitives {

// PBKDF2 rounds for anything a person types (passwords, keys given by hand).
constexpr int kPasswordIterations = 600000;
// A stored header or verifier asking for more than this is refused rather than left to run for
// hours.
constexpr int kMaxIterations = 10000000;

// Cryptographically strong random bytes.
QByteArray randomBytes(int count);

// PBKDF2 with HMAC-SHA-256.
SecretKey pbkdf2Sha256(QByteArrayView secret, QByteArrayView salt, int iterations, int length);

QByteArray sha256(QByteArrayView data);
// SHA-256 of bytes given piece by piece.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    void add(QByteArrayView data);
    QByteArray result();

private:
    struct Context;
    std::unique_ptr<Context> ctx_;
};
// SHA-256 of a whole file, read in blocks; throws CipherError(SourceUnreadable) when it cannot.
QByteArray sha256File(const QString& path);

// Deterministic authenticated encryption with AES-256-SIV (64-byte key): the result is the
// 16-byte synthetic IV followed by the cipher text; equal inputs under one key give equal results.
QByteArray sivEncrypt(const SecretKey& key, QByteArrayView associated, QByteArrayView plain);
// Throws CipherError(WrongKeyOrDamaged) when the data do not authenticate.
QByteArray sivDecrypt(const SecretKey& key, QByteArrayView associated, QByteArrayView sealed);

// Drops the keyed state this thread keeps of the last SIV key it used (a key that is closed).
void forgetKeyedState();

// Compares in time independent of where the inputs differ.
bool equalConstantTime(QByteArrayView a, QByteArrayView b);

} // namespace CryptoPrimitives

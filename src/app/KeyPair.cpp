#include "app/KeyPair.h"

#include "app/CipherError.h"
#include "app/CryptoPrimitives.h"
#include "app/FilePair.h"

#include <QFile>
#include <QSaveFile>
#include <cstring>
#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

struct PkeyFree
{
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree
{
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct BioFree
{
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

[[noreturn]] void refused(const char* what)
{
    throw CipherError(
        CipherError::CryptoFailure, QStringLiteral("The crypto library refused to %1.").arg(QLatin1String(what)));
}

QByteArray readKeyFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        throw CipherError(CipherError::KeyFileMissing, QStringLiteral("The key file %1 is missing.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw CipherError(CipherError::KeyFileUnreadable, QStringLiteral("Cannot read the key file %1.").arg(path));
    return file.readAll();
}

[[noreturn]] void unreadableKey(const QString& path)
{
    throw CipherError(CipherError::KeyFileUnreadable,
        QStringLiteral("The key file %1 cannot be loaded: it is damaged, or the pass phrase is wrong.").arg(path));
}

// Hands the pass phrase to OpenSSL; also keeps it from ever prompting on a terminal.
int passPhraseCallback(char* buffer, int size, int, void* userData)
{
    const auto* pass = static_cast<const QByteArray*>(userData);
    if (!pass || pass->size() > size)
        return -1;
    memcpy(buffer, pass->constData(), static_cast<size_t>(pass->size()));
    return static_cast<int>(pass->size());
}

QByteArray pemOf(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<int>(n));
}

void saveFile(QSaveFile& file, const QByteArray& content)
{
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        FilePair::cannotWrite(file.fileName());
    FilePair::write(file, content);
}

PkeyCtx oaepContext(EVP_PKEY* key, bool encrypt)
{
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx || (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1
        || EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) != 1
        || EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) != 1)
        refused("prepare RSA-OAEP");
    return ctx;
}

} // namespace

void KeyPair::generate(const QString& publicKeyPath, const QString& privateKeyPath, const QString& passPhrase)
{
    if (passPhrase.isEmpty())
        throw CipherError(CipherError::CryptoFailure, QStringLiteral("A private key needs a pass phrase."));
    Pkey key(EVP_RSA_gen(kBits));
    if (!key)
        refused("generate a key pair");
    const QByteArray pass = passPhrase.toUtf8();
    Bio pubBio(BIO_new(BIO_s_mem()));
    Bio privBio(BIO_new(BIO_s_mem()));
    if (!pubBio || !privBio || PEM_write_bio_PUBKEY(pubBio.get(), key.get()) != 1
        || PEM_write_bio_PKCS8PrivateKey(privBio.get(), key.get(), EVP_aes_256_cbc(), pass.constData(),
               static_cast<int>(pass.size()), nullptr, nullptr)
            != 1)
        refused("write a key pair");

    QSaveFile pub(publicKeyPath);
    QSaveFile priv(privateKeyPath);
    saveFile(pub, pemOf(pubBio.get()));
    saveFile(priv, pemOf(privBio.get()));
    FilePair::commit(priv);
    QFile::setPermissions(privateKeyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!pub.commit()) {
        // A private key without its public half is of no use to anyone: do not leave it behind.
        QFile::remove(privateKeyPath);
        FilePair::cannotWrite(publicKeyPath);
    }
}

namespace {

using PkeyCipher = int (*)(EVP_PKEY_CTX*, unsigned char*, size_t*, const unsigned char*, size_t);

// Runs RSA-OAEP one way or the other: asks for the output size first, then fills it.
QByteArray oaep(EVP_PKEY* key, PkeyCipher cipher, QByteArrayView input, const CipherError& failure)
{
    PkeyCtx ctx = oaepContext(key, cipher == EVP_PKEY_encrypt);
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    size_t len = 0;
    if (cipher(ctx.get(), nullptr, &len, in, static_cast<size_t>(input.size())) != 1)
        throw failure;
    QByteArray out(static_cast<qsizetype>(len), Qt::Uninitialized);
    if (cipher(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, in, static_cast<size_t>(input.size()))
        != 1)
        throw failure;
    out.truncate(static_cast<qsizetype>(len));
    return out;
}

} // namespace

std::optional<KeyPair::PublicKeyInfo> KeyPair::publicKeyInfo(QByteArrayView pem)
{
    Bio bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    Pkey key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, passPhraseCallback, nullptr) : nullptr);
    ERR_clear_error();
    if (!key)
        return std::nullopt;
    const char* type = EVP_PKEY_get0_type_name(key.get());
    return PublicKeyInfo {type ? QString::fromLatin1(type) : QStringLiteral("unknown"), EVP_PKEY_get_bits(key.get())};
}

QByteArray KeyPair::seal(const QString& publicKeyPath, QByteArrayView plain)
{
    const QByteArray pem = readKeyFile(publicKeyPath);
    Bio bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    Pkey key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, passPhraseCallback, nullptr) : nullptr);
    if (!key)
        unreadableKey(publicKeyPath);
    return oaep(key.get(), EVP_PKEY_encrypt, plain,
        CipherError(CipherError::CryptoFailure, QStringLiteral("The crypto library refused to seal a key.")));
}

namespace {

// The private key of the file, or null when the pass phrase does not open it.
Pkey loadPrivateKey(const QString& privateKeyPath, const QString& passPhrase)
{
    const QByteArray pem = readKeyFile(privateKeyPath);
    const QByteArray pass = passPhrase.toUtf8();
    Bio bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    return Pkey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, passPhraseCallback, const_cast<QByteArray*>(&pass))
                    : nullptr);
}

} // namespace

bool KeyPair::opens(const QString& privateKeyPath, const QString& passPhrase)
{
    const bool opened = loadPrivateKey(privateKeyPath, passPhrase) != nullptr;
    ERR_clear_error();
    return opened;
}

QByteArray KeyPair::sealFor(const QString& privateKeyPath, const QString& passPhrase, QByteArrayView plain)
{
    Pkey key = loadPrivateKey(privateKeyPath, passPhrase);
    if (!key)
        unreadableKey(privateKeyPath);
    return oaep(key.get(), EVP_PKEY_encrypt, plain,
        CipherError(CipherError::CryptoFailure, QStringLiteral("The crypto library refused to seal a key.")));
}

QByteArray KeyPair::unseal(const QString& privateKeyPath, const QString& passPhrase, QByteArrayView sealed)
{
    Pkey key = loadPrivateKey(privateKeyPath, passPhrase);
    if (!key)
        unreadableKey(privateKeyPath);
    return oaep(key.get(), EVP_PKEY_decrypt, sealed,
        CipherError(
            CipherError::WrongKeyOrDamaged, QStringLiteral("The sealed key does not open with this private key.")));
}

namespace {

// A context for RSA-PSS signing or verifying with SHA-256 throughout.
PkeyCtx pssContext(EVP_PKEY* key, bool signing)
{
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx || (signing ? EVP_PKEY_sign_init(ctx.get()) : EVP_PKEY_verify_init(ctx.get())) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PSS_PADDING) != 1
        || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) != 1
        || EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) != 1
        || EVP_PKEY_CTX_set_rsa_pss_saltlen(ctx.get(), RSA_PSS_SALTLEN_DIGEST) != 1)
        refused("prepare RSA-PSS");
    return ctx;
}

} // namespace

QByteArray KeyPair::sign(const QString& privateKeyPath, const QString& passPhrase, QByteArrayView data)
{
    Pkey key = loadPrivateKey(privateKeyPath, passPhrase);
    if (!key)
        unreadableKey(privateKeyPath);
    PkeyCtx ctx = pssContext(key.get(), true);
    const QByteArray digest = CryptoPrimitives::sha256(data);
    const auto* in = reinterpret_cast<const unsigned char*>(digest.constData());
    size_t len = 0;
    if (EVP_PKEY_sign(ctx.get(), nullptr, &len, in, static_cast<size_t>(digest.size())) != 1)
        refused("sign");
    QByteArray out(static_cast<qsizetype>(len), Qt::Uninitialized);
    if (EVP_PKEY_sign(
            ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, in, static_cast<size_t>(digest.size()))
        != 1)
        refused("sign");
    out.truncate(static_cast<qsizetype>(len));
    return out;
}

bool KeyPair::verify(
    const QString& privateKeyPath, const QString& passPhrase, QByteArrayView data, QByteArrayView signature)
{
    Pkey key = loadPrivateKey(privateKeyPath, passPhrase);
    if (!key)
        unreadableKey(privateKeyPath);
    PkeyCtx ctx = pssContext(key.get(), false);
    const QByteArray digest = CryptoPrimitives::sha256(data);
    const bool matches
        = EVP_PKEY_verify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
              static_cast<size_t>(signature.size()), reinterpret_cast<const unsigned char*>(digest.constData()),
              static_cast<size_t>(digest.size()))
        == 1;
    ERR_clear_error();
    return matches;
}

#include "app/CryptoPrimitives.h"

#include "app/CipherError.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace CryptoPrimitives {

namespace {

struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct CipherFree
{
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

constexpr int kSivTagSize = 16;
constexpr int kSivKeySize = 64;

[[noreturn]] void refused(const char* what)
{
    throw CipherError(
        CipherError::CryptoFailure, QStringLiteral("The crypto library refused to %1.").arg(QLatin1String(what)));
}

const unsigned char* bytes(QByteArrayView v)
{
    return reinterpret_cast<const unsigned char*>(v.data());
}

// The keyed AES-SIV state of the last key a thread used, one per direction. Keying fetches the
// CMAC and both AES ciphers and runs their key schedules, and a field is a few dozen bytes: that
// set-up is most of what a field costs, where copying the keyed state is a fraction of it. The
// state holds key material: it goes with the thread, with another key, or with forgetKeyedState().
struct KeyedSiv
{
    SecretKey key;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> state;
};
thread_local KeyedSiv keyedSiv[2];

std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> sivContext(const SecretKey& key, bool encrypt)
{
    if (key.size() != kSivKeySize)
        refused("use a field key of the wrong size");
    KeyedSiv& keyed = keyedSiv[encrypt ? 1 : 0];
    if (!keyed.state || CRYPTO_memcmp(keyed.key.data(), key.data(), key.size()) != 0) {
        static const std::unique_ptr<EVP_CIPHER, CipherFree> siv(EVP_CIPHER_fetch(nullptr, "AES-256-SIV", nullptr));
        if (!siv)
            refused("provide AES-256-SIV");
        keyed = {};
        std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> state(EVP_CIPHER_CTX_new());
        if (!state || EVP_CipherInit_ex2(state.get(), siv.get(), key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1)
            refused("start the field cipher");
        SecretKey copy(key.size());
        std::copy(key.data(), key.data() + key.size(), copy.data());
        keyed.key = std::move(copy);
        keyed.state = std::move(state);
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CIPHER_CTX_copy(ctx.get(), keyed.state.get()) != 1)
        refused("start the field cipher");
    return ctx;
}

} // namespace

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        refused("give random bytes");
    return out;
}

SecretKey pbkdf2Sha256(QByteArrayView secret, QByteArrayView salt, int iterations, int length)
{
    SecretKey key(static_cast<std::size_t>(length));
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), bytes(salt), static_cast<int>(salt.size()),
            iterations, EVP_sha256(), length, key.data())
        != 1)
        refused("derive a key");
    return key;
}

namespace {

// The digest fetched from its provider once: a bare EVP_sha256() is looked up again at every
// start, which costs more than hashing a short text (an import hashes every row).
const EVP_MD* Sha256Digest()
{
    static const EVP_MD* const md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
        return fetched ? fetched : EVP_sha256();
    }();
    return md;
}

} // namespace

QByteArray sha256(QByteArrayView data)
{
    // One context per thread, started again for each text.
    thread_local const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx {EVP_MD_CTX_new()};
    QByteArray out(32, Qt::Uninitialized);
    unsigned int len = 0;
    if (!ctx || EVP_DigestInit_ex2(ctx.get(), Sha256Digest(), nullptr) != 1
        || EVP_DigestUpdate(ctx.get(), data.data(), static_cast<size_t>(data.size())) != 1
        || EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len) != 1)
        refused("hash");
    return out;
}

struct Sha256::Context
{
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> md {EVP_MD_CTX_new()};
};

Sha256::Sha256()
    : ctx_(std::make_unique<Context>())
{
    if (!ctx_->md || EVP_DigestInit_ex2(ctx_->md.get(), Sha256Digest(), nullptr) != 1)
        refused("hash");
}

Sha256::~Sha256() = default;

void Sha256::add(QByteArrayView data)
{
    if (EVP_DigestUpdate(ctx_->md.get(), data.data(), static_cast<size_t>(data.size())) != 1)
        refused("hash");
}

QByteArray Sha256::result()
{
    QByteArray out(32, Qt::Uninitialized);
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx_->md.get(), reinterpret_cast<unsigned char*>(out.data()), &len) != 1)
        refused("hash");
    return out;
}

QByteArray sha256File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CipherError(CipherError::SourceUnreadable, QStringLiteral("Cannot read %1.").arg(path));
    Sha256 hash;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            throw CipherError(CipherError::SourceUnreadable, QStringLiteral("Cannot read %1.").arg(path));
        if (n == 0)
            break;
        hash.add(QByteArrayView(block.constData(), n));
    }
    return hash.result();
}

QByteArray sivEncrypt(const SecretKey& key, QByteArrayView associated, QByteArrayView plain)
{
    auto ctx = sivContext(key, true);
    int len = 0;
    if (!associated.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(associated), static_cast<int>(associated.size())) != 1)
        refused("encrypt a field");
    QByteArray out(kSivTagSize + plain.size(), Qt::Uninitialized);
    auto* body = reinterpret_cast<unsigned char*>(out.data()) + kSivTagSize;
    // SIV takes the whole text in one update, the empty text included.
    if (EVP_EncryptUpdate(ctx.get(), body, &len, bytes(plain), static_cast<int>(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), body + len, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kSivTagSize, out.data()) != 1)
        refused("encrypt a field");
    return out;
}

QByteArray sivDecrypt(const SecretKey& key, QByteArrayView associated, QByteArrayView sealed)
{
    if (sealed.size() < kSivTagSize)
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The cipher text is too short."));
    auto ctx = sivContext(key, false);
    QByteArray tag = sealed.first(kSivTagSize).toByteArray();
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kSivTagSize, tag.data()) != 1)
        refused("decrypt a field");
    int len = 0;
    if (!associated.isEmpty()
        && EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(associated), static_cast<int>(associated.size())) != 1)
        refused("decrypt a field");
    const QByteArrayView body = sealed.sliced(kSivTagSize);
    QByteArray out(body.size(), Qt::Uninitialized);
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_DecryptUpdate(ctx.get(), dst, &len, bytes(body), static_cast<int>(body.size())) != 1
        || EVP_DecryptFinal_ex(ctx.get(), dst + len, &len) != 1)
        throw CipherError(CipherError::WrongKeyOrDamaged,
            QStringLiteral("The cipher text does not match the key, or it was altered."));
    return out;
}

void forgetKeyedState()
{
    keyedSiv[0] = {};
    keyedSiv[1] = {};
}

bool equalConstantTime(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

} // namespace CryptoPrimitives

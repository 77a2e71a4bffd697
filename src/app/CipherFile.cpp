#include "app/CipherFile.h"

#include "app/CipherError.h"
#include "app/CryptoPrimitives.h"
#include "app/FilePair.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <memory>
#include <openssl/evp.h>

namespace {

constexpr char kMagic[4] = {'T', 'W', 'K', 'E'};
constexpr char kVersion = 1;
constexpr char kKdfPbkdf2Sha256 = 1;
constexpr int kSaltSize = 16;
constexpr int kNonceSize = 12;
constexpr int kKeySize = 32;

struct CtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

[[noreturn]] void refused()
{
    throw CipherError(CipherError::CryptoFailure, QStringLiteral("The crypto library refused the file cipher."));
}

[[noreturn]] void notOurs(const QString& path)
{
    throw CipherError(CipherError::NotCipherText,
        QStringLiteral("%1 is not an encrypted file of this program, or it is cut short.").arg(path));
}

Ctx gcmContext(const SecretKey& key, QByteArrayView nonce, QByteArrayView header, bool encrypt)
{
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(),
               reinterpret_cast<const unsigned char*>(nonce.data()), encrypt ? 1 : 0)
            != 1
        || EVP_CipherUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(header.data()),
               static_cast<int>(header.size()))
            != 1)
        refused();
    return ctx;
}

// Runs `count` bytes of `in` through the cipher into `out`, one block at a time.
void stream(EVP_CIPHER_CTX* ctx, QFile& in, qint64 count, QSaveFile& out, const QString& source)
{
    QByteArray inBlock(CipherFile::kBlockSize, Qt::Uninitialized);
    QByteArray outBlock(CipherFile::kBlockSize, Qt::Uninitialized);
    while (count > 0) {
        const qint64 want = std::min<qint64>(count, CipherFile::kBlockSize);
        if (in.read(inBlock.data(), want) != want)
            FilePair::cannotRead(source);
        int len = 0;
        if (EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(outBlock.data()), &len,
                reinterpret_cast<const unsigned char*>(inBlock.constData()), static_cast<int>(want))
            != 1)
            refused();
        FilePair::write(out, QByteArrayView(outBlock.constData(), len));
        count -= want;
    }
}

} // namespace

CipherFile::Key CipherFile::deriveKey(QByteArrayView password, Kind kind)
{
    const int iterations = kind == Kind::Transmittal ? kTransmittalIterations : CryptoPrimitives::kPasswordIterations;
    QByteArray salt = CryptoPrimitives::randomBytes(kSaltSize);
    SecretKey key = CryptoPrimitives::pbkdf2Sha256(password, salt, iterations, kKeySize);
    return Key {kind, iterations, std::move(salt), std::move(key)};
}

void CipherFile::encrypt(const QString& source, const QString& target, QByteArrayView password, Kind kind)
{
    encrypt(source, target, deriveKey(password, kind));
}

void CipherFile::encrypt(const QString& source, const QString& target, const Key& key)
{
    QFile in(source);
    QSaveFile out(target);
    FilePair::open(in, out);
    Writer sealed(key, [&](QByteArrayView bytes) { FilePair::write(out, bytes); });
    QByteArray block(kBlockSize, Qt::Uninitialized);
    for (qint64 left = in.size(); left > 0;) {
        const qint64 want = std::min<qint64>(left, kBlockSize);
        if (in.read(block.data(), want) != want)
            FilePair::cannotRead(source);
        sealed.write(QByteArrayView(block.constData(), want));
        left -= want;
    }
    sealed.finish();
    FilePair::commit(out);
}

struct CipherFile::Writer::Context
{
    Ctx gcm;
};

CipherFile::Writer::Writer(const Key& key, Output out)
    : ctx_(std::make_unique<Context>())
    , out_(std::move(out))
{
    const QByteArray nonce = CryptoPrimitives::randomBytes(kNonceSize);
    QByteArray header;
    header.reserve(kHeaderSize);
    header.append(kMagic, 4).append(kVersion).append(static_cast<char>(key.kind)).append(kKdfPbkdf2Sha256).append('\0');
    char count[4];
    qToBigEndian<quint32>(static_cast<quint32>(key.iterations), count);
    header.append(count, 4).append(key.salt).append(nonce);

    ctx_->gcm = gcmContext(key.key, nonce, header, true);
    out_(header);
    plain_.reserve(kBlockSize);
    sealed_.resize(kBlockSize);
}

CipherFile::Writer::~Writer() = default;

void CipherFile::Writer::write(QByteArrayView plain)
{
    while (!plain.isEmpty()) {
        const qsizetype take = std::min<qsizetype>(plain.size(), kBlockSize - plain_.size());
        plain_.append(plain.first(take));
        plain = plain.sliced(take);
        if (plain_.size() == kBlockSize)
            encipher();
    }
}

void CipherFile::Writer::encipher()
{
    if (plain_.isEmpty())
        return;
    int len = 0;
    if (EVP_EncryptUpdate(ctx_->gcm.get(), reinterpret_cast<unsigned char*>(sealed_.data()), &len,
            reinterpret_cast<const unsigned char*>(plain_.constData()), static_cast<int>(plain_.size()))
        != 1)
        refused();
    out_(QByteArrayView(sealed_.constData(), len));
    plain_.resize(0);
}

void CipherFile::Writer::finish()
{
    encipher();
    unsigned char tag[kTagSize];
    int len = 0;
    if (EVP_EncryptFinal_ex(ctx_->gcm.get(), tag, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx_->gcm.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1)
        refused();
    out_(QByteArrayView(reinterpret_cast<const char*>(tag), kTagSize));
}

void CipherFile::decrypt(const QString& source, const QString& target, QByteArrayView password)
{
    QFile in(source);
    QSaveFile out(target);
    FilePair::open(in, out);

    const qint64 size = in.size();
    if (size < kHeaderSize + kTagSize)
        notOurs(source);
    const QByteArray header = in.read(kHeaderSize);
    if (header.size() != kHeaderSize)
        FilePair::cannotRead(source);
    const quint32 iterations = qFromBigEndian<quint32>(header.constData() + 8);
    if (QByteArrayView(header).first(4) != QByteArrayView(kMagic, 4) || header[4] != kVersion
        || header[6] != kKdfPbkdf2Sha256 || iterations < 1 || iterations > CryptoPrimitives::kMaxIterations)
        notOurs(source);
    const QByteArray salt = header.mid(12, kSaltSize);
    const QByteArray nonce = header.mid(12 + kSaltSize, kNonceSize);

    const SecretKey key = CryptoPrimitives::pbkdf2Sha256(password, salt, static_cast<int>(iterations), kKeySize);
    Ctx ctx = gcmContext(key, nonce, header, false);
    stream(ctx.get(), in, size - kHeaderSize - kTagSize, out, source);
    QByteArray tag = in.read(kTagSize);
    if (tag.size() != kTagSize)
        FilePair::cannotRead(source);
    int len = 0;
    unsigned char last[16];
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1)
        refused();
    if (EVP_DecryptFinal_ex(ctx.get(), last, &len) != 1)
        throw CipherError(CipherError::WrongKeyOrDamaged,
            QStringLiteral("The password is wrong, or the file was damaged or altered."));
    FilePair::commit(out);
}

#include "app/Cipher.h"

#include "app/CipherError.h"
#include "app/CipherFile.h"
#include "app/CryptoPrimitives.h"
#include "app/FieldCipherKey.h"
#include "app/FilePair.h"
#include "app/KeyPair.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/SealedPayload.h"
#include "app/ServicePublicKey.h"
#include "app/StatusReporter.h"
#include "app/cBase64Class.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <functional>

namespace {

const QString kEncryptError = QStringLiteral("Encrypt Error");
const QString kDecryptError = QStringLiteral("Decrypt Error");

// Field cipher texts start with a format byte, which is also their associated data.
constexpr char kSessionField = 1;
constexpr char kKeyedField = 2;
constexpr char kDataKeyField = 3;
constexpr int kDataKeyNonceSize = 16;
constexpr int kKeyedSaltSize = 16;
constexpr int kKeyedHeaderSize = 1 + 4 + kKeyedSaltSize;

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray fromBase64(const QString& text)
{
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The cipher text is not Base64."));
    return decoded.decoded;
}

void status(const QString& text)
{
    StatusReporter::current().SetStatusText(text);
}

QString copyPath(const QString& path)
{
    return path + QStringLiteral(".copy");
}

// A file rewritten in place is read from "<path>.copy" while the new content is written beside
// the original, which it replaces only when complete. The copy goes in every case.
void rewriteInPlace(const QString& path, const std::function<void(const QString& copy)>& rewrite)
{
    const QString copy = copyPath(path);
    QFile::remove(copy);
    if (!QFile::copy(path, copy) || !OwnerOnly::Restrict(copy))
        FilePair::cannotRead(path);
    try {
        rewrite(copy);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
    QFile::remove(copy);
}

QString fileCipherStatus(const char* verb, const QString& source, const QString& target)
{
    return QLatin1String(verb) + source + QStringLiteral(" to ") + target + QStringLiteral("...");
}

bool encryptFileWith(const QString& sSource, const QString& sTarget, const QString& sPassword, CipherFile::Kind kind)
{
    if (sSource.isEmpty() || sTarget.isEmpty())
        return false;
    status(fileCipherStatus("Encrypting ", sSource, sTarget));
    try {
        CipherFile::encrypt(sSource, sTarget, sPassword.toUtf8(), kind);
        return true;
    } catch (const CipherError& e) {
        Prompter::current().error(kEncryptError, e.description());
        return false;
    }
}

QString keyedFieldEncrypt(const QString& text, const QString& key)
{
    const QByteArray salt = CryptoPrimitives::randomBytes(kKeyedSaltSize);
    QByteArray header(1, kKeyedField);
    char count[4];
    qToBigEndian<quint32>(CryptoPrimitives::kPasswordIterations, count);
    header.append(count, 4).append(salt);
    const SecretKey derived = CryptoPrimitives::pbkdf2Sha256(
        key.toUtf8(), salt, CryptoPrimitives::kPasswordIterations, FieldCipherKey::kKeySize);
    // A zero byte leads the text, so that the empty text too has something to seal (SIV in the
    // crypto library takes no empty message).
    return base64(header + CryptoPrimitives::sivEncrypt(derived, header, '\0' + text.toUtf8()));
}

QString keyedFieldDecrypt(const QString& text, const QString& key)
{
    const QByteArray data = fromBase64(text);
    if (data.size() < kKeyedHeaderSize || data[0] != kKeyedField)
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The text was not enciphered with a key."));
    const quint32 iterations = qFromBigEndian<quint32>(data.constData() + 1);
    if (iterations < 1 || iterations > CryptoPrimitives::kMaxIterations)
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The text was not enciphered with a key."));
    const QByteArray header = data.first(kKeyedHeaderSize);
    const SecretKey derived = CryptoPrimitives::pbkdf2Sha256(
        key.toUtf8(), header.sliced(5), static_cast<int>(iterations), FieldCipherKey::kKeySize);
    const QByteArray plain
        = CryptoPrimitives::sivDecrypt(derived, header, QByteArrayView(data).sliced(kKeyedHeaderSize));
    if (plain.isEmpty() || plain[0] != '\0')
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The text was not enciphered with a key."));
    return QString::fromUtf8(plain.sliced(1));
}

} // namespace

bool DecryptFile(const QString& sSource, const QString& sTarget, const QString& sPassword)
{
    if (sSource.isEmpty() || sTarget.isEmpty())
        return false;
    status(fileCipherStatus("Descrypting ", sSource, sTarget));
    try {
        CipherFile::decrypt(sSource, sTarget, sPassword.toUtf8());
        return true;
    } catch (const CipherError& e) {
        Prompter::current().error(
            kDecryptError, e.description() + QStringLiteral(" Check your password and try again."));
        return false;
    }
}

bool EncryptFile(const QString& sSource, const QString& sTarget, const QString& sPassword)
{
    return encryptFileWith(sSource, sTarget, sPassword, CipherFile::Kind::File);
}

bool EncryptPackageFile(const QString& sSource, const QString& sTarget, const QString& sPassword)
{
    return encryptFileWith(sSource, sTarget, sPassword, CipherFile::Kind::Package);
}

bool MakeTransmittalKey(QString& sKey, QString& sSealedKey, const QString& sKeyFolder)
{
    status(QStringLiteral("Signing random transmittal key...."));
    QString publicKey = ServicePublicKey::Find(sKeyFolder);
    // A missing key is said, with the offer to choose one; a key chosen then is used at once.
    if (publicKey.isEmpty() && ServicePublicKey::Available(sKeyFolder))
        publicKey = ServicePublicKey::Find(sKeyFolder);
    if (publicKey.isEmpty())
        return false;
    try {
        const QString key = MakeRandomKey() + TransmittalKeyMarker();
        const QByteArray sealed = KeyPair::seal(publicKey, key.toLatin1());
        sKey = key;
        sSealedKey = base64(sealed);
        return true;
    } catch (const CipherError& e) {
        Prompter::current().error(kEncryptError, e.description());
        return false;
    }
}

bool MakeTransmittalFileKey(QString& sKey, QString& sSealedKey, const QString& sKeyFolder)
{
    // A missing key is said once, with where to put it.
    if (!ServicePublicKey::Available(sKeyFolder))
        return false;
    if (MakeTransmittalKey(sKey, sSealedKey, sKeyFolder))
        return true;
    Prompter::current().info(QString(), QStringLiteral("Can't generate public signing key, unable to encrypt...."));
    return false;
}

bool EncryptTransmittalFile(QString& sPath, QString& vSealedKey, const QString& sKeyFolder)
{
    if (sPath.isEmpty())
        return false;
    QString key, sealed;
    if (!MakeTransmittalFileKey(key, sealed, sKeyFolder))
        return false;
    status(fileCipherStatus("Encrypting ", sPath, sPath));
    try {
        rewriteInPlace(sPath, [&](const QString& copy) {
            CipherFile::encrypt(copy, sPath, key.toLatin1(), CipherFile::Kind::Transmittal);
        });
        vSealedKey = sealed;
        return true;
    } catch (const CipherError& e) {
        Prompter::current().error(kEncryptError, e.description());
        return false;
    }
}

bool UnsealTransmittalKey(
    const QString& sSealedKey, const QString& sPrivateKeyPath, const QString& sPassPhrase, QString& sKey)
{
    try {
        const QString key = QString::fromLatin1(KeyPair::unseal(sPrivateKeyPath, sPassPhrase, fromBase64(sSealedKey)));
        if (!key.contains(TransmittalKeyMarker()))
            throw CipherError(
                CipherError::WrongKeyOrDamaged, QStringLiteral("The sealed key is not a transmittal key."));
        sKey = key;
        return true;
    } catch (const CipherError& e) {
        Prompter::current().error(kDecryptError, e.description());
        return false;
    }
}

bool DecryptTransmittalFile(const QString& sPath, const QString& sKey)
{
    if (sPath.isEmpty())
        return false;
    status(fileCipherStatus("Descrypting ", sPath, sPath));
    try {
        rewriteInPlace(sPath, [&](const QString& copy) { CipherFile::decrypt(copy, sPath, sKey.toLatin1()); });
        return true;
    } catch (const CipherError& e) {
        Prompter::current().error(kDecryptError, e.description());
        return false;
    }
}

QString GetFileHash(const QString& sPath)
{
    status(QStringLiteral("Generating file ") + sPath + QStringLiteral(" hash..."));
    try {
        return base64(CryptoPrimitives::sha256File(sPath));
    } catch (const CipherError&) {
        return {};
    }
}

namespace {

// Rewrites the file in place through its ".copy"; a failure is said with the conversion's own
// words and leaves the file as it was.
bool convertInPlace(const QString& path, const std::function<void(QFile& in, QSaveFile& out)>& convert)
{
    try {
        rewriteInPlace(path, [&](const QString& copy) {
            QFile in(copy);
            QSaveFile out(path);
            FilePair::open(in, out);
            convert(in, out);
            FilePair::commit(out);
        });
        return true;
    } catch (const CipherError& e) {
        Prompter::current().error(QString(), e.description() + QStringLiteral(", unable to convert to base64!"));
        return false;
    }
}

} // namespace

bool FileToBase64(const QString& sPath)
{
    return convertInPlace(sPath, [](QFile& in, QSaveFile& out) {
        Base64Lines lines([&](QByteArrayView text) {
            FilePair::write(out, text);
            StatusReporter::current().ProcessEvents();
        });
        QByteArray block(CipherFile::kBlockSize, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(block.data(), block.size());
            if (n < 0)
                FilePair::cannotRead(in.fileName());
            if (n == 0)
                break;
            lines.write(QByteArrayView(block.constData(), n));
        }
        lines.finish();
    });
}

bool Base64ToFile(const QString& sPath)
{
    return convertInPlace(sPath, [](QFile& in, QSaveFile& out) {
        const cBase64Class codec;
        QByteArray decoded;
        int lines = 0;
        while (!in.atEnd()) {
            QByteArray line = in.readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            // Each line by itself, so a line's own padding ends its bytes.
            decoded += codec.DecodeToByteArray(line);
            if (++lines % 1024 == 0) {
                FilePair::write(out, decoded);
                decoded.clear();
                StatusReporter::current().ProcessEvents();
            }
        }
        FilePair::write(out, decoded);
    });
}

QString MakeRandomKey()
{
    return base64(CryptoPrimitives::randomBytes(18));
}

QString DecryptField(const QString& vValue)
{
    if (vValue.isEmpty())
        return {};
    const QByteArray data = fromBase64(vValue);
    if (data.isEmpty() || data[0] != kSessionField)
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The text is not an enciphered field."));
    const QByteArray header(1, kSessionField);
    return QString::fromUtf8(
        CryptoPrimitives::sivDecrypt(FieldCipherKey::key(), header, QByteArrayView(data).sliced(1)));
}

QString EncryptField(const QString& vValue)
{
    if (vValue.isEmpty())
        return {};
    const QByteArray header(1, kSessionField);
    return base64(header + CryptoPrimitives::sivEncrypt(FieldCipherKey::key(), header, vValue.toUtf8()));
}

QString DecryptWithKey(const QString& sText, const QString& sKey)
{
    if (sText.isEmpty())
        return {};
    return keyedFieldDecrypt(sText, sKey);
}

QString EncryptWithKey(const QString& sText, const QString& sKey)
{
    return keyedFieldEncrypt(sText, sKey);
}

QString EncryptWithDataKey(const QString& sText, const SecretKey& key)
{
    if (sText.isEmpty())
        return {};
    // The nonce rides in the associated data, so that equal numbers give different cipher texts.
    const QByteArray header = QByteArray(1, kDataKeyField) + CryptoPrimitives::randomBytes(kDataKeyNonceSize);
    return base64(header + CryptoPrimitives::sivEncrypt(key, header, sText.toUtf8()));
}

QString DecryptWithDataKey(const QString& sText, const SecretKey& key)
{
    if (sText.isEmpty())
        return {};
    const QByteArray data = fromBase64(sText);
    constexpr int headerSize = 1 + kDataKeyNonceSize;
    if (data.size() <= headerSize || data[0] != kDataKeyField)
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The text was not enciphered with a data key."));
    return QString::fromUtf8(
        CryptoPrimitives::sivDecrypt(key, data.first(headerSize), QByteArrayView(data).sliced(headerSize)));
}

namespace {

bool HasFormat(const QString& sText, char format)
{
    const auto decoded = QByteArray::fromBase64Encoding(sText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() > 1 && decoded.decoded[0] == format;
}

} // namespace

bool IsSessionFieldText(const QString& sText)
{
    return HasFormat(sText, kSessionField);
}

bool IsDataKeyText(const QString& sText)
{
    return HasFormat(sText, kDataKeyField);
}

QString HashText(const QString& sText)
{
    return base64(CryptoPrimitives::sha256(sText.toUtf8()));
}

#include "processing/mTWKProcessing.h"

#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/CipherError.h"
#include "app/CipherFile.h"
#include "app/KeyPair.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TextHelpers.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"
#include "service/ServiceProtocol.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

const QString kDecryptError = QStringLiteral("Decrypt Error");
const QString kNoFiles = QStringLiteral("Base File or Destination file is not specified, or base file does not exist!");
const QString kNoCryptID
    = QStringLiteral("Failed to get CryptID. Please confirm this is a valid XML document and try again!");
const QString kInvalidKey = QStringLiteral("Invalid Decryption Key!");
const QString kNoBase64 = QStringLiteral("Failed to convert file from Base64 to Binary! Please try again!");

// The inner document's key is at most this long; a transmittal key is shorter and is used whole.
constexpr int kInnerKeyLength = 48;

void Say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

void Status(const QString& text)
{
    StatusReporter::current().SetStatusText(text);
}

QByteArray ReadLine(QFile& in)
{
    QByteArray line;
    if (!ServiceProtocol::ReadReplyLine(in, &line))
        throw CipherError(CipherError::NotCipherText,
            QStringLiteral("A line of the order file is longer than %1 MB.").arg(ServiceProtocol::kMaxReplyLine >> 20));
    StatusReporter::current().ProcessEvents();
    return line;
}

void OpenForReading(QFile& in)
{
    if (!in.open(QIODevice::ReadOnly))
        throw CipherError(
            CipherError::SourceUnreadable, in.fileName() + QStringLiteral(" cannot be read: ") + in.errorString());
}

// What the envelope's first lines say: the sealed key and the plain document's hash, if given.
struct EnvelopeHead
{
    QByteArray sealedKey;
    QString fileHash;
};

// Reads up to the line that opens CryptID; the element must close on that line. nullopt (after
// the message) when there is no CryptID or it is empty.
std::optional<EnvelopeHead> ReadHead(const QString& source)
{
    QFile in(source);
    OpenForReading(in);
    QByteArray seen;
    while (!seen.contains("<CryptID>") && !in.atEnd())
        seen += ReadLine(in);
    const qsizetype open = seen.indexOf("<CryptID>");
    if (open < 0) {
        Say(kNoCryptID);
        return std::nullopt;
    }
    const qsizetype start = open + 9;
    const qsizetype close = seen.indexOf("</CryptID>", start);
    if (close < 0)
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The CryptID element is not closed on its line."));
    EnvelopeHead head;
    head.sealedKey = seen.mid(start, close - start).trimmed();
    if (head.sealedKey.isEmpty()) {
        Say(kNoCryptID);
        return std::nullopt;
    }
    head.fileHash = GetTagValue(QString::fromLatin1(seen), QStringLiteral("FileHash"));
    return head;
}

// The transmittal key in the sealed key; nullopt (after the message) without the marker.
std::optional<QString> Unseal(const QByteArray& sealedKey, const QString& passPhrase)
{
    const auto sealed = QByteArray::fromBase64Encoding(sealedKey, QByteArray::AbortOnBase64DecodingErrors);
    if (!sealed)
        throw CipherError(CipherError::NotCipherText, QStringLiteral("The CryptID is not a sealed key."));
    const QString key
        = QString::fromLatin1(KeyPair::unseal(sDataFolder + QStringLiteral("private.key"), passPhrase, *sealed));
    if (!key.contains(TransmittalKeyMarker())) {
        Say(kInvalidKey);
        return std::nullopt;
    }
    return key;
}

// Writes the lines between <tag> and </tag> of the source into the target, replacing it: the text
// after the opening and before the closing tag trimmed and only when not empty, the lines between
// as read (empty ones left out). An element that never opens or never closes is not a document
// of ours.
void ExtractElement(const QString& source, const QString& target, const QByteArray& tag)
{
    const QByteArray open = '<' + tag + '>';
    const QByteArray close = "</" + tag + '>';
    QFile in(source);
    OpenForReading(in);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !OwnerOnly::Restrict(out))
        throw CipherError(
            CipherError::TargetUnwritable, target + QStringLiteral(" cannot be written: ") + out.errorString());
    const auto write = [&](const QByteArray& line) {
        if (out.write(line + "\r\n") != line.size() + 2)
            throw CipherError(
                CipherError::TargetUnwritable, target + QStringLiteral(" cannot be written: ") + out.errorString());
    };
    bool writing = false;
    while (!in.atEnd()) {
        QByteArray line = ReadLine(in);
        if (!writing) {
            const qsizetype at = line.indexOf(open);
            if (at < 0)
                continue;
            writing = true;
            line = line.mid(at + open.size());
            const qsizetype end = line.indexOf(close);
            const QByteArray piece = (end < 0 ? line : line.left(end)).trimmed();
            if (!piece.isEmpty())
                write(piece);
            if (end >= 0)
                return;
            continue;
        }
        const qsizetype end = line.indexOf(close);
        if (end >= 0) {
            const QByteArray piece = line.left(end).trimmed();
            if (!piece.isEmpty())
                write(piece);
            return;
        }
        if (!line.isEmpty())
            write(line);
    }
    throw CipherError(CipherError::NotCipherText,
        QStringLiteral("The file has no complete ") + QString::fromLatin1(tag) + QStringLiteral(" element."));
}

// Deciphers the Base64 lines now in target in place, through target + "BINENC", which is gone
// afterwards whatever happened.
bool DecipherInPlace(const QString& target, const QString& key)
{
    if (!Base64ToFile(target)) {
        Say(kNoBase64);
        return false;
    }
    const QString binenc = target + QStringLiteral("BINENC");
    QFile::remove(binenc);
    if (!QFile::rename(target, binenc))
        throw CipherError(CipherError::TargetUnwritable, binenc + QStringLiteral(" cannot be written."));
    struct Remove
    {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove {binenc};
    CipherFile::decrypt(binenc, target, key.toLatin1());
    return true;
}

bool ArgumentsValid(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile()) {
        Say(kNoFiles);
        return false;
    }
    return true;
}

void SayDecryptError(const CipherError& e)
{
    Prompter::current().error(kDecryptError, e.description() + QStringLiteral(" Check your password and try again."));
}

// What sets the two kinds of order envelope apart: the element that holds the enciphered document,
// how much of the transmittal key it was enciphered with (0: all of it), and whether the order
// file's numbered steps show in the status bar.
struct EnvelopeKind
{
    const char* element;
    qsizetype keyLength;
    bool numberedSteps;
};

// Opens an envelope of the kind into target: reads its head, unseals the transmittal key with the
// pass phrase, takes the kind's element out and deciphers it in place; then `finish` checks or
// unpacks the result. Every failure is said before false comes back.
bool DecryptEnvelope(const QString& source, const QString& target, const QString& passPhrase, const EnvelopeKind& kind,
    const std::function<bool(const EnvelopeHead&)>& finish)
{
    if (!ArgumentsValid(source, target))
        return false;
    const auto step = [&](const QString& text) {
        if (kind.numberedSteps)
            Status(text);
    };
    try {
        const std::optional<EnvelopeHead> head = ReadHead(source);
        if (!head)
            return false;
        Status(QStringLiteral("Decrypting CryptID...."));
        Status((kind.numberedSteps ? QStringLiteral("STEP 1 - ") : QString()) + QStringLiteral("Descrypting ") + source
            + QStringLiteral(" to ") + target + QStringLiteral("..."));
        const std::optional<QString> key = Unseal(head->sealedKey, passPhrase);
        if (!key)
            return false;
        step(QStringLiteral("STEP 2 -"));
        ExtractElement(source, target, kind.element);
        step(QStringLiteral("STEP 3 -"));
        if (!DecipherInPlace(target, kind.keyLength > 0 ? key->left(kind.keyLength) : *key))
            return false;
        if (!finish(*head))
            return false;
        Status(QString());
        return true;
    } catch (const CipherError& e) {
        SayDecryptError(e);
        return false;
    }
}

} // namespace

QString GetProcessingKey()
{
    QString key;
    switch (UserAdmin::OpenProcessingKey(cTWK::Instance().CurrentUser.UserID, sLoginPassword, &key)) {
    case UserAdmin::KeyOpening::Opened:
        return key;
    case UserAdmin::KeyOpening::NoLogin:
        Say(QStringLiteral("User authentication must be enabled to decrypt files! Decryption WILL FAIL!"));
        break;
    case UserAdmin::KeyOpening::NotAssigned:
        Say(QStringLiteral("Decryption will fail. You do not have an encrypted processing key assigned!"));
        break;
    case UserAdmin::KeyOpening::WrongPassword:
        // A key sealed under another password: nothing could open private.key with it.
        Prompter::current().error(kDecryptError,
            QStringLiteral("Your processing key does not open with your login password; have it assigned again."));
        break;
    }
    return {};
}

bool DecryptOrderFile(const QString& sSource, const QString& sTarget, const QString& sPassPhrase)
{
    const EnvelopeKind orderFile {"Payload", 0, true};
    return DecryptEnvelope(sSource, sTarget, sPassPhrase, orderFile, [&](const EnvelopeHead& head) {
        Status(QStringLiteral("STEP 6 -"));
        if (!head.fileHash.isEmpty() && GetFileHash(sTarget) != head.fileHash) {
            QFile::remove(sTarget);
            throw CipherError(CipherError::WrongKeyOrDamaged,
                QStringLiteral("The order document does not match the hash its envelope gives."));
        }
        return true;
    });
}

bool DecryptOrderAttachment(const QString& sSource, const QString& sTarget, const QString& sPassPhrase)
{
    const EnvelopeKind attachment {"Encrypted", kInnerKeyLength, false};
    return DecryptEnvelope(sSource, sTarget, sPassPhrase, attachment, [&](const EnvelopeHead&) {
        const QString document = sTarget + QStringLiteral(".attachment");
        QFile::remove(document);
        ExtractElement(sTarget, document, "Document");
        if (!Base64ToFile(document)) {
            Say(kNoBase64);
            return false;
        }
        return true;
    });
}

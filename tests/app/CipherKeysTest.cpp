#include "app/Cipher.h"
#include "app/CipherError.h"
#include "app/FieldCipherKey.h"
#include "app/KeyPair.h"
#include "app/PasswordVerifier.h"
#include "app/SealedPayload.h"
#include "app/ServicePublicKey.h"
#include "app/cBase64Class.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace {

const QString kPassPhrase = QStringLiteral("operator pass phrase");

// One key pair for the whole suite: generating 3072-bit keys takes a moment.
class Transmittal : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        keys = new QTemporaryDir;
        KeyPair::generate(keys->filePath("public.key"), keys->filePath("private.key"), kPassPhrase);
    }
    static void TearDownTestSuite()
    {
        delete keys;
        keys = nullptr;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList leftovers() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    static QTemporaryDir* keys;
    QTemporaryDir dir;
    TestPrompter prompter;
    TestStatus status;
};
QTemporaryDir* Transmittal::keys = nullptr;

TEST_F(Transmittal, KeyFilesArePemAndThePrivateKeyIsProtected)
{
    EXPECT_TRUE(readTestFile(keys->filePath("public.key")).startsWith("-----BEGIN PUBLIC KEY-----"));
    const QByteArray priv = readTestFile(keys->filePath("private.key"));
    EXPECT_TRUE(priv.startsWith("-----BEGIN ENCRYPTED PRIVATE KEY-----"));
    EXPECT_FALSE(priv.contains(kPassPhrase.toUtf8()));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(keys->filePath("private.key")) & others);
}

TEST_F(Transmittal, KeysAreFreshAndEndWithTheMarker)
{
    QString key1, sealed1, key2, sealed2;
    ASSERT_TRUE(MakeTransmittalKey(key1, sealed1, keys->path()));
    // By default public.key is looked for in the data folder.
    const QString dataFolder = std::exchange(sDataFolder, keys->path() + "/");
    ASSERT_TRUE(MakeTransmittalKey(key2, sealed2));
    sDataFolder = dataFolder;
    EXPECT_EQ(key1.size(), 32);
    EXPECT_TRUE(key1.endsWith(TransmittalKeyMarker()));
    EXPECT_NE(key1.left(24), key2.left(24));
    EXPECT_NE(sealed1, sealed2);
    // Sealed keys travel inside XML elements.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/=]+$").match(sealed1).hasMatch());
    EXPECT_EQ(status.texts.first(), "Signing random transmittal key....");

    QString unsealed;
    ASSERT_TRUE(UnsealTransmittalKey(sealed1, keys->filePath("private.key"), kPassPhrase, unsealed));
    EXPECT_EQ(unsealed, key1);
}

TEST_F(Transmittal, FileEncryptedInPlaceOpensOnTheProcessingSide)
{
    const QByteArray document = "<TWKDoc><Order>1</Order></TWKDoc>";
    writeTestFile(path("order.xml"), document);
    QString filePath = path("order.xml"), sealed;
    ASSERT_TRUE(EncryptTransmittalFile(filePath, sealed, keys->path()));
    EXPECT_EQ(filePath, path("order.xml"));
    EXPECT_NE(readTestFile(filePath), document);
    EXPECT_EQ(leftovers(), QStringList {"order.xml"});

    QString key;
    ASSERT_TRUE(UnsealTransmittalKey(sealed, keys->filePath("private.key"), kPassPhrase, key));
    ASSERT_TRUE(DecryptTransmittalFile(filePath, key));
    EXPECT_EQ(readTestFile(filePath), document);
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_EQ(leftovers(), QStringList {"order.xml"});
}

// A payload sealed while its document is written, in pieces that straddle the cipher's blocks and
// the Base64 line groups, is the same as the document hashed, encrypted and converted when
// finished: the processing side's steps give the document back, and the hash is the file's.
TEST_F(Transmittal, PayloadSealedAsWrittenOpensOnTheProcessingSide)
{
    QByteArray document(CipherFile::kBlockSize + cBase64Class::kBytesPerLine * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < document.size(); ++i)
        document[i] = char("<Recipient>\r\n"[i % 13] + (i / 4099) % 3);
    QString key, sealed;
    ASSERT_TRUE(MakeTransmittalFileKey(key, sealed, keys->path()));
    QByteArray payload;
    SealedPayload writer(key.toLatin1(), [&](QByteArrayView lines) { payload.append(lines); });
    for (qsizetype at = 0, piece = 1; at < document.size(); at += piece, piece = piece * 7 % 100003 + 1)
        writer.write(QByteArrayView(document).sliced(at, std::min(piece, document.size() - at)));
    const QString hash = writer.finish();

    for (const QByteArray& line : payload.chopped(2).split('\n'))
        ASSERT_LE(line.size(), cBase64Class::kLineLength + 1);
    ASSERT_TRUE(payload.endsWith("\r\n"));
    writeTestFile(path("order.xml"), payload);
    QString opened;
    ASSERT_TRUE(UnsealTransmittalKey(sealed, keys->filePath("private.key"), kPassPhrase, opened));
    ASSERT_TRUE(Base64ToFile(path("order.xml")));
    ASSERT_TRUE(DecryptTransmittalFile(path("order.xml"), opened));
    EXPECT_EQ(readTestFile(path("order.xml")), document);
    EXPECT_EQ(GetFileHash(path("order.xml")), hash);
    EXPECT_TRUE(prompter.said.isEmpty());
}

TEST_F(Transmittal, MissingPublicKeyStopsAndLeavesTheFileAsItWas)
{
    writeTestFile(path("order.xml"), "plain");
    QString filePath = path("order.xml"), sealed;
    const QString noKeys = dir.filePath("no-keys-here");
    EXPECT_FALSE(EncryptTransmittalFile(filePath, sealed, noKeys));
    ASSERT_EQ(prompter.texts().size(), 1) << "one message, naming what is missing and where it goes";
    EXPECT_TRUE(prompter.texts()[0].contains("public key (public.key) was not found"));
    EXPECT_TRUE(prompter.texts()[0].contains("into the data folder '" + QDir::toNativeSeparators(noKeys) + "'"));
    EXPECT_TRUE(prompter.texts()[0].contains("TARNWICK_SERVICE_PUBLIC_KEY"));
    EXPECT_EQ(filePath, path("order.xml"));
    EXPECT_EQ(readTestFile(filePath), "plain");
    EXPECT_EQ(leftovers(), QStringList {"order.xml"});
    EXPECT_TRUE(sealed.isEmpty());
}

TEST_F(Transmittal, ServiceKeyIsFoundInItsPlacesInOrder)
{
    // A data folder, and a program folder inside an installation tree (bin/ beside share/).
    const QString data = path("data"), program = path("usr/bin"), shared = path("usr/share/tarnwick");
    for (const QString& folder : {data, program, shared})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString named = path("named.key");
    struct Case
    {
        const char* name;
        QStringList present;
        QString variable;
        QString found;
    };
    const Case cases[] = {
        {"none anywhere", {}, {}, {}},
        {"the installed one", {shared + "/public.key"}, {}, shared + "/public.key"},
        {"beside the program before the installed one", {program + "/public.key", shared + "/public.key"}, {},
            program + "/public.key"},
        {"the data folder first", {data + "/public.key", program + "/public.key"}, {}, data + "/public.key"},
        {"the variable's file wins", {named, data + "/public.key"}, named, named},
        {"the variable's file alone is looked at", {data + "/public.key"}, named, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : {named, data + "/public.key", program + "/public.key", shared + "/public.key"})
            QFile::remove(file);
        for (const QString& file : c.present)
            writeTestFile(file, "key");
        if (c.variable.isEmpty())
            qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
        else
            qputenv("TARNWICK_SERVICE_PUBLIC_KEY", c.variable.toUtf8());
        EXPECT_EQ(ServicePublicKey::Find(data, program), c.found);
        if (c.found.isEmpty()) {
            EXPECT_TRUE(ServicePublicKey::MissingMessage(data, program)
                            .contains(QDir::toNativeSeparators(c.variable.isEmpty() ? data : named)));
        }
    }
    qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
}

// No key anywhere: the message offers an Open dialog; a chosen public key is copied into the data
// folder, owner-only, and used; any other file is refused with a message and nothing is written.
TEST_F(Transmittal, MissingServiceKeyCanBeChosenAndIsCopiedWhenItIsAPublicKey)
{
    qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
    const QString data = path("data");
    ASSERT_TRUE(QDir().mkpath(data));
    writeTestFile(path("notes.txt"), "not a key");
    writeTestFile(path("huge.key"), QByteArray(100 * 1024, 'A'));
    // Public keys in PEM form that cannot seal: another type, and an RSA key far too small.
    writeTestFile(path("ec.key"),
        "-----BEGIN PUBLIC KEY-----\n"
        "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEg1+AhwjBLPr5HrfQNr6NgjbcOKVO\n"
        "c5kfP22ZpBHJijvXrlCJTZO4NqbvDFuXxyceQVRgLTkHgwfQ0XvJRxBV7g==\n"
        "-----END PUBLIC KEY-----\n");
    writeTestFile(path("rsa512.key"),
        "-----BEGIN PUBLIC KEY-----\n"
        "MFwwDQYJKoZIhvcNAQEBBQADSwAwSAJBAMrelylQUcBPdD+UI/4n2Mltt29Ihgt0\n"
        "sjjgLgMcQ1KL+w0dLoG6LjIAk7OcyALh07h7jb4K+1bpPd3CrWZNyh0CAwEAAQ==\n"
        "-----END PUBLIC KEY-----\n");
    const QString question = ServicePublicKey::MissingMessage(data, QCoreApplication::applicationDirPath())
        + ServicePublicKey::OfferText();
    struct Case
    {
        const char* name;
        bool yes;
        QString chosen;
        bool installed;
        const char* why = "";
    };
    const char* notAKey = "a public.key holds one public key in PEM form";
    const Case cases[] = {
        {"no to the offer", false, {}, false},
        {"the dialog cancelled", true, {}, false},
        {"a text file", true, path("notes.txt"), false, notAKey},
        {"a file far too large for a key", true, path("huge.key"), false, notAKey},
        {"the private key", true, keys->filePath("private.key"), false, notAKey},
        {"a missing file", true, path("gone.key"), false, "cannot be read"},
        {"a key of another type", true, path("ec.key"), false, "holds a public key of the type EC, which cannot seal"},
        {"an RSA key too small", true, path("rsa512.key"), false, "holds an RSA public key of only 512 bits"},
        {"the public key", true, keys->filePath("public.key"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.said.clear();
        prompter.yesNoAnswers = {c.yes};
        prompter.fileAnswers = {c.chosen};
        EXPECT_EQ(ServicePublicKey::Available(data), c.installed);
        ASSERT_GE(prompter.said.size(), 1);
        EXPECT_EQ(prompter.said.first(), "yesno||" + question);
        EXPECT_EQ(prompter.said.size() > 1 && prompter.said[1].startsWith("open|"), c.yes);
        if (!c.chosen.isEmpty() && !c.installed) {
            ASSERT_EQ(prompter.said.size(), 3);
            EXPECT_TRUE(prompter.said[2].startsWith("info||The file '" + QDir::toNativeSeparators(c.chosen) + "' "))
                << prompter.said[2].toStdString();
            EXPECT_TRUE(prompter.said[2].endsWith(" Nothing was copied.")) << prompter.said[2].toStdString();
            EXPECT_TRUE(prompter.said[2].contains(QLatin1String(c.why))) << prompter.said[2].toStdString();
        }
        if (!c.installed) {
            EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing written";
        }
    }
    const QString installed = data + "/public.key";
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList {"public.key"});
    EXPECT_EQ(readTestFile(installed), readTestFile(keys->filePath("public.key")));
    EXPECT_EQ(QFileInfo(installed).permissions() & 0x0077, 0);
    EXPECT_EQ(ServicePublicKey::Find(data), installed);
    EXPECT_TRUE(status.texts.last().contains(QDir::toNativeSeparators(installed)));

    // Found now: not a word; and a transmittal key is sealed with it.
    prompter.said.clear();
    EXPECT_TRUE(ServicePublicKey::Available(data));
    QString key, sealed;
    EXPECT_TRUE(MakeTransmittalKey(key, sealed, data));
    EXPECT_TRUE(prompter.said.isEmpty()) << prompter.said.join('\n').toStdString();

    // The variable names the only file looked at: no offer to copy one elsewhere.
    QFile::remove(installed);
    qputenv("TARNWICK_SERVICE_PUBLIC_KEY", path("named.key").toUtf8());
    EXPECT_FALSE(ServicePublicKey::Available(data));
    EXPECT_EQ(prompter.said,
        QStringList {"info||" + ServicePublicKey::MissingMessage(data, QCoreApplication::applicationDirPath())});
    qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
}

TEST_F(Transmittal, WrongPassPhraseOrWrongKeyIsADecryptError)
{
    QString key, sealed, out;
    ASSERT_TRUE(MakeTransmittalKey(key, sealed, keys->path()));
    EXPECT_FALSE(UnsealTransmittalKey(sealed, keys->filePath("private.key"), QStringLiteral("guess"), out));
    EXPECT_FALSE(UnsealTransmittalKey(sealed, dir.filePath("private.key"), kPassPhrase, out));
    EXPECT_TRUE(out.isEmpty());

    writeTestFile(path("order.xml"), "plain");
    QString filePath = path("order.xml");
    ASSERT_TRUE(EncryptTransmittalFile(filePath, sealed, keys->path()));
    const QByteArray encrypted = readTestFile(filePath);
    EXPECT_FALSE(DecryptTransmittalFile(filePath, key));
    EXPECT_EQ(readTestFile(filePath), encrypted);
    EXPECT_EQ(leftovers(), QStringList {"order.xml"});

    ASSERT_EQ(prompter.said.size(), 3);
    for (const QString& s : prompter.said) {
        EXPECT_TRUE(s.startsWith("error|Decrypt Error|"));
        EXPECT_FALSE(s.contains(kPassPhrase));
        EXPECT_FALSE(s.contains(key));
    }
}

class FieldCiphers : public testing::Test
{
protected:
    void SetUp() override { FieldCipherKey::open(QStringLiteral("encryption password"), salt); }
    void TearDown() override { FieldCipherKey::close(); }
    const QByteArray salt = QByteArray(16, 'S');
};

TEST_F(FieldCiphers, EqualTextsGiveEqualCipherTextsAndDecryptBack)
{
    const QString tin = QStringLiteral("123456789");
    const QString a = EncryptField(tin);
    EXPECT_EQ(EncryptField(tin), a);
    EXPECT_NE(EncryptField(QStringLiteral("123456788")), a);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/=]+$").match(a).hasMatch());
    EXPECT_EQ(DecryptField(a), tin);
    EXPECT_EQ(
        DecryptField(EncryptField(QStringLiteral("Jos\u00e9 M\u00fcller"))), QStringLiteral("Jos\u00e9 M\u00fcller"));
    EXPECT_EQ(EncryptField(QString()), QString());
    EXPECT_EQ(DecryptField(QString()), QString());

    // Another database (salt) or another password gives other cipher texts.
    FieldCipherKey::open(QStringLiteral("encryption password"), QByteArray(16, 'T'));
    EXPECT_NE(EncryptField(tin), a);
    EXPECT_THROW(DecryptField(a), CipherError);
}

TEST_F(FieldCiphers, ForeignOrAlteredTextThrows)
{
    QByteArray sealed = QByteArray::fromBase64(EncryptField(QStringLiteral("Name")).toLatin1());
    sealed[sealed.size() - 1] = static_cast<char>(sealed[sealed.size() - 1] ^ 1);
    for (const QString& bad :
        {QString::fromLatin1(sealed.toBase64()), QStringLiteral("plain name"), QStringLiteral("QUJD")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(DecryptField(bad), CipherError);
    }
    FieldCipherKey::close();
    EXPECT_THROW(EncryptField(QStringLiteral("x")), CipherError);
}

TEST(CipherWithKey, RoundTripAndWrongKey)
{
    const QString key = QStringLiteral("processing-key-0001");
    const QString sealed = EncryptWithKey(QStringLiteral("login secret"), key);
    EXPECT_EQ(DecryptWithKey(sealed, key), QStringLiteral("login secret"));
    EXPECT_THROW(DecryptWithKey(sealed, QStringLiteral("other key")), CipherError);
    EXPECT_FALSE(EncryptWithKey(QString(), key).isEmpty());
    EXPECT_EQ(DecryptWithKey(QString(), key), QString());
}

TEST(CipherHashes, TextHashAndRandomKeys)
{
    EXPECT_EQ(HashText(QStringLiteral("abc")), QStringLiteral("ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="));
    EXPECT_EQ(HashText(QString()), QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="));
    const QString k1 = MakeRandomKey(), k2 = MakeRandomKey();
    EXPECT_EQ(k1.size(), 24);
    EXPECT_NE(k1, k2);
}

TEST(PasswordVerifiers, MatchOnlyTheirOwnPassword)
{
    TestStatus status;
    const QString verifier = PasswordVerifier::make(QStringLiteral("s3cret"));
    // Working a password takes a moment: the window is busy for it, and usable again after.
    EXPECT_EQ(status.busySpells, 1);
    EXPECT_EQ(status.disabled, 0);
    EXPECT_TRUE(verifier.startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    EXPECT_FALSE(verifier.contains(QStringLiteral("s3cret")));
    EXPECT_NE(PasswordVerifier::make(QStringLiteral("s3cret")), verifier); // salted
    EXPECT_TRUE(PasswordVerifier::check(QStringLiteral("s3cret"), verifier));
    EXPECT_EQ(status.busySpells, 3);
    EXPECT_FALSE(PasswordVerifier::check(QStringLiteral("S3cret"), verifier));
    // A bare hash, an empty text or a mangled verifier never lets anyone in.
    for (const QString& stored : {HashText(QStringLiteral("s3cret")), QString(), verifier.chopped(4),
             QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"), QStringLiteral("pbkdf2-sha256$99999999999$AAAA$AAAA")})
        EXPECT_FALSE(PasswordVerifier::check(QStringLiteral("s3cret"), stored)) << stored.toStdString();
}

} // namespace

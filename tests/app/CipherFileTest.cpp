#include "app/CipherFile.h"

#include "app/Cipher.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("correct horse 7");

QByteArray sample(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 131 + 7) & 0xff);
    return data;
}

class FileCipher : public testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Every file left in the folder, to show nothing half-written or ".copy" stayed behind.
    QStringList leftovers() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    TestPrompter prompter;
    TestStatus status;
};

struct RoundTrip
{
    qint64 size;
    bool package;
};

class FileCipherRoundTrip : public FileCipher, public testing::WithParamInterface<RoundTrip>
{
};

TEST_P(FileCipherRoundTrip, DecryptGivesBackTheBytes)
{
    const QByteArray plain = sample(GetParam().size);
    writeTestFile(path("plain.db"), plain);
    const bool encrypted = GetParam().package ? EncryptPackageFile(path("plain.db"), path("plain.db.enc"), kPassword)
                                              : EncryptFile(path("plain.db"), path("plain.db.enc"), kPassword);
    ASSERT_TRUE(encrypted);

    const QByteArray sealed = readTestFile(path("plain.db.enc"));
    EXPECT_EQ(sealed.size(), plain.size() + CipherFile::kHeaderSize + CipherFile::kTagSize);
    EXPECT_EQ(sealed.left(6), QByteArray("TWKE\x01", 5) + (GetParam().package ? 'P' : 'F'));
    if (plain.size() > 64) {
        EXPECT_FALSE(sealed.contains(plain.mid(0, 64)));
    }

    ASSERT_TRUE(DecryptFile(path("plain.db.enc"), path("restored.db"), kPassword));
    EXPECT_EQ(readTestFile(path("restored.db")), plain);
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_EQ(status.texts.first(), "Encrypting " + path("plain.db") + " to " + path("plain.db.enc") + "...");
    EXPECT_EQ(status.texts.last(), "Descrypting " + path("plain.db.enc") + " to " + path("restored.db") + "...");
}

// Empty, small, and over one streaming block so the blocks join up.
INSTANTIATE_TEST_SUITE_P(Sizes, FileCipherRoundTrip,
    testing::Values(RoundTrip {0, false}, RoundTrip {CipherFile::kBlockSize + 17, false}, RoundTrip {100, true}));

TEST_F(FileCipher, EmptyPathsDoNothingAndSayNothing)
{
    writeTestFile(path("a"), "x");
    EXPECT_FALSE(EncryptFile(QString(), path("b"), kPassword));
    EXPECT_FALSE(EncryptFile(path("a"), QString(), kPassword));
    EXPECT_FALSE(DecryptFile(QString(), path("b"), kPassword));
    EXPECT_FALSE(EncryptPackageFile(path("a"), QString(), kPassword));
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_TRUE(status.texts.isEmpty());
    EXPECT_EQ(leftovers(), QStringList {"a"});
}

// A wrong password, a cut-short file and altered bytes all end on the "Decrypt Error" path, leave
// no target and keep an existing target as it was.
TEST_F(FileCipher, BadInputFailsWithoutTouchingTheTarget)
{
    writeTestFile(path("plain"), sample(5000));
    ASSERT_TRUE(EncryptFile(path("plain"), path("good.enc"), kPassword));
    const QByteArray good = readTestFile(path("good.enc"));

    struct Case
    {
        const char* name;
        QByteArray content;
        QString password;
    };
    QByteArray bodyFlip = good;
    bodyFlip[CipherFile::kHeaderSize + 100] = static_cast<char>(bodyFlip[CipherFile::kHeaderSize + 100] ^ 1);
    QByteArray saltFlip = good;
    saltFlip[14] = static_cast<char>(saltFlip[14] ^ 0x40);
    const Case cases[] = {
        {"wrong password", good, QStringLiteral("wrong horse 7")},
        {"truncated", good.left(good.size() - 1), kPassword},
        {"header only", good.left(CipherFile::kHeaderSize), kPassword},
        {"tampered body", bodyFlip, kPassword},
        {"tampered salt", saltFlip, kPassword},
        {"not ours", QByteArray("just some text, not a cipher file at all, honest"), kPassword},
    };
    writeTestFile(path("existing"), "keep me");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.said.clear();
        writeTestFile(path("bad.enc"), c.content);
        EXPECT_FALSE(DecryptFile(path("bad.enc"), path("out"), c.password));
        EXPECT_FALSE(DecryptFile(path("bad.enc"), path("existing"), c.password));
        ASSERT_EQ(prompter.said.size(), 2);
        EXPECT_TRUE(prompter.said[0].startsWith("error|Decrypt Error|"));
        EXPECT_FALSE(prompter.said[0].at(prompter.said[0].indexOf("Error|") + 6).isDigit()) << "no error number";
        EXPECT_TRUE(prompter.said[0].endsWith(" Check your password and try again."));
        EXPECT_FALSE(prompter.said[0].contains(c.password));
        EXPECT_FALSE(QFile::exists(path("out")));
        EXPECT_EQ(readTestFile(path("existing")), "keep me");
    }
    EXPECT_EQ(leftovers(), (QStringList {"bad.enc", "existing", "good.enc", "plain"}));
}

TEST_F(FileCipher, UnreadableSourceAndUnwritableTargetAreEncryptErrors)
{
    EXPECT_FALSE(EncryptFile(path("missing"), path("out.enc"), kPassword));
    writeTestFile(path("plain"), "data");
    EXPECT_FALSE(EncryptFile(path("plain"), path("no/such/folder/out.enc"), kPassword));
    // The box says what went wrong and nothing else: no number of the cipher's own before it.
    EXPECT_EQ(prompter.said,
        (QStringList {"error|Encrypt Error|Cannot read " + path("missing") + ".",
            "error|Encrypt Error|Unable to write the file " + path("no/such/folder/out.enc")
                + ": No such file or directory."}));
    EXPECT_EQ(leftovers(), QStringList {"plain"});
}

TEST_F(FileCipher, FileHashIsSha256InBase64)
{
    writeTestFile(path("abc"), "abc");
    EXPECT_EQ(GetFileHash(path("abc")), QStringLiteral("ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="));
    EXPECT_EQ(GetFileHash(path("abc")), HashText(QStringLiteral("abc")));
    EXPECT_EQ(status.texts.last(), "Generating file " + path("abc") + " hash...");
    EXPECT_EQ(GetFileHash(path("missing")), QString());
    EXPECT_TRUE(prompter.said.isEmpty());
}

struct TransferCase
{
    qint64 size;
    QList<int> lineLengths;
};

class Base64Transfer : public FileCipher, public testing::WithParamInterface<TransferCase>
{
};

TEST_P(Base64Transfer, LinesOf57BytesAndBack)
{
    const QByteArray plain = sample(GetParam().size);
    writeTestFile(path("doc"), plain);
    ASSERT_TRUE(FileToBase64(path("doc")));
    const QByteArray text = readTestFile(path("doc"));
    QList<int> lengths;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.endsWith('\r'));
            lengths << static_cast<int>(line.size() - 1);
        }
    EXPECT_EQ(lengths, GetParam().lineLengths);
    EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));

    ASSERT_TRUE(Base64ToFile(path("doc")));
    EXPECT_EQ(readTestFile(path("doc")), plain);
    EXPECT_EQ(leftovers(), QStringList {"doc"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, Base64Transfer,
    testing::Values(TransferCase {0, {}}, TransferCase {58, {76, 4}}, TransferCase {57 * 3, {76, 76, 76}},
        // more lines than one write holds
        TransferCase {57 * 1024 + 1, QList<int>(1024, 76) << 4}));

TEST_F(FileCipher, Base64ConversionOfAMissingFileSaysSo)
{
    EXPECT_FALSE(FileToBase64(path("missing")));
    EXPECT_FALSE(Base64ToFile(path("missing")));
    ASSERT_EQ(prompter.said.size(), 2);
    EXPECT_TRUE(prompter.said[0].startsWith("error||Cannot read " + path("missing")));
    EXPECT_TRUE(prompter.said[0].endsWith(", unable to convert to base64!"));
    EXPECT_TRUE(leftovers().isEmpty());
}

} // namespace

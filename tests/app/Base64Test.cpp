#include "app/cBase64Class.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

QByteArray sample(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 37 + 11) & 0xff);
    return data;
}

// coreutils' MIME-style output with its LF line ends turned into CR LF and no final break.
QByteArray coreutilsBase64(const QByteArray& data)
{
    QProcess p;
    p.start(QStringLiteral("base64"), {QStringLiteral("-w"), QStringLiteral("76")});
    p.write(data);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(10000));
    QByteArray out = p.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return out.replace("\n", "\r\n");
}

// Qt's single-line Base64 broken into 76-character lines.
QByteArray qtBase64Lines(const QByteArray& data)
{
    const QByteArray flat = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < flat.size(); i += 76) {
        if (i)
            out += "\r\n";
        out += flat.mid(i, 76);
    }
    return out;
}

class Base64Sizes : public testing::TestWithParam<int>
{
};

TEST_P(Base64Sizes, EncodesLikeCoreutilsAndQtAndDecodesBack)
{
    const QByteArray data = sample(GetParam());
    const cBase64Class codec;
    const QByteArray encoded = codec.EncodeByteArray(data);
    EXPECT_EQ(encoded, coreutilsBase64(data));
    EXPECT_EQ(encoded, qtBase64Lines(data));
    EXPECT_FALSE(encoded.endsWith("\r\n"));
    EXPECT_EQ(codec.DecodeToByteArray(encoded), data);
}

INSTANTIATE_TEST_SUITE_P(LineBoundaries, Base64Sizes, testing::Values(0, 1, 2, 3, 56, 57, 58, 114, 115, 1000));

TEST(Base64, LineLayoutAtTheBoundaries)
{
    const cBase64Class codec;
    const QByteArray one = codec.EncodeByteArray(sample(57));
    EXPECT_EQ(one.size(), 76);
    EXPECT_FALSE(one.contains('\r'));

    const QByteArray two = codec.EncodeByteArray(sample(58));
    ASSERT_EQ(two.size(), 76 + 2 + 4);
    EXPECT_EQ(two.mid(76, 2), "\r\n");
    EXPECT_TRUE(two.endsWith("=="));

    const QByteArray full = codec.EncodeByteArray(sample(114));
    EXPECT_EQ(full.size(), 76 + 2 + 76);
    EXPECT_EQ(full.count("\r\n"), 1);
}

struct Lenient
{
    const char* text;
    QByteArray expected;
};

class Base64Lenient : public testing::TestWithParam<Lenient>
{
};

TEST_P(Base64Lenient, DecodesWithoutStopping)
{
    EXPECT_EQ(cBase64Class().DecodeToByteArray(QByteArray(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Base64Lenient,
    testing::Values(Lenient {"TWFu", "Man"},
        // "=" anywhere is dropped, as is every CR LF pair
        Lenient {"TW=Fu", "Man"}, Lenient {"TW\r\nFu", "Man"}, Lenient {"TWE=", "Ma"}, Lenient {"TQ==", "M"},
        // a character outside the alphabet counts as 0 (a space, a lone LF or CR)
        Lenient {"TW u", QByteArray::fromHex("4d602e")}, Lenient {"TW\nu", QByteArray::fromHex("4d602e")},
        Lenient {"TW\ru", QByteArray::fromHex("4d602e")},
        // a last lone character is ignored
        Lenient {"TWFuT", "Man"}, Lenient {"", ""}));

TEST(Base64, StringsGoThroughSingleByteCharacters)
{
    const cBase64Class codec;
    EXPECT_EQ(codec.EncodeString(QStringLiteral("Caf\u00e9")), QStringLiteral("Q2Fm6Q=="));
    EXPECT_EQ(codec.DecodeToString(QStringLiteral("Q2Fm6Q==")), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(codec.DecodeToByteArray(QStringLiteral("TW\r\nFu")), QByteArray("Man"));
}

} // namespace

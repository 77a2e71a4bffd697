/*
 * Checks the barcode data made from a zip and an address, and the PNG pictures drawn from it.
 * ZintPicture builds a reference PNG from zint's bitmap with zlib, and RenderPostnet must return
 * the same bytes or, like it, nothing. The first two tests pin chosen cases by hand, while the
 * last runs 258 inputs through both ways of drawing. It then repeats them on a second thread and
 * compares the two lists.
 */
#include "data/cRecipientBarcode.h"

#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <zint.h>
#include <zlib.h>

namespace {

// The picture as zint draws it: its RGB bitmap packed into one-bit rows and compressed by a stream
// of its own, with the same deflate settings, into a PNG. The program lays the bars itself and
// reuses one stream; its pictures must stay byte for byte these.
std::optional<QByteArray> ZintPicture(const QByteArray& data)
{
    // The deleter is zint's own, so the symbol is also released on the early return for data zint
    // refuses.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BARCODE_POSTNET;
    symbol->scale = 1.0f;
    if (ZBarcode_Encode_and_Buffer(
            symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0)
        >= ZINT_ERROR)
        return std::nullopt;
    const int width = symbol->bitmap_width;
    const int height = symbol->bitmap_height;
    const int stride = (width + 7) / 8;
    // Every bit starts as 1, which is white, so only dark pixels need writing and the unused bits
    // at the end of a row stay 1. Those padding bits are compressed too, so they count in the byte
    // comparison. Each row has one byte in front for the PNG filter type.
    QByteArray lines((stride + 1) * height, '\xff');
    for (int y = 0; y < height; ++y) {
        char* line = lines.data() + y * (stride + 1);
        line[0] = 0;
        // The red byte alone decides, as the bars are black on white. With a width of 10 the
        // stride is 2, and pixel 9 lands in line[2] with mask 0x40, because line[0] is the filter
        // byte.
        for (int x = 0; x < width; ++x)
            if (symbol->bitmap[(size_t(y) * width + x) * 3] < 128)
                line[1 + x / 8] = char(uchar(line[1 + x / 8]) & ~(0x80 >> (x % 8)));
    }
    z_stream z {};
    // The window is 512 bytes and the memory level the lowest. Other settings would still give a
    // readable PNG, but the compressed bytes could differ and the comparison would fail.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 9, 1, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can end
    // the stream. The spare bytes are cut off afterwards by total_out.
    QByteArray idat(qsizetype(deflateBound(&z, uLong(lines.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(lines.data());
    z.avail_in = uInt(lines.size());
    z.next_out = reinterpret_cast<Bytef*>(idat.data());
    z.avail_out = uInt(idat.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    idat.truncate(qsizetype(z.total_out));
    deflateEnd(&z);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // A PNG chunk is length, type, body and CRC. The length counts the body alone, while the CRC
    // covers type and body, which is why the two are joined first. An empty body, as in IEND,
    // still gets a CRC of its type.
    auto chunk = [&png](const char* type, const QByteArray& body) {
        const QByteArray typed = QByteArray(type, 4) + body;
        char length[4];
        qToBigEndian<quint32>(quint32(body.size()), length);
        png.append(length, 4);
        png += typed;
        char crc[4];
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), crc);
        png.append(crc, 4);
    };
    // Width and height take the first eight bytes, big-endian. The bytes left at zero mean
    // greyscale, deflate, the standard filter method and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 1; // one-bit greyscale
    chunk("IHDR", header);
    chunk("IDAT", idat);
    chunk("IEND", QByteArray());
    return png;
}

TEST(Barcode, DataOfTheZipAndTheDeliveryPoint)
{
    const struct
    {
        const char* zip;
        const char* address;
        const char* data;
    } cases[] = {
        {"12345", "1 Main St", "12345"},
        {"123456789", "1234 Elm St", "12345678934"},
        {"123456789", "P O Box 7", "12345678907"},
        {"123456789", "Apt 5, 1200 Elm", "12345678905"},
        {"123456789", "Main St", "123456789"},
        {"", "1 Main St", "99999999999"},
        {"123456", "1 Main St", "99999999999"},
        {"1234A", "", "99999999999"},
    };
    // Nine digits gain the last two of the first number in the address: 1234 gives 34, a lone 7
    // gives 07, and "Apt 5, 1200 Elm" gives 05. Five digits stay as they are, and a zip of another
    // length or with a letter becomes eleven nines.
    for (const auto& c : cases)
        EXPECT_EQ(cRecipientBarcode::BarcodeData(QString::fromLatin1(c.zip), QString::fromLatin1(c.address)),
            QString::fromLatin1(c.data))
            << c.zip << " / " << c.address;
}

TEST(Barcode, PostnetPictureIsAPngOfTheBars)
{
    const std::optional<QByteArray> five = cRecipientBarcode::RenderPostnet(QStringLiteral("12345"));
    const std::optional<QByteArray> eleven = cRecipientBarcode::RenderPostnet(QStringLiteral("12345678934"));
    ASSERT_TRUE(five && eleven);
    QImage a, b;
    ASSERT_TRUE(a.loadFromData(*five, "PNG"));
    ASSERT_TRUE(b.loadFromData(*eleven, "PNG"));
    EXPECT_GT(b.width(), a.width()); // more digits, more bars
    bool dark = false, light = false;
    // The bottom row is sampled because short and tall bars both stand on it, so it crosses each
    // of them.
    for (int x = 0; x < a.width(); ++x) {
        const QColor c = a.pixelColor(x, a.height() - 1);
        (c == QColor(Qt::black) ? dark : light) = true;
    }
    EXPECT_TRUE(dark && light); // bars and gaps along the foot of the picture
    const std::optional<cRecipientBarcode> made = cRecipientBarcode::CreateRecipientBarcode(QStringLiteral("ACME"),
        QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 3, QStringLiteral("12345"), QString(),
        QStringLiteral("TESTER"), QStringLiteral("2013-01-15 10:30:00"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Image, five);
    EXPECT_EQ(made->Seq, 3);
    EXPECT_FALSE(cRecipientBarcode::RenderPostnet(QStringLiteral("12AB5")));
}

TEST(Barcode, PostnetPicturesAreTheBytesZintMakes)
{
    // Every digit in every place of 5-, 9- and 11-digit data (so every check digit too), the odd
    // lengths still drawn, and data that cannot be drawn at all.
    QList<QByteArray> inputs;
    for (const QByteArray& base : {QByteArray("27182"), QByteArray("271828182"), QByteArray("27182818284")})
        for (int place = 0; place < base.size(); ++place)
            for (char digit = '0'; digit <= '9'; ++digit) {
                // A fresh copy keeps the other places at their base digits. Putting 0 to 9 in the
                // first place of 27182 gives digit sums 18 to 27, so the check digit takes all ten
                // values.
                QByteArray data = base;
                data[place] = digit;
                inputs << data;
            }
    inputs << "7"
           << "99999999999" << QByteArray(38, '8') << QByteArray(39, '8') << ""
           << "12AB5"
           << "1234 "
           << "-1234";
    QList<std::optional<QByteArray>> drawn;
    for (const QByteArray& data : inputs) {
        QString error;
        drawn << cRecipientBarcode::RenderPostnet(QString::fromLatin1(data), &error);
        const std::optional<QByteArray> expected = ZintPicture(data);
        // Two empty optionals are equal as well, so this also demands that both sides refuse the
        // same inputs. ZintPicture decides which lengths are drawn, not a list kept here.
        ASSERT_EQ(drawn.last(), expected) << data.constData();
        EXPECT_EQ(error.isEmpty(), bool(expected)) << data.constData() << ": " << error.toStdString();
    }
    // Digits that are not ASCII are no digits to the bars either.
    EXPECT_FALSE(cRecipientBarcode::RenderPostnet(QStringLiteral("1234\u0665")));

    // Another thread draws the same pictures.
    QList<std::optional<QByteArray>> elsewhere;
    // Only the new thread writes to the list, and join() comes before it is read, so no lock is
    // needed.
    std::thread([&] {
        for (const QByteArray& data : inputs)
            elsewhere << cRecipientBarcode::RenderPostnet(QString::fromLatin1(data));
    }).join();
    EXPECT_EQ(elsewhere, drawn);
}

} // namespace

#include "data/cRecipientBarcode.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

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
    for (int x = 0; x < a.width(); ++x) {
        const QColor c = a.pixelColor(x, a.height() - 1);
        (c == QColor(Qt::black) ? dark : light) = true;
    }
    EXPECT_TRUE(dark && light); // bars and gaps along the foot of the picture
    const std::optional<cRecipientBarcode> made = cRecipientBarcode::CreateRecipientBarcode(
        QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 3,
        QStringLiteral("12345"), QString(), QStringLiteral("TESTER"), QStringLiteral("2013-01-15 10:30:00"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Image, five);
    EXPECT_EQ(made->Seq, 3);
    EXPECT_FALSE(cRecipientBarcode::RenderPostnet(QStringLiteral("12AB5")));
}

} // namespace

/*
 * Checks the text helpers against small tables of inputs and results. The amount and date
 * formatters also write their result back into the argument, so the tests look at both the return
 * value and the variable, which must stay as it was for blank or unreadable input. The delivery
 * point and tag readers return an empty string when nothing matches.
 */
#include "app/TextHelpers.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* input;
    const char* result;
};

TEST(TextHelpers, NormalizeAmountReadsDigitsAsCents)
{
    // Separators are dropped and the last two digits become cents, so "12.5" is read as 125 and
    // gives 1.25, not 12.50. A leading minus is kept.
    for (const Case& c : {Case {"1,234.56", "1234.56"}, Case {"0.00", "0.00"}, Case {"100", "1.00"},
             Case {"12.5", "1.25"}, Case {"12", ".12"}, Case {"-5.00", "-5.00"}, Case {"1;2'3.4,5", "123.45"},
             // Too short for the digit rule: padded, never an error.
             Case {"5", ".05"}, Case {".", ".00"}, Case {",", ".00"}}) {
        QString arg = QString::fromLatin1(c.input);
        EXPECT_EQ(NormalizeAmount(arg), QString::fromLatin1(c.result)) << c.input;
        EXPECT_EQ(arg, QString::fromLatin1(c.result)) << "argument receives the result: " << c.input;
    }
    QString blank = QStringLiteral("   ");
    EXPECT_EQ(NormalizeAmount(blank), QString());
    EXPECT_EQ(blank, QStringLiteral("   "));
}

TEST(TextHelpers, DatesToDocumentForm)
{
    struct DateCase
    {
        const char* input;
        const char* date;
        const char* dateTime;
    };
    // A missing time becomes midnight, and slashed input is read month first, then padded:
    // 3/4/2012 gives 03/04/2012.
    for (const DateCase& c : {DateCase {"2012-03-04 13:05:09", "03/04/2012", "03/04/2012 13:05:09"},
             DateCase {"2012-03-04 00:00:00", "03/04/2012", "03/04/2012 00:00:00"},
             DateCase {"2012-12-31", "12/31/2012", "12/31/2012 00:00:00"},
             DateCase {"3/4/2012", "03/04/2012", "03/04/2012 00:00:00"}}) {
        QString a = QString::fromLatin1(c.input);
        // Copied before the first call, because FormatDateMDY overwrites a and would lose the
        // time.
        QString b = a;
        EXPECT_EQ(FormatDateMDY(a), QString::fromLatin1(c.date)) << c.input;
        EXPECT_EQ(a, QString::fromLatin1(c.date));
        EXPECT_EQ(FormatDateTimeMDY(b), QString::fromLatin1(c.dateTime)) << c.input;
    }
    QString blank = QStringLiteral(" ");
    bool ok = false;
    EXPECT_EQ(FormatDateMDY(blank, &ok), QString());
    // Blank and junk both return an empty string; only ok tells them apart.
    EXPECT_TRUE(ok);
    EXPECT_EQ(blank, QStringLiteral(" "));
    QString junk = QStringLiteral("not a date");
    EXPECT_EQ(FormatDateTimeMDY(junk, &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(junk, QStringLiteral("not a date"));
}

TEST(TextHelpers, DeliveryPointIsTheFirstNumbersLastTwoDigits)
{
    // Digits parted only by spaces run together, so "1 2 3 4 Elm" reads as 1234 and gives 34. The
    // comma in "Apt 5, 1200 Elm" ends the number at 5, which is padded to 05.
    for (const Case& c : {Case {"123 Main St", "23"}, Case {"PO Box 7", "07"}, Case {"Apt 5, 1200 Elm", "05"},
             Case {"Main St", ""}, Case {"12B Oak", "12"}, Case {"A1", "01"}, Case {"1 2 3 4 Elm", "34"}}) {
        EXPECT_EQ(GetDeliveryPoint(QString::fromLatin1(c.input)), QString::fromLatin1(c.result)) << c.input;
    }
}

TEST(TextHelpers, TagReaders)
{
    EXPECT_EQ(GetTagValue(QStringLiteral("<R><AMT>5.00</AMT></R>"), QStringLiteral("AMT")), QStringLiteral("5.00"));
    // Without a closing tag there is no value, and the next check shows that case matters.
    EXPECT_EQ(GetTagValue(QStringLiteral("<R><AMT>5.00</R>"), QStringLiteral("AMT")), QString());
    EXPECT_EQ(GetTagValue(QStringLiteral("<R><amt>5</amt></R>"), QStringLiteral("AMT")), QString());

    const QString report
        = QStringLiteral("<ColTitle colID=\"1\" value=\"Name\"/><ColTitle colID=\"2\" value=\"Amount\"/>"
                         "<ColData colID=\"1\" value=\"Acme\"/><ColData colID=\"2\" value=\"12.00\"/>");
    EXPECT_EQ(GetTagAttribute(report, QStringLiteral("ColTitle"), QStringLiteral("value")), QStringLiteral("Name"));
    // The tag argument may include an attribute, which selects the second ColData instead of the
    // first.
    EXPECT_EQ(GetTagAttribute(report, QStringLiteral("ColData colID=\"2\""), QStringLiteral("value")),
        QStringLiteral("12.00"));
    EXPECT_EQ(GetTagAttribute(report, QStringLiteral("Missing"), QStringLiteral("value")), QString());
    EXPECT_EQ(GetTagAttribute(report, QStringLiteral("ColData"), QStringLiteral("nothing")), QString());
}

TEST(TextHelpers, FileBytesAndPictureSize)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QImage(40, 30, QImage::Format_RGB32).save(png);
    bool ok = false;
    const QByteArray bytes = ReadFileBytes(png, &ok);
    EXPECT_TRUE(ok);
    // These are the opening bytes of the PNG signature, so the content must arrive without text
    // decoding.
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    EXPECT_EQ(GetImageDimensions(png), QStringLiteral("40 x 30"));
    EXPECT_EQ(GetImageDimensions(QString()), QString());

    // ok is still true from the read above, so the call itself has to clear it.
    ReadFileBytes(dir.filePath(QStringLiteral("missing")), &ok);
    EXPECT_FALSE(ok);
}

} // namespace

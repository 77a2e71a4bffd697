#include "app/AnsiChar.h"
#include "validation/cValidator.h"

#include <gtest/gtest.h>

namespace {

QString Ansi(std::initializer_list<int> codes)
{
    QString s;
    for (int code : codes)
        s += AnsiChar::FromCode(code);
    return s;
}

} // namespace

TEST(TextCleaner, KeyboardCharactersAreJudgedByTheirWindows1252Code)
{
    EXPECT_EQ(AnsiChar::Code(QChar(0x2013)), 150); // en dash
    EXPECT_EQ(AnsiChar::FromCode(150), QChar(0x2013));
    EXPECT_EQ(AnsiChar::Code(QChar(0x4E2D)), -1);
    // Tab goes; line feed, carriage return, 14, 15 and 127 stay; the en dash and 255 (y with
    // diaeresis) are spelt in ASCII; a character without an ASCII spelling goes.
    const QString in = Ansi({'a', 9, 10, 13, 14, 15, 127, 150, 255, 22, 'b'}) + QChar(0x4E2D);
    EXPECT_EQ(TextCleaner::StripNonKeyboard(in), Ansi({'a', 10, 13, 14, 15, 127, '-', 'y', 'b'}));
    EXPECT_EQ(TextCleaner::StripNonKeyboard(u""), QString());
}

// Accented letters, ligatures, curly quotes and dashes keep their ASCII spelling through every
// cleaning; only what has none is removed.
TEST(TextCleaner, LettersAreSpeltInAsciiNotDropped)
{
    cValidator v;
    QString name = QString::fromUtf8("José Müller – Straße 5 “Œuvre” 中");
    EXPECT_EQ(TextCleaner::StripNonKeyboard(name), u"Jose Muller - Strasse 5 \"OEuvre\" ");
    EXPECT_EQ(v.CleanString(name), u"Jose Muller - Strasse 5 OEuvre ");
    QString db = QString::fromUtf8("O’Brien １２ 2½");
    EXPECT_EQ(v.StripCharsDB(db), u"OBrien 12 2") << "full-width forms are the characters they stand for; a fraction "
                                                     "is no digits and goes";
    QString amount = QString::fromUtf8("2500²");
    EXPECT_EQ(v.StripAlphaChars(amount), u"2500") << "a superscript never joins the number";
    QString tin = QString::fromUtf8("12–3456789");
    EXPECT_EQ(v.CleanKPTaxID(tin), u"12-3456789");
}

TEST(TextCleaner, StripNonAlphaCharsByFlags)
{
    cValidator v;
    struct Case
    {
        const char* in;
        StripFlags flags;
        const char* out;
    } cases[] = {
        {"A-b & c.d,e/f\"g'h", {}, "A-b & cdefgh"},
        {"01/02/2012", {.date = true}, "01/02/2012"},
        {"01/02/2012", {}, "01022012"},
        {"a b&c-1.5", {.allChars = true}, "abc15"},
        {"-12.50", {.allChars = true, .currency = true}, "12.50"},
        {"-12.50", {.allChars = true, .currency = true, .allowNegAmts = true}, "-12.50"},
        {"line1\r\nline2\nline3\r", {}, "line1line2line3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QString text = QString::fromUtf8(c.in);
        StripFlags flags = c.flags;
        EXPECT_EQ(v.StripNonAlphaChars(text, flags), QString::fromUtf8(c.out));
        EXPECT_EQ(text, QString::fromUtf8(c.out)); // written back
    }
}

TEST(TextCleaner, CurrencyImpliesAllCharsAndImportKeepsTheMinus)
{
    cValidator v;
    StripFlags flags {.currency = true};
    QString text = QStringLiteral("-1 2.5a");
    EXPECT_EQ(v.StripNonAlphaChars(text, flags), QStringLiteral("12.5a"));
    EXPECT_TRUE(flags.allChars);
    {
        cValidator::ImportScope import(v);
        EXPECT_TRUE(v.FromImport());
        text = QStringLiteral("-12.50");
        EXPECT_EQ(v.StripNonAlphaChars(text, StripFlags {.allChars = true, .currency = true}), u"-12.50");
    }
    EXPECT_FALSE(v.FromImport());
}

TEST(TextCleaner, ImportScopeIsClearedOnEveryPath)
{
    cValidator v;
    try {
        cValidator::ImportScope import(v);
        throw 1;
    } catch (int) { }
    EXPECT_FALSE(v.FromImport());
}

TEST(TextCleaner, AlphaDbAndTaxIdCleaning)
{
    cValidator v;
    QString s = QStringLiteral("ab-12");
    EXPECT_EQ(v.StripAlphaChars(s), u"-12");
    s = QStringLiteral("O'Brien <x>\r\n\"2\"");
    EXPECT_EQ(v.StripCharsDB(s), QStringLiteral("OBrien x\r\n2"));
    s = QStringLiteral("123 45 6789");
    EXPECT_EQ(v.CleanKPTaxID(s), u"123456789");
    EXPECT_EQ(s, u"123456789");
    s = QStringLiteral("12-3456789");
    EXPECT_EQ(v.CleanKPTaxID(s), u"12-3456789");
    s = QStringLiteral("(12).345&678x9");
    EXPECT_EQ(v.CleanKPTaxID(s), u"12345&6789");
}

TEST(TextCleaner, ReplaceCharTakesThePlaceOfRemovedCharacters)
{
    cValidator v;
    v.SetReplaceChar(QStringLiteral("_"));
    QString s = QStringLiteral("O'B\"x");
    EXPECT_EQ(v.StripCharsDB(s), u"O_B_x");
    s = QStringLiteral("a\r\nb\nc");
    EXPECT_EQ(v.CleanString(s), u"a_b_c"); // a CR LF pair is one line break
}

TEST(TextCleaner, NumbersAndKeystrokeFilters)
{
    cValidator v;
    EXPECT_EQ(TextCleaner::CleanCurrency(u"12"), u"12.00");
    EXPECT_EQ(TextCleaner::CleanCurrency(u"1,234"), u"1.00");
    EXPECT_EQ(TextCleaner::CleanNumber(u" 12.50 "), u"12.5");
    EXPECT_EQ(TextCleaner::CleanNumber(u"-3"), u"-3");
    EXPECT_TRUE(TextCleaner::ValidateNumber(u" -12.5 "));
    EXPECT_TRUE(TextCleaner::ValidateCurrency(u".5"));
    EXPECT_FALSE(TextCleaner::ValidateNumber(u"1.2.3"));
    EXPECT_FALSE(TextCleaner::ValidateNumber(u""));
    EXPECT_TRUE(TextCleaner::ValidateString(u"abc"));

    EXPECT_EQ(v.StripKeyPress('a'), 'a');
    EXPECT_EQ(v.StripKeyPress('.'), 0);
    EXPECT_EQ(v.StripKeyPress(150), '-');
    EXPECT_EQ(v.StripKeyPress(0xE9), 'e');
    EXPECT_EQ(v.StripKeyPressDB('\''), 0);
    EXPECT_EQ(v.StripKeyPressDB(13), 13);
    EXPECT_EQ(v.StripKeyPressALL('a', false), 'a');
    EXPECT_EQ(v.StripKeyPressALL('7', true), '7');
    EXPECT_EQ(v.StripKeyPressALL(' ', false), 0);
    EXPECT_EQ(v.StripKeyPressALL('#', false), 0);
    EXPECT_EQ(v.StripKeyPressALL('a', true), 0);
}

#include "app/AsciiSpelling.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* in;
    const char* out;
};

class AsciiSpellingCase : public testing::TestWithParam<Case>
{
};

TEST_P(AsciiSpellingCase, SpellsTheUsualAsciiForm)
{
    EXPECT_EQ(AsciiSpelling::Transliterate(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(Texts, AsciiSpellingCase,
    testing::Values(Case {"José Müller", "Jose Muller"}, Case {"Straße", "Strasse"},
        Case {"ÆSOP Øresund Œuvre", "AESOP Oresund OEuvre"}, Case {"Łódź", "Lodz"}, Case {"Ñandú Çà", "Nandu Ca"},
        Case {"\u201CSmith\u201D \u2018s\u2019", "\"Smith\" 's'"}, Case {"A\u2013B\u2014C", "A-B-C"},
        Case {"Co\u2026", "Co..."}, Case {"a\u00A0b", "a b"}, Case {"plain ASCII 123", "plain ASCII 123"},
        // Compatibility forms are the characters they stand for.
        Case {"１２ Ｍａｉｎ Ｓｔ", "12 Main St"}, Case {"０１９７０", "01970"},
        Case {"Ｆｉｒｍ Ｎｏ． ５", "Firm No. 5"}, Case {"Ａ-４００", "A-400"}, Case {"ﬁne", "fine"},
        Case {"\U0001D7CF\U0001D7D0", "12"},
        // A number form is no digit: it keeps no spelling, so
        // "2500²" never reads as 25002, nor "12½" as 121/2.
        Case {"Suite ½ Co", "Suite ½ Co"}, Case {"① x²₃", "① x²₃"}, Case {"\U0001D400\U0001D41B", "Ab"},
        Case {"Jose\u0301", "Jose"}, Case {"\u00B4", "'"}, Case {"\u3000", " "},
        // No usual spelling: kept for the caller's own rule.
        Case {"\u5317\u4EAC", "\u5317\u4EAC"}, Case {"\U0001F600", "\U0001F600"}));

TEST(AsciiSpelling, CharactersWithoutSpellingGiveNothing)
{
    EXPECT_TRUE(AsciiSpelling::Of(QChar(0x5317)).isEmpty());
    EXPECT_TRUE(AsciiSpelling::Of(QChar(0x00A4)).isEmpty()); // currency sign
    EXPECT_EQ(AsciiSpelling::Of(QChar(u'é')), "e");
    EXPECT_EQ(AsciiSpelling::Of(QChar(0xFF11)), "1"); // full-width digit one
    EXPECT_TRUE(AsciiSpelling::Of(QChar(0x2103)).isEmpty()) << "degree Celsius: the degree sign has no spelling";
}

TEST(AsciiSpelling, UnspeltNamesEachCharacterWithoutSpellingOnce)
{
    const QString spelt = AsciiSpelling::Transliterate(QString::fromUtf8("北京 Ｘ \U0001F600 北 é"));
    EXPECT_EQ(AsciiSpelling::Unspelt(spelt), QString::fromUtf8("北京\U0001F600"));
    EXPECT_TRUE(AsciiSpelling::Unspelt(u"plain").isEmpty());
}

TEST(AsciiSpelling, NumberFormsStandForNumbersWithoutBeingDigits)
{
    for (const char* form : {"²", "¹", "₃", "½", "⅟", "①", "⑴", "⒈"})
        EXPECT_TRUE(AsciiSpelling::IsNumberForm(QString::fromUtf8(form))) << form;
    for (const char* digit : {"1", "１", "\U0001D7CF", "Ⅻ", "é", "ﬁ", "a"})
        EXPECT_FALSE(AsciiSpelling::IsNumberForm(QString::fromUtf8(digit))) << digit;
}

// A box takes a character's spelling whole or not at all, so "ﬁ" is never cut to "f".
TEST(AsciiSpelling, SpeltWithinKeepsEachSpellingWhole)
{
    EXPECT_EQ(AsciiSpelling::SpeltWithin(QString::fromUtf8("abﬁ"), 3), "ab");
    EXPECT_EQ(AsciiSpelling::SpeltWithin(QString::fromUtf8("abﬁ"), 4), "abfi");
    EXPECT_EQ(AsciiSpelling::SpeltWithin(QString::fromUtf8("ﬁ\U0001D400x"), -1), "fiAx");
    // The rule sees one character's spelling at a time and may take part of it.
    const auto noF = [](QStringView spelt) { return spelt.toString().remove(u'f'); };
    EXPECT_EQ(AsciiSpelling::SpeltWithin(QString::fromUtf8("ﬁﬁﬁ"), 2, noF), "ii");
}

TEST(AsciiSpelling, FileTextWritesCompatibilityFormsAsTheirAscii)
{
    EXPECT_EQ(AsciiSpelling::FileText(QString::fromUtf8("Ａ-４００ ½ 北")), "A-400 ? ?");
    // An accent typed on its own is left out; an emoji takes the two places its halves hold.
    EXPECT_EQ(AsciiSpelling::FileText(QString::fromUtf8("Jose\u0301 \U0001F600")), "Jose ??");
}

// What FileText writes as "?" is named by its characters: never a blank it writes for another
// blank or a control character, never a "?" the text holds itself.
TEST(AsciiSpelling, FileUnspeltNamesWhatTheFileWritesAsQuestionMarks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Plain text? yes", ""},
        {"José Müller, Straße", ""},
        {"Ａ-４００\u00A0\u0085x", ""},
        {"王小明 王", "王小明"},
        {"账户-100?", "账户"},
        {"12½ \U0001F600\U0001F600", "½\U0001F600"},
    };
    for (const auto& [text, unspelt] : cases)
        EXPECT_EQ(AsciiSpelling::FileUnspelt(QString::fromUtf8(text)), QString::fromUtf8(unspelt)) << text;
}

} // namespace

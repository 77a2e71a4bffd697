/*
 * Checks how FormText turns typed amounts into text with two decimals, which inputs it refuses,
 * and what it counts as blank. The amounts run through one parameterised test over a table of
 * inputs and expected texts.
 */
#include "forms/FormText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char* in;
    const char* out; // nullptr: refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << '"' << c.in << '"';
}

class MoneyText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(MoneyText, FormatsAsTwoDecimalsRoundingHalvesAwayFromZero)
{
    const std::optional<QString> out = FormText::moneyText(QString::fromUtf8(GetParam().in));
    if (!GetParam().out)
        EXPECT_FALSE(out) << out.value_or(QString()).toStdString();
    else
        EXPECT_EQ(out, QString::fromUtf8(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyText,
    ::testing::Values(TextCase {"1,234.5", "1234.50"}, TextCase {"2.675", "2.68"}, TextCase {"1.005", "1.01"},
        TextCase {"-2.675", "-2.68"}, TextCase {"2.674999", "2.67"}, TextCase {"0", "0.00"},
        TextCase {"1,234", "1234.00"}, TextCase {".5", "0.50"}, TextCase {"9.995", "10.00"},
        TextCase {"99999999999999999999.999", "100000000000000000000.00"}, TextCase {" $1,000.10 ", "1000.10"},
        TextCase {"-$5", "-5.00"}, TextCase {"$-5", "-5.00"}, TextCase {"(12.5)", "-12.50"}, TextCase {"+7", "7.00"},
        TextCase {"007.10", "7.10"}, TextCase {"-0.001", "0.00"}, TextCase {"", nullptr}, TextCase {"   ", nullptr},
        TextCase {"abc", nullptr}, TextCase {"1.2.3", nullptr}, TextCase {"12a", nullptr}, TextCase {"--5", nullptr},
        TextCase {"1.5,0", nullptr}, TextCase {"٣", nullptr}));

TEST(BlankText, OnlySpacesAreBlanks)
{
    EXPECT_TRUE(FormText::isBlank(QString()));
    EXPECT_TRUE(FormText::isBlank(QStringLiteral("   ")));
    EXPECT_FALSE(FormText::isBlank(QStringLiteral("\t")));
    EXPECT_EQ(FormText::trimBlanks(QStringLiteral("  \tY  ")), u"\tY");
}

} // namespace

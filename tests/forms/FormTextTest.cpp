#include "forms/FormText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char* in;
    const char* out; // nullptr: refused
};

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

class NormalizeAmount : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(NormalizeAmount, PutsThePointBeforeTheLastTwoCharacters)
{
    QString value = QString::fromUtf8(GetParam().in);
    const std::optional<QString> out = FormText::normalizeAmount(value);
    if (!GetParam().out) {
        EXPECT_FALSE(out);
        return;
    }
    EXPECT_EQ(out, QString::fromUtf8(GetParam().out));
    if (!FormText::isBlank(value)) {
        EXPECT_EQ(value, *out) << "the value is rewritten";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizeAmount,
    ::testing::Values(TextCase {"1,234.50", "1234.50"}, TextCase {"-5.00", "-5.00"}, TextCase {"12", ".12"},
        TextCase {"1,234.5", "123.45"}, TextCase {"1'0;0.00", "100.00"}, TextCase {"", ""}, TextCase {"  ", ""},
        TextCase {"5", nullptr}, TextCase {".5", nullptr}));

TEST(NormalizeAmount, LeavesBlanksAsTheyWere)
{
    QString blanks = QStringLiteral("  ");
    EXPECT_EQ(FormText::normalizeAmount(blanks), QString());
    EXPECT_EQ(blanks, u"  ");
}

class DateText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(DateText, ReadsTheProgramsDateFormsAndWritesMonthDayYear)
{
    QString value = QString::fromUtf8(GetParam().in);
    const std::optional<QString> out = FormText::formatDateMDY(value);
    if (!GetParam().out) {
        EXPECT_FALSE(out);
        EXPECT_EQ(value, QString::fromUtf8(GetParam().in)) << "a refused date is left alone";
        return;
    }
    EXPECT_EQ(out, QString::fromUtf8(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(Cases, DateText,
    ::testing::Values(TextCase {"1/5/2012", "01/05/2012"}, TextCase {"01/05/2012", "01/05/2012"},
        TextCase {"2012-01-05", "01/05/2012"}, TextCase {"1-5-2012", "01/05/2012"}, TextCase {"1/5/12", "01/05/2012"},
        TextCase {"12/31/99", "12/31/1999"}, TextCase {" 2/29/2012 ", "02/29/2012"},
        TextCase {"2013-01-15 09:30:00", "01/15/2013"}, TextCase {"", ""}, TextCase {"2/30/2012", nullptr},
        TextCase {"13/1/2012", nullptr}, TextCase {"2012", nullptr}, TextCase {"Jan 5", nullptr}));

TEST(DateText, StampsKeepTheirTime)
{
    QString stamp = QStringLiteral("2013-01-15 09:30:00");
    EXPECT_EQ(FormText::formatDateTimeMDY(stamp), QStringLiteral("01/15/2013 09:30:00"));
    EXPECT_EQ(stamp, u"01/15/2013 09:30:00");
    EXPECT_EQ(FormText::formatDateTimeMDY(stamp), QStringLiteral("01/15/2013 09:30:00")) << "a second pass holds";
    QString evening = QStringLiteral("1/15/2013 9:05 PM");
    EXPECT_EQ(FormText::formatDateTimeMDY(evening), QStringLiteral("01/15/2013 21:05:00"));
    QString bad = QStringLiteral("2013-01-15 25:00:00");
    EXPECT_FALSE(FormText::formatDateTimeMDY(bad));
}

TEST(BlankText, OnlySpacesAreBlanks)
{
    EXPECT_TRUE(FormText::isBlank(QString()));
    EXPECT_TRUE(FormText::isBlank(QStringLiteral("   ")));
    EXPECT_FALSE(FormText::isBlank(QStringLiteral("\t")));
    EXPECT_EQ(FormText::trimBlanks(QStringLiteral("  \tY  ")), u"\tY");
}

} // namespace

#include "fire/FireValue.h"

#include "fire/FireReturnCodes.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* name;
    std::function<QByteArray()> write;
    QByteArray expected;
};

QByteArray orFail(const std::optional<QByteArray>& v)
{
    return v ? *v : QByteArray("<refused>");
}

class FireValueFormats : public testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(FireValueFormats, WritesExactWidth)
{
    const QByteArray got = GetParam().write();
    EXPECT_EQ(got.toStdString(), GetParam().expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Examples, FireValueFormats,
    testing::Values(Case {"string", [] { return FireValue::GetString("Main St.", 10); }, "MAIN ST.  "},
        Case {"string_cut", [] { return FireValue::GetString("Main St.", 4); }, "MAIN"},
        Case {"string_empty", [] { return FireValue::GetString("", 3); }, "   "},
        Case {"string_accents", [] { return FireValue::GetString(QStringLiteral("Jos\u00e9 Pe\u00f1a"), 10); },
            "JOSE PENA "},
        Case {"string_control", [] { return FireValue::GetString("A\r\nB\tC", 6); }, "A  B C"},
        Case {"string_foreign", [] { return FireValue::GetString(QStringLiteral("\u6771\u4eac x"), 5); }, "?? X "},
        Case {"string_spelt",
            [] {
                return FireValue::GetString(
                    QStringLiteral("Stra\u00dfe \u201cOld\u201d \u2013 O\u2019Neil \u00bd"), 30);
            },
            "STRASSE \"OLD\" - O'NEIL ?      "}, // a fraction is no digits: "12½" would be 121/2
        Case {"tin_separators", [] { return FireValue::GetString(FireValue::WithoutSeparators("12-345 6789"), 9); },
            "123456789"},
        Case {"number_cut", [] { return FireValue::GetNumber("1234567", 4); }, "4567"},
        Case {"number_points", [] { return FireValue::GetNumber("12.50", 6); }, "001250"},
        Case {"number_empty", [] { return FireValue::GetNumber("", 8); }, "00000000"},
        Case {"number_fullwidth", [] { return FireValue::GetNumber(QStringLiteral("\uff11\uff12.5"), 5); }, "00125"},
        Case {"string_lower_signs", [] { return FireValue::GetString("ab{~}z", 7); }, "AB{~}Z "},
        Case {"numberblank_blank", [] { return FireValue::GetNumberBlank("  ", 4); }, "    "},
        Case {"numberblank_zero", [] { return FireValue::GetNumberBlank("0", 4); }, "0000"},
        Case {"numberpadblank", [] { return FireValue::GetNumberPadBlank("12345", 9); }, "    12345"},
        Case {"money", [] { return orFail(FireValue::GetMoney("1234.5", 12)); }, "000000123450"},
        Case {"money_negative", [] { return orFail(FireValue::GetMoney("-12.34", 12)); }, "-00000001234"},
        Case {"money_empty", [] { return orFail(FireValue::GetMoney("", 12)); }, "000000000000"},
        Case {"money_zero", [] { return orFail(FireValue::GetMoney("0", 12)); }, "000000000000"},
        Case {"money_half_cent", [] { return orFail(FireValue::GetMoney("1.005", 12)); }, "000000000101"},
        Case {
            "money_negative_rounds_to_zero", [] { return orFail(FireValue::GetMoney("-0.004", 12)); }, "000000000000"},
        Case {"money_fills_width", [] { return orFail(FireValue::GetMoney("9999999999.99", 12)); }, "999999999999"},
        Case {"money_too_wide", [] { return orFail(FireValue::GetMoney("10000000000.00", 12)); }, "<refused>"},
        Case {"money_negative_too_wide", [] { return orFail(FireValue::GetMoney("-1000000000.00", 12)); }, "<refused>"},
        Case {"money_not_a_number", [] { return orFail(FireValue::GetMoney("12a", 12)); }, "<refused>"},
        Case {"total_18", [] { return orFail(FireValue::MoneyFromCents(7450, 18)); }, "000000000000007450"},
        Case {"date", [] { return FireValue::GetDate("12/31/2012", 8); }, "20121231"},
        Case {"date_short", [] { return FireValue::GetDate("3/5/2012", 8); }, "20120305"},
        Case {"date_blank", [] { return FireValue::GetDate(" ", 8); }, "        "},
        Case {"date_invalid", [] { return FireValue::GetDate("2/30/2012", 8); }, "        "},
        Case {"date_year", [] { return FireValue::GetDateYear("3/5/2012", 4); }, "2012"},
        Case {"date_bare_year", [] { return FireValue::GetDateYear("2008", 4); }, "2008"},
        Case {"date_month", [] { return FireValue::GetDateMonth("3/5/2012", 2); }, "03"},
        Case {"date_iso", [] { return FireValue::GetDate("2012-03-05", 8); }, "20120305"},
        Case {"date_month_name", [] { return FireValue::GetDate("Mar 5, 2012", 8); }, "20120305"},
        // A date is the whole text, as every date box reads it.
        Case {"date_long_year", [] { return FireValue::GetDate("01/02/20123", 8); }, "        "},
        Case {"date_trailing_word", [] { return FireValue::GetDate("03/04/2012 approx", 8); }, "        "},
        Case {"date_year_of_trailing_word", [] { return FireValue::GetDateYear("03/04/2012 approx", 4); }, "    "},
        Case {"date_year_two_digits", [] { return FireValue::GetDateYear("11", 4); }, "    "},
        Case {"percent", [] { return orFail(FireValue::GetPercent("5", 2)); }, "05"},
        Case {"percent_zero_fraction", [] { return orFail(FireValue::GetPercent("50.00", 2)); }, "50"},
        Case {"percent_fraction", [] { return orFail(FireValue::GetPercent("10.5", 2)); }, "<refused>"},
        Case {"percent_over_full", [] { return orFail(FireValue::GetPercent("150", 2)); }, "<refused>"},
        Case {"percent_negative", [] { return orFail(FireValue::GetPercent("-35", 2)); }, "<refused>"},
        Case {"percent_full_share", [] { return orFail(FireValue::GetPercent("100", 2)); }, "  "},
        Case {"percent_empty", [] { return orFail(FireValue::GetPercent("", 2)); }, "  "},
        Case {"blank", [] { return FireValue::GetBlank(5); }, "     "}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(FireValue, TranslationsMatchWholeValuesExactly)
{
    EXPECT_EQ(FireValue::GetTranslation("Y", "Y=1/N=Blank"), "1");
    EXPECT_EQ(FireValue::GetTranslation("N", "Y=1/N=Blank"), "");
    EXPECT_EQ(FireValue::GetTranslation("y", "Y=1/N=Blank"), "y");
    EXPECT_EQ(FireValue::GetTranslation("", "Y=1/N=Blank"), "");
    EXPECT_EQ(FireValue::GetTranslation("0", "0=Blank"), "");
    EXPECT_EQ(FireValue::GetTranslation("00", "0=Blank"), "00");
    EXPECT_EQ(FireValue::GetTranslation("N", "Y=1/N=2"), "2");
    EXPECT_EQ(FireValue::GetTranslation("2", "1=1/2=2/*=Blank"), "2");
    EXPECT_EQ(FireValue::GetTranslation("3", "1=1/2=2/*=Blank"), "") << "any other value";
    EXPECT_EQ(FireValue::GetTranslation("111111111", "000000000=Blank/111111111=Blank"), "");
    EXPECT_EQ(FireValue::GetTranslation("N", "Y/N=blank"), "");
    EXPECT_EQ(FireValue::GetTranslation("Y", "Y=1=2/Y=3"), "1");
}

TEST(FireValue, ParsesAmountsToWholeCents)
{
    EXPECT_EQ(FireValue::ParseCents("12.50"), 1250);
    EXPECT_EQ(FireValue::ParseCents("1 2"), 1200);
    EXPECT_EQ(FireValue::ParseCents(" - 1 . 0 5 "), -105);
    EXPECT_EQ(FireValue::ParseCents("   "), 0);
    EXPECT_EQ(FireValue::ParseCents("+7."), 700);
    EXPECT_EQ(FireValue::ParseCents(""), 0);
    EXPECT_EQ(FireValue::ParseCents("-25.5"), -2550);
    EXPECT_EQ(FireValue::ParseCents(".5"), 50);
    EXPECT_EQ(FireValue::ParseCents("0.1"), 10); // never 9 from a binary fraction
    EXPECT_FALSE(FireValue::ParseCents("abc"));
    EXPECT_FALSE(FireValue::ParseCents("1.2.3"));
    EXPECT_FALSE(FireValue::ParseCents("-"));
}

TEST(FireReturnCodes, TypeOfReturnMatchesTheCatalogueSpelling)
{
    EXPECT_EQ(FireReturnCodes::GetTypeOfReturn("1099MISC"), "A");
    EXPECT_EQ(FireReturnCodes::GetTypeOfReturn("1097BTC"), "BT");
    EXPECT_EQ(FireReturnCodes::GetTypeOfReturn("1099K"), "MC");
    EXPECT_EQ(FireReturnCodes::GetTypeOfReturn("W2G"), "W");
    EXPECT_EQ(FireReturnCodes::GetTypeOfReturn("1099misc"), "");
    EXPECT_EQ(FireReturnCodes::GetTypeOfReturn("1042S"), "");
}

TEST(FireValue, TelephoneNumbersAreTheirDigits)
{
    EXPECT_EQ(FireValue::PhoneDigits("(410) 555-0142"), "4105550142");
    EXPECT_EQ(FireValue::PhoneDigits("+1 410.555.0142"), "14105550142");
    EXPECT_EQ(FireValue::PhoneDigits(""), "");
    EXPECT_EQ(FireValue::PhoneDigits("555-0142 ext 7"), std::nullopt);
    EXPECT_FALSE(FireValue::LongerThan("DESCRIPTION   ", 11));
    EXPECT_TRUE(FireValue::LongerThan("Description!", 11));
    EXPECT_TRUE(FireValue::LongerThan(QStringLiteral("Stra\u00dfenbahnwagen"), 16)); // "ss" as the file spells it
}

TEST(FireReturnCodes, AmountCodesSortDigitsBeforeLetters)
{
    EXPECT_EQ(FireReturnCodes::GetAmountCodes({"4", "1", "4", "B"}), "14B");
    EXPECT_EQ(FireReturnCodes::GetAmountCodes({"", "A", "1", "7"}), "17A");
    EXPECT_EQ(FireReturnCodes::GetAmountCodes({""}), "");
    EXPECT_EQ(FireReturnCodes::GetAmountCodes(
                  {"G", "F", "E", "D", "C", "B", "A", "9", "8", "7", "6", "5", "4", "3", "2", "1"}),
        "123456789ABCDEFG");
}

TEST(FireReturnCodes, CombinedFederalStateCodes)
{
    EXPECT_EQ(FireReturnCodes::TransToSCode("OH"), "39");
    EXPECT_EQ(FireReturnCodes::TransToSCode("oh"), "39");
    EXPECT_EQ(FireReturnCodes::TransToSCode("DC"), "11");
    EXPECT_EQ(FireReturnCodes::TransToSCode("TX"), "");
    EXPECT_EQ(FireReturnCodes::TransToSCode("OH "), "39"); // states are compared trimmed
    EXPECT_TRUE(FireReturnCodes::IsCFSForm("1099int"));
    EXPECT_TRUE(FireReturnCodes::IsCFSForm("5498"));
    EXPECT_FALSE(FireReturnCodes::IsCFSForm("1099B"));
    EXPECT_TRUE(FireReturnCodes::IsCFSState("wi"));
    EXPECT_FALSE(FireReturnCodes::IsCFSState("NY"));
}

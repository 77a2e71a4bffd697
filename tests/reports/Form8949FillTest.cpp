#include "reports/Form8949Fill.h"

#include "reports/LeadingNumber.h"
#include "reports/PlainReportFixups.h"
#include "reports/ReportFieldsFixture.h"

#include <gtest/gtest.h>

namespace {

// The fields of a page: A1..G3 (a short layout), the header and the totals, in that order.
FieldRow Page(const QString& name = QStringLiteral("8949_Short"))
{
    std::vector<std::pair<QString, QString>> fields;
    for (int n = 1; n <= 3; ++n)
        for (char c = 'A'; c <= 'G'; ++c)
            fields.push_back({QLatin1Char(c) + QString::number(n), QStringLiteral("old")});
    for (const char* f : {"RecipNameBlock", "RecipSSN", "ETotal", "FTotal", "GTotal"})
        fields.push_back({QLatin1String(f), QStringLiteral("old")});
    return FieldRow(name, std::move(fields));
}

c8949Record sale(const QString& description, const QString& price, const QString& cost)
{
    return {{"SSN", "123-45-6789"}, {"SName", "Ann Lee"}, {"addr1", "1 Main St"}, {"City", "Salem"}, {"State", "OR"},
        {"ZipCode", "97301"}, {"CUSIPNUM", "037833100"}, {"Description", description}, {"DateAquired", "1/5/2011"},
        {"DateSold", "2012-03-09"}, {"SalePrice", price}, {"CostOrOtherBasis", cost}, {"AdjGainLossAmt", ""}};
}

TEST(Form8949Fill, PageShowsItsRowsHeaderAndTotals)
{
    FieldRow page = Page();
    const c8949Page list = {sale("100 sh XYZ", "1234.5", "0"), sale("5 sh ABC", "0", "-20"),
        {{"ETotal", "1234.5"}, {"FTotal", "-20"}, {"GTotal", "0"}}};
    PlainReportFixups(true, nullptr, &list).FormatReportSection(page);

    EXPECT_EQ(page["A1"], "100 sh XYZ");
    EXPECT_EQ(page["B1"], "037833100");
    EXPECT_EQ(page["C1"], "01/05/11");
    EXPECT_EQ(page["D1"], "03/09/12");
    EXPECT_EQ(page["E1"], "$1,234.50");
    EXPECT_EQ(page["F1"], "0.00"); // each amount judged by its own value
    EXPECT_EQ(page["E2"], "0.00");
    EXPECT_EQ(page["F2"], "($20.00)");
    EXPECT_EQ(page["A3"], ""); // cleared: the page has two rows
    EXPECT_EQ(page["RecipNameBlock"], "Ann Lee, 1 Main St, Salem OR, 97301");
    EXPECT_EQ(page["RecipSSN"], "123-45-6789");
    EXPECT_EQ(page["ETotal"], "$1,234.50");
    EXPECT_EQ(page["FTotal"], "($20.00)");
    EXPECT_EQ(page["GTotal"], "0.00");
}

TEST(Form8949Fill, AmountsAndDatesReadAsTheToolReadsThem)
{
    const std::pair<const char*, double> amounts[]
        = {{"1234.5", 1234.5}, {"1,234.50", 1.0}, {"$5", 0.0}, {"  -7.25x", -7.25}, {"", 0.0}, {"1.2.3", 1.2}};
    for (const auto& [text, value] : amounts)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromLatin1(text)), value) << text;
    EXPECT_EQ(Form8949Fill::FormatDate("12/31/2012"), "12/31/12");
    EXPECT_EQ(Form8949Fill::FormatDate("various"), "various");
}

TEST(Form8949Fill, ColumnsClearByLetterAndDigitsOnly)
{
    FieldRow page = Page();
    Form8949Fill::Clear8949Column(page, "G");
    EXPECT_EQ(page["G1"], "");
    EXPECT_EQ(page["GTotal"], "old");
    Form8949Fill::Set8949Column(page, "Z9", "x"); // no such field: nothing happens
    Form8949Fill::Set8949Column(page, "RecipSSN", "111");
    EXPECT_EQ(page["RecipSSN"], "111");
}

} // namespace

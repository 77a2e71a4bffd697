/*
 * Lays out small reports and checks the pages that come out: which texts appear in which order,
 * where items sit, and where pages break. Most tests build XML with OneReport, run it through
 * LayOut with rows held in memory, and read the result from a PageModel. The header totals test
 * also drives ReportEngine by hand, so that the same report is fed from a database statement and
 * must give the same texts. Positions are in twips, 1440 to the inch, measured from the page's
 * corner with the margins included. The last tests call FormatReportValue directly, without any
 * layout.
 */
#include "ReportTestSupport.h"
#include "reports/ReportFormat.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Rows of one state stand together because a group ends where its expression changes from one row
// to the next. The amounts are text, so summing has to convert them.
QList<QVariantList> StateRows()
{
    return {
        {QStringLiteral("OR"), QStringLiteral("Ann"), QStringLiteral("1200.50")},
        {QStringLiteral("OR"), QStringLiteral("Bob"), QStringLiteral("0")},
        {QStringLiteral("WA"), QStringLiteral("Cy"), QStringLiteral("999999999.99")},
    };
}
// In the order of the values in each row of StateRows.
const QStringList kStateColumns {QStringLiteral("State"), QStringLiteral("Name1"), QStringLiteral("Amount1")};

// The Pages field stands in the page header yet needs the final page count, which is known only
// after the last row has been placed.
TEST(ReportLayout, GroupsSumByStateWithHeadersFootersAndPageNumbers)
{
    const QByteArray xml = OneReport(
        "<ReportHeader height=\"300\"><Label text=\"Totals\" width=\"2000\" height=\"300\"/></ReportHeader>"
        "<PageHeader height=\"300\"><Field calc=\"Page\" width=\"500\" height=\"300\"/>"
        "<Field calc=\"Pages\" left=\"600\" width=\"500\" height=\"300\"/></PageHeader>"
        "<Group name=\"ByState\" expression=\"State\">"
        "<GroupHeader height=\"240\"><Field bind=\"State\" width=\"1000\" height=\"240\"/></GroupHeader>"
        "<GroupFooter height=\"240\"><Field calc=\"Sum(Amount1)\" format=\"#,##0.00\" width=\"2000\" height=\"240\"/>"
        "<Field calc=\"Count()\" left=\"2500\" width=\"500\" height=\"240\"/></GroupFooter></Group>"
        "<Detail height=\"240\"><Field bind=\"Name1\" width=\"1000\" height=\"240\"/>"
        "<Field bind=\"Amount1\" format=\"#,###.##\" left=\"1000\" width=\"2000\" height=\"240\"/></Detail>"
        "<ReportFooter height=\"240\"><Field calc=\"Sum(Amount1)\" format=\"$#,##0.00\" width=\"3000\" height=\"240\"/>"
        "</ReportFooter>");
    PageModel pages;
    DbError error;
    ASSERT_TRUE(LayOut(xml, kStateColumns, StateRows(), pages, &error)) << error.text.toStdString();
    ASSERT_EQ(pages.pages.size(), 1);
    // Texts come in print order, the report header ahead of the first page header. Bob's zero
    // leaves no entry, so the 1,200.50 after his name is the sum for OR, followed by its count of
    // 2. The report total is 1200.50 + 0 + 999999999.99 = 1,000,001,200.49.
    EXPECT_EQ(pages.texts(0),
        (QStringList {"Totals", "1", "1", "OR", "Ann", "1,200.50", "Bob", "1,200.50", "2", "WA", "Cy", "999,999,999.99",
            "999,999,999.99", "1", "$1,000,001,200.49"}))
        << "a zero amount under #,###.## prints blank; sums run by group and over the report";
}

// Totals in a header are those of the rows the header stands over, read ahead of them, whether
// the rows come from memory or from a statement on either engine.
class HeaderTotals : public ::testing::TestWithParam<DbEngine>
{
};

TEST_P(HeaderTotals, ReportAndGroupHeadersShowTheTotalsOfTheirOwnRows)
{
    const QByteArray xml = OneReport(
        "<ReportHeader height=\"240\"><Field calc=\"Sum(Amount)\" format=\"#,##0.00\" width=\"1000\" height=\"240\"/>"
        "<Field calc=\"Count()\" left=\"1000\" width=\"500\" height=\"240\"/></ReportHeader>"
        "<Group expression=\"State\"><GroupHeader height=\"240\"><Field bind=\"State\" width=\"1000\" height=\"240\"/>"
        "<Field calc=\"Sum(Amount)\" format=\"#,##0.00\" left=\"1000\" width=\"1000\" height=\"240\"/>"
        "<Field calc=\"Count()\" left=\"2000\" width=\"500\" height=\"240\"/></GroupHeader>"
        "<GroupFooter height=\"240\"><Field calc=\"Sum(Amount)\" format=\"#,##0.00\" width=\"1000\" height=\"240\"/>"
        "</GroupFooter></Group>"
        "<Group expression=\"City\"><GroupHeader height=\"240\"><Field bind=\"City\" width=\"1000\" height=\"240\"/>"
        "<Field calc=\"Count()\" left=\"2000\" width=\"500\" height=\"240\"/></GroupHeader></Group>"
        "<Detail height=\"240\"><Field bind=\"Amount\" width=\"1000\" height=\"240\"/></Detail>");
    // Salem comes back in WA: a new group of the inner level under a new outer one.
    const QList<QVariantList> rows {{"OR", "Portland", "10"}, {"OR", "Portland", "20"}, {"OR", "Salem", "5"},
        {"WA", "Salem", "7"}, {"WA", "Yakima", "1"}};
    // The report header shows 10 + 20 + 5 + 7 + 1 = 43 over 5 rows, the OR header 35 over 3 and
    // the WA header 8 over 2. The footers repeat 35 and 8, so reading ahead for a header must not
    // add the rows to the footer's sum a second time.
    const QStringList expected {"43.00", "5", "OR", "35.00", "3", "Portland", "2", "10", "20", "Salem", "1", "5",
        "35.00", "WA", "8.00", "2", "Salem", "1", "7", "Yakima", "1", "1", "8.00"};

    PageModel fromMemory;
    DbError error;
    ASSERT_TRUE(LayOut(xml, {"State", "City", "Amount"}, rows, fromMemory, &error)) << error.text.toStdString();
    EXPECT_EQ(fromMemory.texts(0), expected);

    TestDatabase tdb(GetParam());
    QStringList selects;
    QVariantList binds;
    // Each row becomes a SELECT of its own, which spares the test a table. The casts give the bare
    // parameters a type, and N numbers the rows from 0 because UNION ALL promises no order and the
    // groups depend on it.
    for (const QVariantList& r : rows) {
        selects << QStringLiteral("SELECT CAST(? AS VARCHAR(20)) AS \"State\", CAST(? AS VARCHAR(20)) AS \"City\", "
                                  "CAST(? AS VARCHAR(20)) AS \"Amount\", %1 AS \"N\"")
                       .arg(selects.size());
        // Appends the three values one by one, not the list as a single value, so five rows give
        // 15 binds in the order of the question marks.
        binds << r;
    }
    const SqlStatement statement {QStringLiteral("SELECT * FROM (") + selects.join(QStringLiteral(" UNION ALL "))
            + QStringLiteral(") t ORDER BY \"N\""),
        binds};
    QString message;
    // LayOut takes its rows from memory, so for the statement the steps are spelled out here:
    // parse, load, set the rows, render.
    auto def = ReportDefinition::Parse(xml, QStringLiteral("test.xml"), &message);
    ASSERT_TRUE(def) << message.toStdString();
    ReportEngine engine;
    ASSERT_TRUE(engine.Load(def, QStringLiteral("Test"), &error));
    engine.SetRows(ReportRows::FromStatement(tdb.connection(), statement));
    PageModel fromDatabase;
    ASSERT_TRUE(engine.Render(fromDatabase, &error)) << error.text.toStdString();
    EXPECT_EQ(fromDatabase.texts(0), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, HeaderTotals, TestEngines(), TestEngineName);

TEST(ReportLayout, DetailBreaksPagesAndPageFooterSitsAtTheBottom)
{
    // Letter is 15840 twips high: 360 margins and a 600 footer leave 14520 for 1000-high rows.
    const QByteArray xml
        = OneReport("<PageFooter height=\"600\"><Field calc=\"Page\" width=\"500\" height=\"300\"/></PageFooter>"
                    "<Detail height=\"1000\"><Field name=\"N\" bind=\"N\" width=\"1000\" height=\"240\"/></Detail>");
    QList<QVariantList> rows;
    for (int i = 1; i <= 30; ++i)
        rows << QVariantList {i};
    PageModel pages;
    ASSERT_TRUE(LayOut(xml, {QStringLiteral("N")}, rows, pages));
    // 14520 holds 14 whole rows of 1000, so 30 rows split into 14, 14 and 2. That is why the
    // second page starts with 15.
    ASSERT_EQ(pages.pages.size(), 3);
    EXPECT_EQ(pages.texts(0).size(), 15); // 14 rows and the footer
    EXPECT_EQ(pages.texts(0).first(), QStringLiteral("1"));
    EXPECT_EQ(pages.texts(1).first(), QStringLiteral("15"));
    EXPECT_EQ(pages.texts(2).last(), QStringLiteral("3"));
    // The footer is the last item of its page, after the rows, though its place is fixed by the
    // page height: 15840 - 360 - 600 = 14880.
    const PageItem& footer = pages.pages[0].items.last();
    EXPECT_EQ(footer.rect.top(), 15840 - 360 - 600);
    for (const PageItem& it : pages.pages[0].items)
        EXPECT_LE(it.rect.bottom(), 15840 - 360);
}

TEST(ReportLayout, OneCopyPerPageAndLabelsAcrossColumns)
{
    PageModel copies;
    // Three sections of 5000 would fit on one page, 15000 of the 15120 between the default
    // margins, so the three pages come from newPageAfter alone.
    ASSERT_TRUE(LayOut(OneReport("<Detail height=\"5000\" newPageAfter=\"1\"><Field bind=\"N\" width=\"900\" "
                                 "height=\"240\"/></Detail>"),
        {QStringLiteral("N")}, {{1}, {2}, {3}}, copies));
    EXPECT_EQ(copies.pages.size(), 3) << "no empty page after the last copy";

    // 5161 labels: 2 across, 1 inch high, 10 rows on a page with half-inch margins.
    QList<QVariantList> rows;
    for (int i = 1; i <= 45; ++i)
        rows << QVariantList {i};
    PageModel labels;
    ASSERT_TRUE(LayOut(OneReport("<Detail height=\"1440\" columns=\"2\" columnWidth=\"5904\"><Field bind=\"N\" "
                                 "left=\"100\" width=\"900\" height=\"240\"/></Detail>",
                           "marginTop=\"720\" marginBottom=\"720\" marginLeft=\"216\""),
        {QStringLiteral("N")}, rows, labels));
    // The margins leave 15840 - 1440 = 14400, exactly ten rows of 1440, so a row that ends right
    // at the bottom margin must still fit. With two columns that makes 20 labels a page, and 45
    // fall into 20, 20 and 5.
    ASSERT_EQ(labels.pages.size(), 3);
    EXPECT_EQ(labels.pages[0].items.size(), 20);
    EXPECT_EQ(labels.pages[2].items.size(), 5);
    const auto& p = labels.pages[0].items;
    // The left edge is the margin of 216 plus the field's own left of 100. The second column adds
    // columnWidth to that.
    EXPECT_EQ(p[0].rect.topLeft(), QPoint(316, 720));
    EXPECT_EQ(p[1].rect.topLeft(), QPoint(316 + 5904, 720)) << "across first";
    EXPECT_EQ(p[2].rect.topLeft(), QPoint(316, 720 + 1440));
}

TEST(ReportLayout, WrappedTextGrowsItsSection)
{
    const QString longName
        = QStringLiteral("The Very Long Name Of A Trust Company For The Benefit Of Its Beneficiaries");
    const QByteArray xml = OneReport("<Detail height=\"300\" canGrow=\"1\"><Field bind=\"N\" wrap=\"1\" width=\"1440\" "
                                     "height=\"240\"/></Detail>");
    PageModel pages;
    ASSERT_TRUE(LayOut(xml, {QStringLiteral("N")}, {{longName}, {QStringLiteral("B")}}, pages));
    const auto& items = pages.pages[0].items;
    ASSERT_EQ(items.size(), 2);
    EXPECT_GT(items[0].rect.height(), 600) << "several lines at 9 points in one inch";
    // The section grows by as much as its field does, keeping the 300 - 240 = 60 below it. Were
    // the field to grow to 800, the second row would start at 360 + 800 + 60 = 1220.
    EXPECT_EQ(items[1].rect.top(), 360 + items[0].rect.height() + 60);
}

TEST(ReportLayout, BindsQualifiedNamesPicturesAndPicturesThatCannotBeRead)
{
    QImage img(20, 10, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before it is saved.
    img.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    // The bind D.Name1 has to find the column Name1, the part before the dot not being in the
    // column list. The second Picture names a file that is not there, which must not make the
    // layout fail.
    const QByteArray xml = OneReport("<Detail height=\"1000\"><Field bind=\"D.Name1\" width=\"900\" height=\"240\"/>"
                                     "<Picture name=\"LogoImage\" bind=\"LogoImage\" top=\"300\" width=\"400\" "
                                     "height=\"400\"/><Picture file=\"nowhere/logo.png\" width=\"10\" height=\"10\"/>"
                                     "</Detail>");
    PageModel pages;
    DbError error;
    ASSERT_TRUE(LayOut(xml, {QStringLiteral("Name1"), QStringLiteral("LogoImage")},
        {{QStringLiteral("Ann"), png}, {QStringLiteral("Bob"), QByteArray("not a picture")}}, pages, &error))
        << error.text.toStdString();
    const auto& items = pages.pages[0].items;
    ASSERT_EQ(items.size(), 3) << "two names and one picture; the damaged and the missing print nothing";
    // Index 1 is Ann's picture, between the two names. It keeps the 400 by 400 of its element
    // although the image is 20 by 10.
    EXPECT_EQ(items[1].kind, PageItem::Picture);
    EXPECT_EQ(items[1].rect.size(), QSize(400, 400));
}

TEST(ReportLayout, NoRowsStillGivesOnePage)
{
    PageModel pages;
    ASSERT_TRUE(LayOut(OneReport("<ReportHeader height=\"300\"><Label text=\"Nothing\" width=\"900\" height=\"240\"/>"
                                 "</ReportHeader><Detail height=\"240\"/>"),
        {QStringLiteral("N")}, {}, pages));
    // Without rows no detail is printed, but the report header still is, so the page is not empty.
    ASSERT_EQ(pages.pages.size(), 1);
    EXPECT_EQ(pages.texts(0), QStringList {"Nothing"});
}

struct FormatCase
{
    const char* value;
    const char* format;
    const char* expected;
};

class ReportFormatCases : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(ReportFormatCases, Formats)
{
    EXPECT_EQ(FormatReportValue(QString::fromUtf8(GetParam().value), QString::fromUtf8(GetParam().format)),
        QString::fromUtf8(GetParam().expected));
}

// Under #,###.## zero and empty text print as nothing, while #,##0.00 shows 0.00. Other amounts
// get two decimals under either, so 1234.5 gives 1,234.50. Text that is no number, such as N/A,
// passes unchanged. A date picture reorders the stored date and drops the time, > turns text to
// capitals, and an empty format leaves the value as it is.
INSTANTIATE_TEST_SUITE_P(Values, ReportFormatCases,
    ::testing::Values(FormatCase {"1234.5", "#,###.##", "1,234.50"},
        FormatCase {"999999999.99", "#,###.##", "999,999,999.99"}, FormatCase {"0", "#,###.##", ""},
        FormatCase {"0.00", "#,###.##", ""}, FormatCase {"", "#,###.##", ""},
        FormatCase {"-12.5", "#,###.##", "-12.50"}, FormatCase {"1,234.00", "#,###.##", "1,234.00"},
        FormatCase {"N/A", "#,###.##", "N/A"}, FormatCase {"0", "#,##0.00", "0.00"},
        FormatCase {"1234.567", "0.00", "1234.57"}, FormatCase {"1234567", "#,##0", "1,234,567"},
        FormatCase {"12.5", "$#,##0.00", "$12.50"}, FormatCase {"2013-01-15 10:30:00", "MM/dd/yyyy", "01/15/2013"},
        FormatCase {"smith", ">", "SMITH"}, FormatCase {"As is", "", "As is"}));

} // namespace

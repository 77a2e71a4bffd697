/*
 * Checks how the QuickBooks detail report, the mapping of boxes to accounts and the vendor records
 * are read from XML text and turned into amounts per box. The texts are recorded fixtures or small
 * inline documents. A parsed report answers column lookups by title, and given a vendor's TIN, the
 * mapping list and a box name it returns the amount to report, or empty text when there is nothing
 * to report. The conversion between amount text and whole cents is checked separately. Failed
 * reads are expected to give an empty optional.
 */
#include "import/QuickBooksReport.h"

#include "import/cQuickBooks.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

QString fixture(const char* name)
{
    // The macro must expand to a plain string literal, because the compiler joins it with the text
    // that follows.
    return QString::fromUtf8(readTestFile(QStringLiteral(TARNWICK_TEST_FIXTURES "/quickbooks/") + QLatin1String(name)));
}

QuickBooksReport recordedReport()
{
    const std::optional<QuickBooksReport> r = QuickBooksReport::Parse(fixture("1099DetailRs.xml"));
    EXPECT_TRUE(r);
    // A failed parse is recorded by the expectation above, and the test goes on with an empty
    // report instead of dereferencing an empty optional.
    return r.value_or(QuickBooksReport());
}

TEST(QuickBooksReport, FindsColumnsByTitle)
{
    const QuickBooksReport report = recordedReport();
    EXPECT_EQ(report.GetReportColumnID("paid amount"), QStringLiteral("4"));
    EXPECT_EQ(report.GetReportColumnID("Account"), QStringLiteral("3")); // stored as " Account "
    // The stored title is trimmed but the requested one is not, so a leading space finds nothing.
    EXPECT_EQ(report.GetReportColumnID(" Account"), QString());
    EXPECT_EQ(report.GetReportColumnID("Memo"), QString());

    const auto twice = QuickBooksReport::Parse(
        QStringLiteral("<R><ColDesc colID=\"7\"><ColTitle value=\"Account\"/></ColDesc><ColDesc colID=\"8\"><ColTitle "
                       "value=\"Account\"/></ColDesc></R>"));
    ASSERT_TRUE(twice);
    // Both columns carry the same title. The first in document order wins, so the answer is 7, and
    // letter case is ignored.
    EXPECT_EQ(twice->GetReportColumnID("ACCOUNT"), QStringLiteral("7"));
}

// The threshold applies to the vendor's yearly total for the box, summed over every account the
// mapping assigns to it; each row counts once, however often the vendor's TIN appears.
TEST(QuickBooksReport, BoxAmountsAreYearlyTotalsPerVendor)
{
    const QuickBooksReport report = recordedReport();
    const QList<QuickBooksMapping> mapping = QuickBooksReport::MappingEntries(fixture("1099MappingRs.xml"));
    struct Case
    {
        const char* tin;
        const char* box;
        const char* expected;
    };
    // The threshold is compared with the sum: 400 + 300 + 100.10 gives 80010 cents, which is at
    // least 600 and is written as 800.1. The box name must match in full, so "BOX" does not pick
    // up BOX7 or BOX1.
    const Case cases[] = {
        {"12-3456789", "BOX7", "800.1"}, // 400 + 300 + 100.10, every row below 600 alone
        {"12-3456789", "BOX1", ""}, // no row on the box's account
        {"123-45-6789", "BOX1", "650"}, // 500 + 150
        {"123-45-6789", "BOX9", "5200"}, // thousands separator read
        {"123-45-6789", "BOX10", ""}, // the mapping names no account for box 10
        {"98-7654321", "BOX7", ""}, // 599.99 stays below 600
        {"22-2222222", "BOX9", "7000"},
        {"99-9999999", "BOX7", ""}, // not in the report
        {"", "BOX7", ""}, // no TIN finds nothing
        {"12-3456789", "BOX", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tin) + " " + c.box);
        EXPECT_EQ(
            report.GetVendorBoxAmount(QLatin1String(c.tin), mapping, QLatin1String(c.box)), QLatin1String(c.expected));
    }

    // Without a threshold, a year that nets out below zero is not reported.
    const QList<QuickBooksMapping> noThreshold {{QStringLiteral("BOX3"), QStringLiteral("Refunds"), QString()}};
    // The text row names the vendor, the data row puts -20.00 on the mapped account, and the
    // subtotal row ends the group, so the year comes to -2000 cents.
    const auto refunds = QuickBooksReport::Parse(QStringLiteral(
        "<R><ColDesc colID=\"a\"><ColTitle value=\"Account\"/></ColDesc><ColDesc colID=\"p\"><ColTitle value=\"Paid "
        "Amount\"/></ColDesc><TextRow value=\"V 1\"/><DataRow><ColData colID=\"a\" value=\"Refunds\"/><ColData "
        "colID=\"p\" value=\"-20.00\"/></DataRow><SubtotalRow/></R>"));
    ASSERT_TRUE(refunds);
    EXPECT_EQ(refunds->GetVendorBoxAmount("V 1", noThreshold, "BOX3"), QString());
}

TEST(QuickBooksReport, AmountsInCents)
{
    // Leading blanks and thousands separators are passed over, and text after the number is
    // ignored: "12.5x" reads as 12.50, hence 1250. Text without a number counts as zero, not as an
    // error.
    const std::pair<const char*, qint64> read[]
        = {{"100.10", 10010}, {"1,234.50", 123450}, {" -5", -500}, {"", 0}, {"abc", 0}, {"12.5x", 1250}, {".75", 75}};
    for (const auto& [text, cents] : read)
        EXPECT_EQ(QuickBooksReport::Cents(QLatin1String(text)), cents) << text;
    // Trailing zeros are dropped, so 30030 becomes 300.3 and 60000 becomes 600, while 7 cents
    // still needs its leading zeros.
    const std::pair<qint64, const char*> written[] = {{30030, "300.3"}, {60000, "600"}, {-1205, "-12.05"}, {7, "0.07"}};
    for (const auto& [cents, text] : written)
        EXPECT_EQ(QuickBooksReport::CentsText(cents), QLatin1String(text));
}

TEST(QuickBooksReport, MappingAndVendorsAreReadAsXml)
{
    // An entry is written as box::account/threshold followed by ||, the last one included. Two
    // accounts of one box give two entries.
    EXPECT_EQ(cQuickBooks::ParseMapping(fixture("1099MappingRs.xml")),
        QStringLiteral("BOX1::Rent/600.00||BOX7::Contract Labor/600.00||BOX7::Professional Fees/600.00||"
                       "BOX9::Resale Goods/5000.00||"));
    EXPECT_EQ(cQuickBooks::ParseMapping(QStringLiteral("<QBXML/>")), QString());
    // A missing threshold leaves the slash with nothing behind it.
    EXPECT_EQ(cQuickBooks::ParseMapping(
                  QStringLiteral("<M><CategoryAccountMapping><MappingCategory>C</MappingCategory><FullName>A</FullName>"
                                 "</CategoryAccountMapping></M>")),
        QStringLiteral("C::A/||"));

    // A repeated Name keeps its first value, while repeated addresses overwrite field by field:
    // the city is Y from the second, and the third has no city, so it adds the state and leaves Y
    // alone. Element names are matched by case, so vendorret is no vendor, but the lookup keys are
    // not.
    const auto vendors = QuickBooksReport::Vendors(QStringLiteral(
        "<QBResp><VendorRet><Name>A &amp; B</Name><Name>Second</Name><VendorAddress><City>X</City></VendorAddress>"
        "<VendorAddress><City>Y</City></VendorAddress><VendorAddress><State>IL</State></VendorAddress></VendorRet>"
        "<vendorret/><Other><Name>Not a vendor</Name></Other></QBResp>"));
    ASSERT_TRUE(vendors);
    ASSERT_EQ(vendors->size(), 1);
    const QuickBooksVendor& v = vendors->first();
    EXPECT_EQ(v.value("name"), QStringLiteral("A & B"));
    EXPECT_EQ(v.value("vendoraddress.city"), QStringLiteral("Y"));
    EXPECT_EQ(v.value("VendorAddress.State"), QStringLiteral("IL"));
    EXPECT_EQ(v.value("A.B.C"), QString());

    QString error;
    // The mismatched end tag makes the whole read fail, without a list of vendors, and the message
    // names the line.
    EXPECT_FALSE(QuickBooksReport::Vendors(QStringLiteral("<QBResp><VendorRet></QBResp>"), &error));
    EXPECT_TRUE(error.contains("line 1")) << error.toStdString();
    EXPECT_FALSE(QuickBooksReport::Parse(QStringLiteral("<ReportRet><DataRow></ReportRet>"), &error));
}

} // namespace

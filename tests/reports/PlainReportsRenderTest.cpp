/*
 * Renders the plain reports end to end and checks the texts that land on their pages. Seeded
 * database rows are selected by a GenReportsQueries statement or by SQL written in the test, laid
 * out by a ReportRun after a definition file that SetUp writes to a temporary folder, and read
 * back from the page model by item name. SetUp also points the process-wide cTWK at the test's own
 * database, and TearDown takes that back, so one test's rows and cipher do not reach the next.
 * Within a test the renders share one run, so the checks on one set of pages come before the next
 * render.
 */
#include "app/SqlDialect.h"
#include "data/FieldCipher.h"
#include "data/cTWK.h"
#include "reports/GenReportsQueries.h"
#include "reports/ReportFieldsFixture.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRowsFixture.h"
#include "reports/ReportRun.h"
#include "reports/TWKReportsDefinition.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The plain reports rendered by the engine from the generated definitions over real rows.
class PlainReportsRender : public ::testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        tdb_ = std::make_unique<TestDatabase>(GetParam());
        cTWK::Instance().SetConnection(tdb_->connection());
        file_ = dir_.filePath(QStringLiteral("TWKReports.xml"));
        QFile out(file_);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(TWKReportsDefinition::Xml().toUtf8());
        // Closing flushes the definitions to disk, since the render opens the file again by its
        // path.
        out.close();
        SeedCompany(db(), QStringLiteral("ACME"), QStringLiteral("Acme Payer"));
    }
    void TearDown() override
    {
        // The test body has ended by now, and with it a cipher that lived on its stack, so the
        // pointer the singleton holds is cleared before anything else. The singleton is then
        // released while the database whose connection it was given still exists.
        cTWK::Instance().SetFieldCipher(nullptr);
        cTWK::Release();
        tdb_.reset();
    }

    DbConnection& db() { return tdb_->db(); }

    // Renders a report over a statement into pages; fails the test when it does not render.
    const PageModel& Render(const QString& name, const SqlStatement& rows)
    {
        run_.FromSource = QStringLiteral("REPORTS");
        // An expectation rather than an assertion, because the ASSERT macros return without a
        // value and cannot be used in a function that returns one. After a failure the caller goes
        // on with whatever pages the run holds, and the prompter's messages say why it failed.
        EXPECT_TRUE(run_.RenderReport(ReportRows::FromStatement(tdb_->connection(), rows), file_, name))
            << name.toStdString() << ": " << prompter_.said.join("\n").toStdString();
        // The pages belong to run_, so a reference from an earlier call is not to be relied on
        // once another report is rendered.
        return run_.Pages();
    }

    // The texts of every item of that name, page by page.
    static QList<QStringList> Named(const PageModel& pages, const QString& name)
    {
        QList<QStringList> out;
        for (const Page& page : pages.pages) {
            QStringList texts;
            for (const PageItem& item : page.items)
                if (item.name == name)
                    texts << item.text;
            // A page without such an item still adds an empty list, so the index in the result is
            // the page index, and an empty entry means that nothing of that name was drawn there.
            out << texts;
        }
        return out;
    }

    static QStringList AllTexts(const PageModel& pages)
    {
        // Page boundaries are dropped, which suits checks that ask only whether a text is printed
        // anywhere in the report.
        QStringList out;
        for (int p = 0; p < pages.pages.size(); ++p)
            out << pages.texts(p);
        return out;
    }

    // The first page as a PNG in the build folder, to be looked at.
    void Picture(const PageModel& pages, const QString& name, int page = 0)
    {
        // The engines should give the same pages, so the picture is written for one of them only.
        // A page index past the end is skipped without failing.
        if (GetParam() != DbEngine::SQLite || pages.pages.size() <= page)
            return;
        const QString folder = QDir(TARNWICK_TEST_BUILD_DIR).filePath(QStringLiteral("plainreports"));
        QDir().mkpath(folder);
        PngPagesSink sink(QDir(folder).filePath(name));
        // A failed assertion here leaves this helper only; the test is marked as failed but
        // carries on after the call.
        ASSERT_TRUE(sink.begin(pages.pageWidth, pages.pageHeight));
        ASSERT_TRUE(sink.page(pages.pages[page]));
        ASSERT_TRUE(sink.finish(true));
    }

    // Held by pointer because the engine is known only when SetUp reads the parameter, and because
    // TearDown has to destroy the database at a fixed point, after the singleton is released.
    std::unique_ptr<TestDatabase> tdb_;
    QTemporaryDir dir_;
    // Path of the definition file inside dir_, which removes its folder when the fixture is
    // destroyed.
    QString file_;
    TestPrompter prompter_;
    TestStatus status_;
    // Shared by the renders of one test. FromSource is set again before each RenderReport, and the
    // 8949 loop sets its page list again as well.
    ReportRun run_;
};

// Twenty-five recipients fill one sheet of twenty and leave five for a second page; the same rows
// on the other sheet put fourteen on the first page.
TEST_P(PlainReportsRender, Labels5161GiveTwentyToAPage)
{
    // The counter is padded to two digits, so the TINs are distinct and nine digits long: 1 gives
    // 100000001 and 25 gives 100000025.
    for (int i = 1; i <= 25; ++i)
        Seed(db(),
            {"1099MISC", i, QStringLiteral("1000000%1").arg(i, 2, 10, QLatin1Char('0')), "OR",
                QStringLiteral("Recipient Number %1").arg(i)});
    const auto rows = GenReportsQueries::RecipientLabels(db().dialect(), QStringLiteral("ACME"), {});
    const PageModel& sheet = Render(QStringLiteral("RecipientLabels5161"), rows);
    const auto names = Named(sheet, QStringLiteral("RecipientName1"));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0].size(), 20);
    EXPECT_EQ(names[1].size(), 5);
    Picture(sheet, QStringLiteral("RecipientLabels5161"));

    // The checks and the picture of the first sheet are done by now, as this render goes through
    // the same run that sheet refers to.
    const PageModel& big = Render(QStringLiteral("RecipientLabels5162"), rows);
    // value(0) yields an empty list when no page was made, so a failed render shows up as a wrong
    // count and not as an index out of range.
    EXPECT_EQ(Named(big, QStringLiteral("RecipientName1")).value(0).size(), 14);
    Picture(big, QStringLiteral("RecipientLabels5162"));
}

// A label carries every delivery line its copy's window shows, without gaps: a 1042-S recipient
// abroad its additional line (13d), its city line with the province and its country (13e); a
// recipient at home its ZIP+4 as the copies print it.
TEST_P(PlainReportsRender, LabelsCarryEveryDeliveryLine)
{
    const SeedRecipient abroad {"1042S", 1, "123456789", {}, "Toronto Recipient"};
    Seed(db(), abroad);
    // The condition matches every 1042-S row, so this has to run before the Berlin recipient is
    // seeded, or that one would get the Toronto address too.
    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"Address1\" = '10 King St W', \"City\" = 'Toronto', "
                                  "\"ZipCode\" = 'M5H 1A1', \"State\" = NULL WHERE \"FormID\" = '1042S'"),
            {}}));
    SeedDetail(db(), abroad, {{"RecipCountryCode", "CA"}, {"RecipProvCode", "ON"}, {"RecipAddress2", "Suite 400"}});
    const SeedRecipient berlin {"1042S", 2, "123456780", {}, "Berlin Recipient"};
    Seed(db(), berlin);
    SeedDetail(db(), berlin, {{"RecipCountryCode", "GM"}});
    // Seq 2 alone singles out Berlin, because the other two recipients both have Seq 1. Its state
    // is not given in the seed, and the label's city line then reads "Berlin, 10115".
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"City\" = 'Berlin', \"ZipCode\" = '10115' "
                                          "WHERE \"Seq\" = 2"),
        {}}));
    Seed(db(), {"1099MISC", 1, "987654321", "IL", "Springfield Recipient"});
    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"City\" = 'Springfield', \"ZipCode\" = '627011234' "
                                  "WHERE \"FormID\" = '1099MISC'"),
            {}}));
    for (const char* sheetName : {"RecipientLabels5161", "RecipientLabels5162"}) {
        SCOPED_TRACE(sheetName);
        const PageModel& sheet
            = Render(QLatin1String(sheetName), GenReportsQueries::RecipientLabels(db().dialect(), "ACME", {}));
        // The order is not that of seeding: Toronto was stored first, yet Berlin comes before it,
        // and the 1042-S recipients come before the 1099-MISC one. The lists below follow this
        // order.
        EXPECT_EQ(Named(sheet, QStringLiteral("RecipientName1")).value(0),
            QStringList({"Berlin Recipient", "Toronto Recipient", "Springfield Recipient"}));
        // None has a second name line: every line under the name comes up one, no blank line between.
        const QStringList streets = Named(sheet, QStringLiteral("RecipientName2")).value(0);
        EXPECT_TRUE(streets.contains("10 King St W")) << streets.join(u'|').toStdString();
        // With the street moved up into the second name's item, this item holds the line after the
        // street. That is the additional line for Toronto and already the city line for the other
        // two, where the ZIP 627011234 prints as 62701-1234.
        EXPECT_EQ(Named(sheet, QStringLiteral("RecipientAddress1")).value(0),
            QStringList({"Berlin, 10115", "Suite 400", "Springfield, IL 62701-1234"}));
        // Lines left empty are not drawn.
        EXPECT_EQ(
            Named(sheet, QStringLiteral("RecipientLine4")).value(0), QStringList({"Germany", "Toronto, ON M5H 1A1"}));
        // Only Toronto reaches this line: its additional line pushes the country one item lower
        // than Berlin's, which stood in RecipientLine4.
        EXPECT_EQ(Named(sheet, QStringLiteral("RecipientLine5")).value(0), QStringList({"Canada"}));
        EXPECT_TRUE(Named(sheet, QStringLiteral("RecipientLine6")).value(0).isEmpty());
        Picture(sheet, QLatin1String(sheetName) + QStringLiteral("-abroad"));
    }
}

// Every page of a totals report heads itself with the payer, its EIN dashed, also a last page
// that holds only the totals (opened after the last row): the counts of recipients below run
// through the places where the totals fall onto a page of their own.
TEST_P(PlainReportsRender, TotalsPagesAllNameThePayer)
{
    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"Company\" SET \"TaxID\" = '931234567' WHERE \"CompanyID\" = 'ACME'"), {}}));
    // Set once some count of recipients has left a last page without a recipient name, that is,
    // with the totals alone.
    bool footersAlone = false;
    // Rows pile up in the same database, one recipient per pass, so pass i renders a report over i
    // recipients. The first nine passes only seed.
    for (int i = 1; i <= 40; ++i) {
        const SeedRecipient r {"1099MISC", i, QStringLiteral("1000000%1").arg(i, 2, 10, QLatin1Char('0')), "CA",
            QStringLiteral("Recipient %1").arg(i)};
        Seed(db(), r);
        SeedDetail(db(), r, {{QStringLiteral("Rents"), "100.00"}});
        if (i < 10)
            continue;
        const auto st
            = GenReportsQueries::FormTotals(db().dialect(), QStringLiteral("ACME"), QStringLiteral("1099MISC"), {});
        ASSERT_TRUE(st);
        const PageModel& pages = Render(QStringLiteral("1099MISC_Totals"), *st);
        const QList<QStringList> names = Named(pages, QStringLiteral("CompanyName1"));
        const QList<QStringList> tins = Named(pages, QStringLiteral("CompanyTaxID"));
        ASSERT_EQ(names.size(), pages.pages.size());
        for (int page = 0; page < names.size(); ++page) {
            // Comparing the whole list requires exactly one payer name on the page, so a heading
            // drawn twice fails as well as a missing one.
            EXPECT_EQ(names[page], QStringList({"Acme Payer"})) << i << " recipients, page " << page + 1;
            EXPECT_EQ(tins.value(page), QStringList({"93-1234567"})) << i << " recipients, page " << page + 1;
        }
        // Only the first count that gives such a page is pictured, which keeps later passes from
        // overwriting the file.
        if (Named(pages, QStringLiteral("RecipientName1")).constLast().isEmpty() && !footersAlone) {
            footersAlone = true;
            Picture(pages, QStringLiteral("1099MISC_Totals-last"), int(pages.pages.size()) - 1);
        }
    }
    // Guards the test itself: if a layout change meant that no count from 10 to 40 split off the
    // totals, the checks above would still pass without having met the case they are for.
    EXPECT_TRUE(footersAlone) << "no count put the totals on a page of their own";
}

TEST_P(PlainReportsRender, TotalsReportSumsByState)
{
    // The fourth recipient is seeded with G and _CorrectionG, as a correction, and must stay out
    // of counts and sums. Oregon therefore shows one recipient and 1,234,567.50; with the 99.00
    // included it would show 1,234,666.50.
    const SeedRecipient rows[] = {{"1099MISC", 1, "111111111", "CA", "Ann"}, {"1099MISC", 2, "222222222", "CA", "Bob"},
        {"1099MISC", 3, "333333333", "OR", "Cy"},
        {"1099MISC", 4, "444444444", "OR", "Di", QStringLiteral("G"), "TESTER", QStringLiteral("_CorrectionG")}};
    const char* rents[] = {"100.00", "50.25", "1234567.5", "99.00"};
    for (int i = 0; i < 4; ++i) {
        Seed(db(), rows[i]);
        SeedDetail(
            db(), rows[i], {{QStringLiteral("Rents"), QLatin1String(rents[i])}, {QStringLiteral("Royalties"), "1.00"}});
    }
    const auto st
        = GenReportsQueries::FormTotals(db().dialect(), QStringLiteral("ACME"), QStringLiteral("1099MISC"), {});
    ASSERT_TRUE(st);
    const PageModel& pages = Render(QStringLiteral("1099MISC_Totals"), *st);
    // California adds 100.00 and 50.25 to 150.25, and both states together give 1,234,717.75. The
    // stored 1234567.5 also shows that sums are printed with thousands separators and two
    // decimals.
    EXPECT_EQ(Named(pages, QStringLiteral("StateSumRents")).value(0), QStringList({"150.25", "1,234,567.50"}));
    EXPECT_EQ(Named(pages, QStringLiteral("StateSumRoyalties")).value(0), QStringList({"2.00", "1.00"}));
    EXPECT_EQ(Named(pages, QStringLiteral("TotalSumRents")).value(0), QStringList({"1,234,717.75"}));
    EXPECT_EQ(Named(pages, QStringLiteral("StateCount")).value(0), QStringList({"2", "1"}));
    EXPECT_EQ(Named(pages, QStringLiteral("GroupState")).value(0), QStringList({"CA", "OR"}));
    Picture(pages, QStringLiteral("1099MISC_Totals"));
}

TEST_P(PlainReportsRender, EncipheredRowsPrintClearAndMasked)
{
    const PrefixCipher cipher;
    // The singleton receives a pointer to a local object, so the cipher has to outlive the renders
    // below; TearDown clears the pointer.
    cTWK::Instance().SetFieldCipher(&cipher);
    // Masking is switched on by adding the setting to the list the singleton holds in memory,
    // without a row in the test database.
    cDefault mask;
    mask.DefaultID = QStringLiteral("MaskTaxID");
    mask.DValue = QStringLiteral("Y");
    cTWK::Instance().Defaults.append(mask);
    SeedRecipient r {"1099MISC", 1, "enc:123456789", "CA", "enc:Ann Lee"};
    r.encrypted = QStringLiteral("Y");
    r.name2 = QStringLiteral("enc:Trustee");
    r.address1 = QStringLiteral("enc:1 Main St");
    Seed(db(), r);
    SeedDetail(db(), r, {{QStringLiteral("Rents"), "10.00"}});
    // A recipient without a TIN, to show in each report that the name is deciphered whether or not
    // there is a TIN to treat.
    SeedRecipient blankTin {"1099MISC", 2, "", "CA", "enc:No Tin"};
    blankTin.encrypted = QStringLiteral("Y");
    Seed(db(), blankTin);

    const SqlDialect& d = db().dialect();
    const std::pair<QString, SqlStatement> reports[] = {
        {QStringLiteral("Recipient"), GenReportsQueries::RecipientReport(d, "ACME", {}, {})},
        {QStringLiteral("RecipientByArea"), GenReportsQueries::RecipientAreaReport(d, "ACME", {}, {})},
        {QStringLiteral("RecipientLabels5161"), GenReportsQueries::RecipientLabels(d, "ACME", {})},
        {QStringLiteral("1099MISC_Totals"), *GenReportsQueries::FormTotals(d, "ACME", "1099MISC", {})},
    };
    for (const auto& [name, rows] : reports) {
        const QStringList texts = AllTexts(Render(name, rows));
        // The filter finds the prefix anywhere within a text, so a line composed of several fields
        // fails too if one of them was left enciphered. The contains checks below compare whole
        // texts.
        EXPECT_TRUE(texts.filter(QStringLiteral("enc:")).isEmpty())
            << name.toStdString() << ": " << texts.filter("enc:").join(" ").toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Ann Lee"))) << name.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("No Tin"))) << name.toStdString();
        // The label sheet is left out of both TIN checks; the three other reports must show the
        // masked form.
        if (name != QLatin1String("RecipientLabels5161")) {
            EXPECT_TRUE(texts.contains(QStringLiteral("XXXXX6789"))) << name.toStdString();
            EXPECT_FALSE(texts.contains(QStringLiteral("123456789"))) << name.toStdString();
        }
        if (name == QLatin1String("Recipient") || name == QLatin1String("RecipientByArea"))
            Picture(run_.Pages(), name);
    }
}

TEST_P(PlainReportsRender, OrderReportsAndForm8949Page)
{
    // The order and its receipt share OrderID 1001 and OrderSeq 0, the two columns on which the
    // receipt statement below joins them.
    ASSERT_TRUE(
        db().exec({QStringLiteral("INSERT INTO \"Orders\" (\"OrderID\", \"OrderSeq\", \"CompanyID\", \"FormID\", "
                                  "\"BatchID\", \"OrderType\", \"OrderDate\", \"ContactFirstName\", "
                                  "\"ContactLastName\", \"ContactCity\", \"Price\", \"Tax\", \"TTLPrice\") "
                                  "VALUES (1001, 0, 'ACME', 'PP', 'PP', 'PP', '01/15/2013', 'Ann', 'Lee', "
                                  "'Salem', '50.00', '0.00', '50.00')"),
            {}}));
    ASSERT_TRUE(
        db().exec({QStringLiteral("INSERT INTO \"OrderReceipts\" (\"OrderID\", \"OrderSeq\", \"Seq\", \"CardType\", "
                                  "\"CardNumber\", \"CardExp\", \"Price\", \"Tax\", \"TTLPrice\") "
                                  "VALUES (1001, 0, 0, 'VISA', '4111111111111111', '12/14', '50.00', '0.00', '50.00')"),
            {}}));
    const PageModel& detail = Render(QStringLiteral("OrderDetail"),
        {QStringLiteral("SELECT \"Orders\".* FROM \"Orders\" ORDER BY \"OrderSeq\""), {}});
    EXPECT_EQ(Named(detail, QStringLiteral("TotalOfOrders")).value(0), QStringList {"50.00"});
    Picture(detail, QStringLiteral("OrderDetail"));

    const PageModel& receipt = Render(QStringLiteral("TWKReceipts"),
        {QStringLiteral(
             "SELECT \"OrderReceipts\".*, \"Orders\".\"OrderType\", \"Orders\".\"ContactFirstName\", "
             "\"Orders\".\"ContactLastName\", \"Orders\".\"ContactAddress1\", \"Orders\".\"ContactCity\", "
             "\"Orders\".\"ContactState\", \"Orders\".\"ContactZipCode\", \"Orders\".\"OrderDate\", "
             "\"Orders\".\"FormID\", \"Orders\".\"ConfNumber\", \"Orders\".\"RecipientCount\" FROM \"Orders\" "
             "LEFT JOIN \"OrderReceipts\" ON \"Orders\".\"OrderID\" = \"OrderReceipts\".\"OrderID\" "
             "AND \"Orders\".\"OrderSeq\" = \"OrderReceipts\".\"OrderSeq\""),
            {}});
    EXPECT_EQ(Named(receipt, QStringLiteral("CardNumber")).value(0), QStringList {"XXXXXXXXXXXX1111"});
    Picture(receipt, QStringLiteral("TWKReceipts"));

    // The 8949 page: one dummy row, the values from the page list.
    QList<QVariantMap> page;
    // Line i describes i * 10 shares, so each of the 39 lines can be told from the others; item
    // A39 must read "390 sh" and so on.
    for (int i = 1; i <= 39; ++i)
        page << QVariantMap {{"SSN", "123-45-6789"}, {"SName", "Ann Lee"}, {"Addr1", "1 Main St"}, {"City", "Salem"},
            {"State", "OR"}, {"ZipCode", "97301"}, {"CUSIPNUM", "037833100"},
            {"Description", QStringLiteral("%1 sh Widget Holdings Corporation common").arg(i * 10)},
            {"DateAquired", "01/05/2011"}, {"DateSold", "03/09/2012"}, {"SalePrice", "12345678.90"},
            {"CostOrOtherBasis", "-999999.99"}, {"AdjGainLossAmt", "0"}};
    // The fortieth entry carries the totals under keys of their own. They agree with the lines: 39
    // times 12,345,678.90 is 481,481,477.10, and 39 times -999,999.99 is -38,999,999.61.
    page << QVariantMap {{"ETotal", "481481477.10"}, {"FTotal", "-38999999.61"}, {"GTotal", "0"}};
    for (const QString& name : {QStringLiteral("8949_Short"), QStringLiteral("8949_Long")}) {
        run_.FromSource = QStringLiteral("REPORTS");
        run_.c8949Dict = page;
        // Calls the run directly, because the Render helper takes a SQL statement and these rows
        // come from memory. The page list has to be set before this call.
        ASSERT_TRUE(
            run_.RenderReport(ReportRows::FromMemory({QStringLiteral("Item")}, {{QStringLiteral("1")}}), file_, name));
        EXPECT_EQ(Named(run_.Pages(), QStringLiteral("A39")).value(0),
            QStringList {"390 sh Widget Holdings Corporation common"});
        EXPECT_EQ(Named(run_.Pages(), QStringLiteral("E1")).value(0), QStringList {"$12,345,678.90"});
        EXPECT_EQ(Named(run_.Pages(), QStringLiteral("ETotal")).value(0), QStringList {"$481,481,477.10"});
        // One row in the source must give one page, with the 39 lines and the totals all on it.
        EXPECT_EQ(run_.Pages().pages.size(), 1);
        Picture(run_.Pages(), name);
    }
}

// The parameterized tests above run only through this line, once for each engine TestEngines()
// returns.
INSTANTIATE_TEST_SUITE_P(Engines, PlainReportsRender, TestEngines(), TestEngineName);

} // namespace

/*
 * Seeds a database with recipients of two companies, runs the report statements against it and
 * compares the names that come back, in order. The statements are built from a dialect and the
 * user's filters, and the tests look at results instead of SQL text, so the same expectations hold
 * for each engine. The filter helpers are also checked alone, without a database.
 */
#include "reports/GenReportsQueries.h"

#include "app/SqlDialect.h"
#include "reports/ReportRowsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace GenReportsQueries;

class GenReportsQueriesTest : public ::testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        tdb_ = std::make_unique<TestDatabase>(GetParam());
        SeedCompany(db(), QStringLiteral("ACME"), QStringLiteral("Acme Payer"));
        SeedCompany(db(), QStringLiteral("OTHER"), QStringLiteral("Other Payer"));
        // Seq doubles as the row's name in the expectations.
        const SeedRecipient rows[] = {
            {"1099MISC", 1, "123456789", "CA", "r1"},
            {"1099MISC", 2, "129999999", "OR", "r2", {}, QStringLiteral("bob")},
            {"1099MISC", 3, "123456789", "CA", "r3", QStringLiteral("G"), "TESTER", QStringLiteral("_CorrectionG")},
            {"1099MISC", 4, "123456789", "CA", "r4", QStringLiteral("C"), "TESTER", QStringLiteral("_CorrectionC")},
            {"1099MISC", 5, "555000111", "CA", "r5", QStringLiteral("B-G")},
            {"1099INT", 6, "1_3456789", "CA", "r6"},
            {"1098", 7, "100000000", "", "r7"},
            {"5498", 8, "120000000", "WA", "r8"},
        };
        for (const SeedRecipient& r : rows)
            Seed(db(), r);
        // Shares form, TaxID and state with r1, so only the company keeps this row out of a
        // report.
        SeedRecipient other {"1099MISC", 9, "123456789", "CA", "other"};
        other.company = QStringLiteral("OTHER");
        Seed(db(), other);
    }

    DbConnection& db() { return tdb_->db(); }
    const SqlDialect& dialect() { return db().dialect(); }
    QStringList names(const SqlStatement& st) { return Column(db(), st, QStringLiteral("Name1")); }

    std::unique_ptr<TestDatabase> tdb_;
};

// r3 and r4 drop out for their marks "G" and "C", and "other" for its company. Forms sort as text,
// which puts 1098 first and 5498 last. Within 1099MISC, CA comes before OR, so r5 with TaxID
// 555000111 precedes r2 with 129999999.
TEST_P(GenReportsQueriesTest, RecipientReportLeavesOutCorrectionCopiesAndOtherCompanies)
{
    // Corrected records themselves ("B-G") stay; order is FormID, State, TaxID.
    EXPECT_EQ(names(RecipientReport(dialect(), QStringLiteral("ACME"), {}, {})),
        QStringList({"r7", "r6", "r1", "r5", "r2", "r8"}));
}

TEST_P(GenReportsQueriesTest, FiltersTakePartOnlyWhenGivenAndMatchLiterally)
{
    struct Case
    {
        QString taxId;
        QString who;
        QStringList expected;
    };
    // Boxes holding only spaces filter nothing, and "BOB" finds the row stamped "bob", so case
    // does not count. As a wildcard, "1_3*" would also match r1's 123456789; taken literally it
    // matches only r6's "1_3456789".
    const Case cases[] = {
        {QStringLiteral("12*"), {}, {"r1", "r2", "r8"}},
        {QStringLiteral("   "), QStringLiteral("  "), {"r7", "r6", "r1", "r5", "r2", "r8"}},
        {{}, QStringLiteral("BOB"), {"r2"}},
        {QStringLiteral("1_3*"), {}, {"r6"}}, // "_" is a character here, not LIKE's wildcard
        {QStringLiteral("123456789"), QStringLiteral("TEST*"), {"r1"}},
        {QStringLiteral("x' OR '1'='1"), {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(RecipientReport(dialect(), QStringLiteral("ACME"), c.taxId, c.who)), c.expected)
            << c.taxId.toStdString() << " / " << c.who.toStdString();
    }
    // The quote in a filter did nothing to the tables.
    EXPECT_EQ(Column(db(), {QStringLiteral("SELECT COUNT(*) AS n FROM \"Recipient\""), {}}, QStringLiteral("n")),
        QStringList {"9"});
}

// The form pattern ignores case, so "1099misc" finds 1099MISC, and the state "All" lets r2 from OR
// back in. With neither filter, six rows remain, as in the recipient report.
TEST_P(GenReportsQueriesTest, AreaReportFiltersByFormPatternAndState)
{
    EXPECT_EQ(
        names(RecipientAreaReport(dialect(), QStringLiteral("ACME"), QStringLiteral("1099*"), QStringLiteral("CA"))),
        QStringList({"r6", "r1", "r5"}));
    EXPECT_EQ(names(RecipientAreaReport(
                  dialect(), QStringLiteral("ACME"), QStringLiteral("1099misc"), QStringLiteral("All"))),
        QStringList({"r1", "r5", "r2"}));
    EXPECT_EQ(names(RecipientAreaReport(dialect(), QStringLiteral("ACME"), {}, QString())).size(), 6);
}

// The row stores the enciphered TIN, so the plain digits find it only if they are enciphered the
// same way before comparing. The cipher here just adds "enc:" in front.
TEST_P(GenReportsQueriesTest, ExactTinFindsItsEncipheredRow)
{
    SeedRecipient hidden {"1099MISC", 10, "enc:987654321", "NY", "hidden"};
    hidden.encrypted = QStringLiteral("Y");
    Seed(db(), hidden);
    const TinCipher cipher = [](const QString& tin) { return QStringLiteral("enc:") + tin; };
    EXPECT_EQ(names(RecipientLabels(dialect(), QStringLiteral("ACME"), QStringLiteral("987654321"), cipher)),
        QStringList {"hidden"});
    EXPECT_EQ(names(RecipientReport(dialect(), QStringLiteral("ACME"), QStringLiteral("987654321"), {}, cipher)),
        QStringList {"hidden"});
    // Without the cipher the stored text is all there is to compare.
    EXPECT_TRUE(names(RecipientLabels(dialect(), QStringLiteral("ACME"), QStringLiteral("987654321"))).isEmpty());
}

TEST_P(GenReportsQueriesTest, FormTotalsJoinsDetailAndCompanyByState)
{
    // Only r1 and r5 get a detail row. r2 has none and must still be listed, with an empty Rents,
    // so an inner join on the detail would lose it.
    SeedDetail(db(), {"1099MISC", 1, "", "", "", {}, {}, QStringLiteral("_Base")},
        {{QStringLiteral("Rents"), QStringLiteral("100.00")}});
    SeedDetail(db(), {"1099MISC", 5, "", "", "", {}, {}, QStringLiteral("_Base")},
        {{QStringLiteral("Rents"), QStringLiteral("50.25")}, {QStringLiteral("Royalties"), QStringLiteral("7.00")}});

    const auto all = FormTotals(dialect(), QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("All"));
    ASSERT_TRUE(all);
    EXPECT_EQ(names(*all), QStringList({"r1", "r5", "r2"}));
    EXPECT_EQ(Column(db(), *all, QStringLiteral("Rents")), QStringList({"100.00", "50.25", ""}));
    EXPECT_EQ(
        Column(db(), *all, QStringLiteral("CompanyName1")), QStringList({"Acme Payer", "Acme Payer", "Acme Payer"}));

    const auto ca = FormTotals(dialect(), QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("CA"));
    ASSERT_TRUE(ca);
    EXPECT_EQ(names(*ca), QStringList({"r1", "r5"}));

    // Only forms of the list name a table.
    EXPECT_FALSE(FormTotals(dialect(), QStringLiteral("ACME"), QStringLiteral("1042S"), {}));
    // A table name cannot be bound as a value, so a form ID outside the list must give no
    // statement at all.
    EXPECT_FALSE(FormTotals(dialect(), QStringLiteral("ACME"), QStringLiteral("1099MISCDetail\" --"), {}));
    // Running each statement proves that the tables and columns it names exist in the schema.
    for (const QString& form : TotalsFormIDs()) {
        const auto st = FormTotals(dialect(), QStringLiteral("ACME"), form, {});
        ASSERT_TRUE(st) << form.toStdString();
        EXPECT_TRUE(db().select(*st).has_value()) << form.toStdString();
    }
}

// A star becomes LIKE's wildcard, while a typed percent sign gets a backslash and stays a plain
// character. Blank text and the state "All" give no pattern, which means no filter.
TEST(GenReportsFilters, PatternsOfBoxesAndStateLists)
{
    EXPECT_EQ(FilterPattern(QStringLiteral("12*")), QStringLiteral("12%"));
    EXPECT_EQ(FilterPattern(QStringLiteral(" 12 ")), QStringLiteral(" 12 ")); // used untrimmed
    EXPECT_EQ(FilterPattern(QStringLiteral("50%")), QStringLiteral("50\\%"));
    EXPECT_FALSE(FilterPattern(QStringLiteral("   ")));
    EXPECT_FALSE(StatePattern(QStringLiteral("All")));
    EXPECT_FALSE(StatePattern(QString()));
    EXPECT_EQ(StatePattern(QStringLiteral("CA")), QStringLiteral("CA"));
    EXPECT_EQ(TotalsFormIDs().size(), 28);
    EXPECT_FALSE(TotalsFormIDs().contains(QStringLiteral("1042S")));
    EXPECT_EQ(StateCodes().size(), 50);
}

INSTANTIATE_TEST_SUITE_P(Engines, GenReportsQueriesTest, TestEngines(), TestEngineName);

} // namespace

/*
 * Checks the queries that tell whether a company has recipients to charge for, recipients to
 * export or bulk TIN orders still pending. Each test adds rows step by step and asks the same
 * OrderQueries object again, so an answer has to come from the database at each call and not from
 * a value kept earlier. Rows of a second company show that the counts stay within the company
 * asked for.
 */
#include "service/OrderQueries.h"

#include "xml/DocumentFixture.h"

namespace {

class OrderCounts : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The apostrophe would end an SQL string early if the name were pasted into a query
        // unescaped.
        AddCompany(Company(QStringLiteral("O'NEIL")));
        AddCompany(Company(QStringLiteral("OTHER")));
    }
    void AddBtin(const QString& company, int orderID, const char* status)
    {
        cTWKBTINResults row;
        row.CompanyID = company;
        row.OrderID = QString::number(orderID);
        row.Status = QLatin1String(status);
        // A failed ASSERT_TRUE leaves only this helper, so the calling test still goes on.
        ASSERT_TRUE(twk().Insert(row, RecordKind::BTINResults, false)) << prompter_.said.join('\n').toStdString();
    }
    static std::function<void(cBatch&)> Validated()
    {
        return [](cBatch& b) { b.Recipient->SysValidated = QStringLiteral("Y"); };
    }
};

TEST_P(OrderCounts, ChargeCountLeavesOutCopiesWhileExportCountsThem)
{
    const OrderQueries oneil(QStringLiteral("O'NEIL"));
    EXPECT_EQ(oneil.GetTotalForCharge(), "0");
    EXPECT_FALSE(oneil.HasRecipToExport());

    // Only correction copies pending: something to export, nothing to charge.
    AddRecipient(QStringLiteral("O'NEIL"), QStringLiteral("1099INT"), 1, InBatch("_CorrectionG", "G"));
    AddRecipient(QStringLiteral("O'NEIL"), QStringLiteral("1099INT"), 2, InBatch("_CorrectionC", "C"));
    EXPECT_EQ(oneil.GetTotalForCharge(), "0");
    EXPECT_TRUE(oneil.HasRecipToExport());

    AddRecipient(QStringLiteral("O'NEIL"), QStringLiteral("1099INT"), 3, Validated());
    AddRecipient(QStringLiteral("O'NEIL"), QStringLiteral("1098E"), 1, InBatch("_Base", "B-G"));
    AddRecipient(QStringLiteral("O'NEIL"), QStringLiteral("1098E"), 2); // not validated
    AddRecipient(QStringLiteral("O'NEIL"), QStringLiteral("1098E"), 3, InBatch("_Base", "", "S")); // transmitted
    AddRecipient(QStringLiteral("OTHER"), QStringLiteral("1098E"), 1, Validated());
    // The two are 1099INT recipient 3 and 1098E recipient 1. The correction copies, the
    // unvalidated and the transmitted recipient and the one of OTHER are left out.
    EXPECT_EQ(oneil.GetTotalForCharge(), "2");
    EXPECT_EQ(OrderQueries(QString()).GetTotalForCharge(), "0");
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
}

TEST_P(OrderCounts, PendingBulkTinOrdersOfTheCompanyOnly)
{
    const OrderQueries oneil(QStringLiteral("O'NEIL"));
    AddBtin(QStringLiteral("OTHER"), 1, "P");
    AddBtin(QStringLiteral("O'NEIL"), 2, "R");
    // Neither row counts yet: the one with status P belongs to OTHER, and O'NEIL's own has status
    // R.
    EXPECT_FALSE(oneil.HasPBTIN());
    AddBtin(QStringLiteral("O'NEIL"), 3, "P");
    EXPECT_TRUE(oneil.HasPBTIN());

    // A query that fails is reported under its own title and answers no.
    ASSERT_TRUE(db().exec({QStringLiteral("DROP TABLE \"BTINResults\""), {}}));
    EXPECT_FALSE(oneil.HasPBTIN());
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said[0].startsWith("error|HasPBTIN()|BTIN Check Failed: "))
        << prompter_.said[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderCounts, TestEngines(), TestEngineName);

} // namespace

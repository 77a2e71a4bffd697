/*
 * Runs whole-company writes against each test engine: load, rename, delete and edit. SetUp stores
 * one company with rows in eleven tables, and RowsOf then reports which tables still name a given
 * id. A rename must move all of them, while a delete leaves just the order and Bulk TIN rows. The
 * edit tests load a company, change a copy and pass both to CompareAndUpdate, which needs the
 * loaded state to compare with.
 */
#include "DataFixture.h"
#include "app/TransactionScope.h"
#include "data/cOrder.h"
#include "data/cStoredDocument.h"

namespace {

// The expected numbers in the tests follow from what SetUp inserts, so a row added there can
// change the table counts below.
class CompanyWrites : public DataTest
{
protected:
    // ACME with a logo, a 1099-MISC and a 1099-INT recipient, an order and a Bulk TIN result.
    void SetUp() override
    {
        DataTest::SetUp();
        cCompany acme = Company(QStringLiteral("ACME"));
        // The length is given because the bytes are binary. 0x89 cannot begin a UTF-8 character,
        // so a picture that passed through text on its way to the database would come back
        // changed.
        acme.Logo.LogoImage = QByteArray("\x89PNG logo bytes", 15);
        ASSERT_TRUE(twk().Insert(acme, RecordKind::Company, false));
        for (const QString& form : {QStringLiteral("1099MISC"), QStringLiteral("1099INT")}) {
            cBatch b = Recipient(QStringLiteral("ACME"), form, 1);
            ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
        }
        cOrder order;
        order.OrderID = QStringLiteral("1042");
        order.OrderSeq = QStringLiteral("0");
        order.CompanyID = QStringLiteral("ACME");
        order.FormID = order.BatchID = order.OrderType = QStringLiteral("OS");
        cOrderReceipts receipt;
        // The receipt is tied to its order by OrderID and OrderSeq and gets no company of its own,
        // so the delete test looks for it by order number.
        receipt.OrderID = order.OrderID;
        receipt.OrderSeq = order.OrderSeq;
        receipt.Seq = QStringLiteral("1");
        receipt.CardNumber = QStringLiteral("4111111111111111");
        order.Receipts << receipt;
        ASSERT_TRUE(twk().Insert(order, RecordKind::Receipt, false));
        cTWKBTINResults result;
        result.CompanyID = QStringLiteral("ACME");
        result.OrderID = QStringLiteral("77");
        result.Status = QStringLiteral("P");
        ASSERT_TRUE(twk().Insert(result, RecordKind::BTINResults, false));
        cTWKBTINResultDocs resultDoc;
        resultDoc.CompanyID = QStringLiteral("ACME");
        resultDoc.OrderID = QStringLiteral("77");
        resultDoc.XMLSourceDoc = QByteArray("results");
        ASSERT_TRUE(twk().Insert(resultDoc, RecordKind::BTINResultDoc, false));
    }

    // Rows that still name the company, in every table that holds a CompanyID.
    QStringList RowsOf(const QString& companyID)
    {
        // A table that gains a CompanyID belongs in this list too, or rows left behind in it go
        // unnoticed. The order matters as well, since the delete test compares the result as an
        // ordered list.
        QStringList tables = {QStringLiteral("Company"), QStringLiteral("CompanyLogo"), QStringLiteral("Batch"),
            QStringLiteral("Recipient"), QStringLiteral("RecipientBarcode"), QStringLiteral("MiscInfo"),
            QStringLiteral("Orders"), QStringLiteral("BTINResults"), QStringLiteral("BTINResultDocs"),
            QStringLiteral("1099MISCDetail"), QStringLiteral("1099INTDetail")};
        QStringList found;
        // Only tables with a matching row are reported, as in "Orders=1", so an empty list means
        // that no listed table names the company.
        for (const QString& t : tables)
            if (const int n = Count(t, QStringLiteral("\"CompanyID\" = ?"), {companyID}); n != 0)
                found << t + u'=' + QString::number(n);
        return found;
    }
};

TEST_P(CompanyWrites, LoadsWithItsLogo)
{
    const std::optional<cCompany> acme = twk().GetCompany(QStringLiteral("ACME"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->Name1, QStringLiteral("ACME Payer"));
    EXPECT_EQ(acme->Logo.CompanyID, QStringLiteral("ACME"));
    EXPECT_EQ(acme->Logo.LogoImage, QByteArray("\x89PNG logo bytes", 15));

    // An unknown id is not a failure: the optional is filled, but with a company whose CompanyID
    // is empty. Callers have to test the id to tell a missing company from a found one.
    const std::optional<cCompany> none = twk().GetCompany(QStringLiteral("NOBODY"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->CompanyID.isEmpty());
    EXPECT_FALSE(none->Logo.LogoImage);
}

TEST_P(CompanyWrites, RenameLeavesNoRowUnderTheOldId)
{
    std::optional<cCompany> cur = twk().GetCompany(QStringLiteral("ACME"));
    ASSERT_TRUE(cur);
    // The loaded company keeps the old id, by which the stored rows are found, and the copy
    // carries the new one.
    cCompany renamed = *cur;
    renamed.CompanyID = QStringLiteral("ACME2");
    renamed.DateStamp = QStringLiteral("2013-01-16 08:00:00");
    ASSERT_TRUE(twk().CompareAndUpdate(*cur, renamed, RecordKind::Company, false))
        << prompter_.said.join('\n').toStdString();

    EXPECT_EQ(RowsOf(QStringLiteral("ACME")), QStringList());
    // Eleven is the full length of the list in RowsOf, so each of those tables must hold a row
    // under the new id.
    EXPECT_EQ(RowsOf(QStringLiteral("ACME2")).size(), 11);
    const std::optional<cCompany> after = twk().GetCompany(QStringLiteral("ACME2"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Logo.LogoImage, QByteArray("\x89PNG logo bytes", 15));
    EXPECT_TRUE(
        twk()
            .GetRecipientItem(QStringLiteral("ACME2"), QStringLiteral("1099INT"), QStringLiteral("1099INT_Base"), 1)
            ->Recipient->IRSForm);
}

// A company deleted takes its recipients and their parts along, and leaves its order ledger: the
// orders it paid for, their receipts and its Bulk TIN results stay listed after it is gone.
TEST_P(CompanyWrites, DeleteTakesItsRecipientsAndKeepsItsOrderLedger)
{
    // The second company shows that the delete is limited to one id. It has no order, no Bulk TIN
    // rows and no 1099-INT recipient, which leaves 7 of the 11 tables.
    cCompany other = Company(QStringLiteral("OTHER"));
    ASSERT_TRUE(twk().Insert(other, RecordKind::Company, false));
    cBatch b = Recipient(QStringLiteral("OTHER"), QStringLiteral("1099MISC"), 1);
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));

    std::optional<cCompany> acme = twk().GetCompany(QStringLiteral("ACME"));
    ASSERT_TRUE(twk().Delete(*acme, RecordKind::Company, false));
    EXPECT_EQ(RowsOf(QStringLiteral("ACME")), QStringList({"Orders=1", "BTINResults=1", "BTINResultDocs=1"}));
    EXPECT_EQ(Count(QStringLiteral("OrderReceipts"), QStringLiteral("\"OrderID\" = 1042")), 1);
    EXPECT_EQ(RowsOf(QStringLiteral("OTHER")).size(), 7); // its own rows are untouched
}

TEST_P(CompanyWrites, LargeCompanyIsDeletedInChunks)
{
    cCompany big = Company(QStringLiteral("BIG"));
    ASSERT_TRUE(twk().Insert(big, RecordKind::Company, false));
    // The scope puts all 1001 inserts into one transaction, and Insert gets true as its last
    // argument here, where calls outside a scope pass false. With chunks of 500 or 1000, for
    // example, 1001 leaves a last chunk of a single row.
    TransactionScope tx(db());
    for (int seq = 1; seq <= 1001; ++seq) {
        cBatch b = Recipient(QStringLiteral("BIG"), QStringLiteral("1099MISC"), seq);
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, true));
    }
    // The commit has to come before the delete, which is called with false like the other writes
    // made outside a scope.
    ASSERT_TRUE(tx.commit());
    ASSERT_TRUE(twk().Delete(big, RecordKind::Company, false));
    EXPECT_EQ(RowsOf(QStringLiteral("BIG")), QStringList());
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"CompanyID\" = 'ACME'")), 2);
}

TEST_P(CompanyWrites, EditWithoutPictureClearsTheLogoAndMissingLogoRowIsMade)
{
    std::optional<cCompany> cur = twk().GetCompany(QStringLiteral("ACME"));
    cCompany edited = *cur;
    edited.Logo = edited.Logo.Clone(); // "Remove" in the logo dialog
    edited.Name2 = QStringLiteral("Second line");
    ASSERT_TRUE(twk().CompareAndUpdate(*cur, edited, RecordKind::Company, false));
    EXPECT_TRUE(Value(QStringLiteral("SELECT \"LogoImage\" FROM \"CompanyLogo\"")).isNull());

    // The company now stands without a logo row, so the next save cannot just update the picture
    // and has to insert the row.
    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"CompanyLogo\""), {}}));
    // The first save changed the stored company, so it is loaded again to give the next save a
    // current state to compare with.
    cur = twk().GetCompany(QStringLiteral("ACME"));
    edited = *cur;
    edited.Logo.LogoImage = QByteArray("new");
    ASSERT_TRUE(twk().CompareAndUpdate(*cur, edited, RecordKind::Company, false));
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"LogoImage\" FROM \"CompanyLogo\" WHERE \"CompanyID\" = 'ACME'")).toByteArray(),
        QByteArray("new"));
}

TEST_P(CompanyWrites, UpdateOfAVanishedCompanyFails)
{
    std::optional<cCompany> cur = twk().GetCompany(QStringLiteral("ACME"));
    // The company disappears between load and save. The save must report failure and must not
    // leave a logo row without a company, even though an ordinary save makes a missing one.
    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Company\""), {}}));
    cCompany edited = *cur;
    edited.City = QStringLiteral("Elsewhere");
    EXPECT_FALSE(twk().CompareAndUpdate(*cur, edited, RecordKind::Company, false));
    EXPECT_EQ(Count(QStringLiteral("CompanyLogo")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyWrites, TestEngines(), TestEngineName);

} // namespace

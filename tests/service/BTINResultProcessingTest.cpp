/*
 * Reads the result document stored for an order, whose lines are an account "batch|Seq", a comma
 * and a result code, and looks up the recipients behind them. Process collects the unmatched
 * recipients as rows, while Export writes a CSV line for each recipient it finds, matched or not.
 * Both report through the prompter and return whether the run reached the end. The tests put an
 * order and its document into the database first, then compare the rows, the bytes and the
 * messages.
 */
#include "service/BTINResultProcessing.h"

#include "BTINFixture.h"
#include "data/TestCipher.h"

#include <QBuffer>

namespace {

using Row = BTINResultProcessing::Row;

class BTINResultProcessingTest : public BTINTest
{
protected:
    // Returns the rows even when the run fails, so a test can see what was collected before the
    // stop; the outcome itself goes to ok_.
    QList<Row> Process(int order)
    {
        QList<Row> rows;
        ok_ = BTINResultProcessing(QStringLiteral("PAYER1"), QString::number(order)).Process(rows);
        return rows;
    }
    // Works like Process above: the bytes written before a failure are returned too.
    QByteArray Export(int order)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ok_ = BTINResultProcessing(QStringLiteral("PAYER1"), QString::number(order)).Export(out);
        return out.data();
    }

    // Holds the outcome of the latest Process or Export, so it has to be checked before the next
    // call.
    bool ok_ = false;
};

// Results of every kind: a mismatch, a match, a code outside the table, a recipient deleted since
// the order, a line that is no result line.
const QByteArray kResult = "1099MISC_Base|12,3\r\n"
                           "1099MISC_Base|13,0\r\n"
                           "1099INT_Base|1,9\r\n"
                           "1099MISC_Base|99,1\r\n"
                           "a line without a separator\r\n";

TEST_P(BTINResultProcessingTest, ListsTheUnmatchedRecipientsThatStillExist)
{
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("R"));
    AddResultDoc(QStringLiteral("PAYER1"), 1000, kResult);

    const QList<Row> rows = Process(1000);
    ASSERT_TRUE(ok_) << prompter_.said.join('\n').toStdString();
    // Five lines give two rows: Seq 13 has code 0 and matches, Seq 99 no longer exists, and the
    // last line is no result.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].CompanyID, QStringLiteral("PAYER1"));
    EXPECT_EQ(rows[0].FormID, QStringLiteral("1099MISC"));
    EXPECT_EQ(rows[0].BatchID, QStringLiteral("1099MISC_Base")); // never the correction copy of Seq 12
    EXPECT_EQ(rows[0].Seq, QStringLiteral("12"));
    EXPECT_EQ(rows[0].TaxID, QStringLiteral("111111111"));
    EXPECT_EQ(rows[0].Problem, QStringLiteral("Name/TIN Do not match IRS Records"));
    EXPECT_EQ(rows[1].FormID, QStringLiteral("1099INT"));
    // Code 9 has no text in the table. The recipient is still listed as unmatched, with an empty
    // problem.
    EXPECT_EQ(rows[1].Problem, QString());
    EXPECT_EQ(prompter_.texts(), QStringList {QStringLiteral("Processing Complete!")});
    // Processing shows the results but does not write them to the recipients.
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"BTINStatus\" <> 'P'")), 0);
}

TEST_P(BTINResultProcessingTest, ExportsEveryFoundRecipientWithItsResultQuotedAsCsv)
{
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("R"));
    AddResultDoc(QStringLiteral("PAYER1"), 1000, kResult);

    // The matched Seq 13 is included here, unlike in Process. Names and results are quoted and a
    // quote inside is doubled, so Twelve "Tools" becomes "Twelve ""Tools"""; the TaxID stands
    // bare.
    EXPECT_EQ(Export(1000),
        "111111111,\"Twelve \"\"Tools\"\"\",\"Name/TIN Do not match IRS Records\"\r\n"
        "222222222,\"Thirteen\",\"Good Match\"\r\n"
        "333333333,\"Interest\",\"\"\r\n");
    EXPECT_TRUE(ok_);
    EXPECT_EQ(prompter_.texts(), QStringList {QStringLiteral("Export Complete!")});
}

TEST_P(BTINResultProcessingTest, AnAccountWithoutSeqStopsTheRunWhereItIsRead)
{
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("R"));
    // Lines two and three have a batch but no "|Seq", once with a matching code and once with an
    // unmatched one. The valid fourth line shows whether a run went on after the stop.
    AddResultDoc(QStringLiteral("PAYER1"), 1000,
        "1099MISC_Base|12,3\r\n1099MISC_Base,0\r\n1099MISC_Base,3\r\n"
        "1099MISC_Base|13,3\r\n");

    // Processing passes over the matched line and stops at the unmatched one.
    EXPECT_EQ(Process(1000).size(), 1);
    EXPECT_FALSE(ok_);
    // The error is the sole message; "Processing Complete!" must not follow it. Entries of said
    // hold kind, title and text separated by "|", whereas texts() gives the text alone.
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said[0].startsWith(QStringLiteral("error|cmdProcess_Click()|Process Bulk TIN Error: ")));

    // The export looks up every line, so it stops at the matched one; the lines before stay.
    EXPECT_EQ(Export(1000), "111111111,\"Twelve \"\"Tools\"\"\",\"Name/TIN Do not match IRS Records\"\r\n");
    EXPECT_FALSE(ok_);
}

TEST_P(BTINResultProcessingTest, OnlyARetrievedOrderIsProcessed)
{
    EXPECT_TRUE(BTINResultProcessing::CheckRetrieved(QStringLiteral("R")));
    EXPECT_FALSE(BTINResultProcessing::CheckRetrieved(QStringLiteral("P")));
    // There is one message for the two calls: the check of "R" passes silently.
    EXPECT_EQ(prompter_.texts(),
        QStringList {
            QStringLiteral("In order to process a Bulk TIN File, the system first needs to retrieve it. Please "
                           "click on 'Import Available Results' button first, and try again.")});
}

TEST_P(BTINResultProcessingTest, ShowsEncipheredRecipientsInClearText)
{
    // Seq 13 is stored enciphered and flagged as such, while the other recipients stay in clear
    // text.
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"TaxID\" = ?, \"Name1\" = ?, \"Encrypted\" = 'Y' "
                                          "WHERE \"BatchID\" = '1099MISC_Base' AND \"Seq\" = 13"),
        {TestCipher().Encrypt(QStringLiteral("222222222")), TestCipher().Encrypt(QStringLiteral("Thirteen"))}}));
    // This object must read what the temporary ones above enciphered, so the test cipher may not
    // depend on its instance.
    const TestCipher cipher;
    twk().SetFieldCipher(&cipher);
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("R"));
    AddResultDoc(QStringLiteral("PAYER1"), 1000, "1099MISC_Base|13,2\r\n");

    const QList<Row> rows = Process(1000);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].TaxID, QStringLiteral("222222222"));
    EXPECT_EQ(rows[0].Name1, QStringLiteral("Thirteen"));
    // The export has to decipher too, not just the list.
    EXPECT_EQ(Export(1000), "222222222,\"Thirteen\",\"TIN Not Issued\"\r\n");
    twk().SetFieldCipher(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, BTINResultProcessingTest, TestEngines(), TestEngineName);

} // namespace

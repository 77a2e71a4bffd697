/*
 * Seeds companies, recipients and orders with known faults, runs the operator's audit checks over
 * them and compares the report files line by line. The fixture's helpers write the rows; a check
 * gets the database, a folder and a start time, and returns an Outcome with the findings, the
 * report's path and any error. Lines then reads that report back. The last test goes through Run
 * instead, which takes the database from the global adbDB1 and the folder from a dialog.
 */
#include "processing/OperatorAudit.h"

#include "app/AppGlobals.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The test framework builds a new fixture object for each test and engine, so the database and the
// report folder are not shared between tests.
class OperatorAuditChecks : public ::testing::TestWithParam<DbEngine>
{
protected:
    void Exec(const QString& sql, const QVariantList& binds = {})
    {
        // A failed ASSERT returns from Exec alone: the failure is recorded, but the calling test
        // goes on with its next line.
        ASSERT_TRUE(tdb.db().exec({sql, binds})) << sql.toStdString();
    }

    // Adds the company together with its 1099MISC batch B1. Recipient writes its rows under that
    // same batch, so the tests call Company first.
    void Company(const QString& id, const QString& stamp = QStringLiteral("01/02/2013"))
    {
        Exec(QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"DateStamp\") VALUES (?, ?)"), {id, stamp});
        Exec(QStringLiteral(
                 "INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES (?, '1099MISC', 'B1')"),
            {id});
    }
    // A recipient of Form 1099-MISC, with its detail row unless told otherwise.
    void Recipient(const QString& company, int seq, const QString& taxID, bool detail = true,
        const QVariant& corrected = SqlStatement::null(), const QString& stamp = QStringLiteral("S1"))
    {
        Exec(QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", "
                            "\"CorrectedReturn\", \"DateStamp\") VALUES (?, '1099MISC', 'B1', ?, ?, ?, ?)"),
            {company, seq, taxID, corrected, stamp});
        // A recipient left without this row is what the integrity check reports.
        if (detail)
            Exec(QStringLiteral("INSERT INTO \"1099MISCDetail\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\") "
                                "VALUES (?, '1099MISC', 'B1', ?)"),
                {company, seq});
    }
    void Order(int id, const QString& company, const QString& customer,
        const QString& type = QStringLiteral("SOFTWARE"), const QString& status = QStringLiteral("P"))
    {
        // The receive date is fixed and the transmission date is empty; the duplicate report shows
        // them as "01/05/2013" and as nothing after its label.
        Exec(
            QStringLiteral("INSERT INTO \"TWKOrders\" (\"OrderID\", \"CompanyID\", \"CustomerID\", \"OrderType\", "
                           "\"OrderStatus\", \"RecvDate\", \"IRSTransDate\") VALUES (?, ?, ?, ?, ?, '01/05/2013', '')"),
            {id, company, customer, type, status});
    }
    QStringList Lines(const OperatorAudit::Outcome& outcome)
    {
        // The report ends with a line break, so the split leaves one empty string at the end. That
        // is why the expected lists close with QString().
        return QString::fromLatin1(readTestFile(outcome.reportPath)).split(QStringLiteral("\r\n"));
    }

    TestDatabase tdb {GetParam()};
    QTemporaryDir dir;
    // A fixed start makes the report's name predictable: 3 February 2013, 04:05:06 becomes
    // "02032013040506", month first.
    const QDateTime start {QDate(2013, 2, 3), QTime(4, 5, 6)};
    TestStatus status;
};

// The same four recipients serve both checks, and each check must pass over the other's fault.
// Recipient 4 has nine digits, so it concerns the integrity check alone; recipient 2 has its
// detail row, so it concerns the tax ID check alone.
TEST_P(OperatorAuditChecks, EachCheckReportsExactlyTheSeededFault)
{
    Company(QStringLiteral("ACME"));
    Recipient(QStringLiteral("ACME"), 1, QStringLiteral("123 45 6789")); // cleans to nine digits
    Recipient(QStringLiteral("ACME"), 2, QStringLiteral("12-3456789")); // the dash stays: ten
    Recipient(QStringLiteral("ACME"), 3, QStringLiteral("1"), true, QStringLiteral("G")); // correction copy
    Recipient(QStringLiteral("ACME"), 4, QStringLiteral("987654321"), false); // no detail row

    const OperatorAudit::Outcome tin = OperatorAudit::CheckInvalidTaxIDs(tdb.db(), dir.path(), start);
    ASSERT_TRUE(tin.error.isEmpty()) << tin.error.toStdString();
    EXPECT_EQ(QFileInfo(tin.reportPath).fileName(), QStringLiteral("InvalidTaxIDReport-02032013040506.txt"));
    // The line shows the tax ID as it was stored, dash included. Recipient 3 is absent although
    // "1" is far too short, because its CorrectedReturn is set.
    EXPECT_EQ(Lines(tin), (QStringList {QStringLiteral("ACME,B1,1099MISC,2,12-3456789,Invalid TaxID"), QString()}));

    // The start is the same as for the check before, yet both reports fit in the folder because
    // the name begins differently for each check.
    const OperatorAudit::Outcome integrity = OperatorAudit::CheckRecipientIntegrity(tdb.db(), dir.path(), start);
    ASSERT_TRUE(integrity.error.isEmpty()) << integrity.error.toStdString();
    EXPECT_EQ(Lines(integrity), (QStringList {QStringLiteral("1,ACME,B1,1099MISC,4"), QString()}));

    // A report of that name already there is never replaced: the check stops with a message.
    const OperatorAudit::Outcome again = OperatorAudit::CheckRecipientIntegrity(tdb.db(), dir.path(), start);
    EXPECT_FALSE(again.error.isEmpty());
    // This reads the path from the first run, which shows that the refused second run left the
    // earlier report as it was.
    EXPECT_EQ(Lines(integrity), (QStringList {QStringLiteral("1,ACME,B1,1099MISC,4"), QString()}));

    // No duplicate orders: no file.
    const OperatorAudit::Outcome dup = OperatorAudit::CheckDuplicateOrders(tdb.db(), dir.path(), start);
    EXPECT_EQ(dup.findings, 0);
    EXPECT_TRUE(dup.reportPath.isEmpty());
    // The two files are the tax ID report and the first integrity report; the refused run and the
    // duplicate check added none.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// The integrity check joins every recipient with the detail tables in one statement: a detail row
// counts only when its whole key matches and it sits in its own form's table, and the findings are
// numbered across companies and forms in key order.
TEST_P(OperatorAuditChecks, IntegrityMatchesTheWholeKeyInTheFormsOwnTable)
{
    // Company and Recipient are tied to form 1099MISC and batch B1. These local helpers take every
    // part of the key, so that a test row can differ from its recipient in just one part.
    const auto batch = [&](const QString& company, const QString& form, const QString& id) {
        Exec(QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES (?, ?, ?)"),
            {company, form, id});
    };
    const auto recipient = [&](const QString& company, const QString& form, const QString& id, int seq,
                               const QVariant& corrected = SqlStatement::null()) {
        Exec(QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                            "\"CorrectedReturn\") VALUES (?, ?, ?, ?, ?)"),
            {company, form, id, seq, corrected});
    };
    // The table is given apart from the form, which lets a row for one form be put in another
    // form's table.
    const auto detail = [&](const QString& table, const QString& company, const QString& form, const QString& id,
                            int seq) {
        // A table name cannot be bound as a value, so it is put into the text with arg(); the key
        // values are still bound.
        Exec(QStringLiteral("INSERT INTO \"%1\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\") VALUES (?, ?, ?, ?)")
                 .arg(table),
            {company, form, id, seq});
    };
    for (const QString& company : {QStringLiteral("ACME"), QStringLiteral("BETA")}) {
        Exec(QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\") VALUES (?)"), {company});
        batch(company, QStringLiteral("1099MISC"), QStringLiteral("B1"));
        batch(company, QStringLiteral("1099MISC"), QStringLiteral("B2"));
        batch(company, QStringLiteral("1099INT"), QStringLiteral("B1"));
    }
    batch(QStringLiteral("ACME"), QStringLiteral("W2G"), QStringLiteral("B1"));
    batch(QStringLiteral("ACME"), QStringLiteral("3922"), QStringLiteral("B1"));
    batch(QStringLiteral("ACME"), QStringLiteral("ZZZ"), QStringLiteral("B1"));

    // Whole: ACME 1099-MISC B1/1, 1099-INT B1/1, W-2G B1/1; BETA 1099-INT B1/2.
    recipient("ACME", "1099MISC", "B1", 1);
    detail("1099MISCDetail", "ACME", "1099MISC", "B1", 1);
    recipient("ACME", "1099INT", "B1", 1);
    detail("1099INTDetail", "ACME", "1099INT", "B1", 1);
    recipient("ACME", "W2G", "B1", 1);
    detail("W2GDetail", "ACME", "W2G", "B1", 1);
    recipient("BETA", "1099INT", "B1", 2);
    detail("1099INTDetail", "BETA", "1099INT", "B1", 2);
    // Missing: the detail row is under the other batch, of another company, of another Seq, or in
    // another form's table; a correction copy counts like any recipient; a FormID of no form, and
    // a form whose table this database lacks.
    recipient("ACME", "1099MISC", "B2", 1);
    // ACME has a detail row for 1099MISC, B1, Seq 1. It differs from this recipient in the company
    // alone and must not count for it.
    recipient("BETA", "1099MISC", "B1", 1);
    // This one does have its detail row, so it is the fifth whole recipient. Its row also stands
    // next to Seq 3, which has none.
    recipient("BETA", "1099MISC", "B1", 2);
    detail("1099MISCDetail", "BETA", "1099MISC", "B1", 2);
    recipient("BETA", "1099MISC", "B1", 3);
    recipient("BETA", "1099MISC", "B1", 4);
    // The key matches BETA's recipient 4 in full, form included, but the row sits in the 1099INT
    // table and so does not count.
    detail("1099INTDetail", "BETA", "1099MISC", "B1", 4);
    recipient("ACME", "1099INT", "B1", 2, QStringLiteral("G"));
    recipient("ACME", "ZZZ", "B1", 1);
    recipient("ACME", "3922", "B1", 1);
    detail("3922Detail", "ACME", "3922", "B1", 1);
    // The table goes after its row was written, so the recipient was whole until now. The check
    // must report it as missing its detail and still finish without an error.
    Exec(QStringLiteral("DROP TABLE \"3922Detail\""));

    const OperatorAudit::Outcome outcome = OperatorAudit::CheckRecipientIntegrity(tdb.db(), dir.path(), start);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // Twelve recipients were added and five have a matching detail row, which leaves seven.
    EXPECT_EQ(outcome.findings, 7);
    // The form sorts before the batch: finding 2 is in batch B2 of 1099MISC and still comes before
    // finding 3, in batch B1 of 3922. The numbers run on from ACME to BETA.
    EXPECT_EQ(Lines(outcome),
        (QStringList {QStringLiteral("1,ACME,B1,1099INT,2"), QStringLiteral("2,ACME,B2,1099MISC,1"),
            QStringLiteral("3,ACME,B1,3922,1"), QStringLiteral("4,ACME,B1,ZZZ,1"),
            QStringLiteral("5,BETA,B1,1099MISC,1"), QStringLiteral("6,BETA,B1,1099MISC,3"),
            QStringLiteral("7,BETA,B1,1099MISC,4"), QString()}));
    // The last status of the walk names every recipient looked at.
    EXPECT_EQ(status.texts.value(status.texts.size() - 1), QStringLiteral("Processed 12..."));
}

TEST_P(OperatorAuditChecks, DuplicateOrdersAreReportedBothWays)
{
    // Orders 1 and 2 of customer C1 carry the same recipients; 3 has one recipient stamped otherwise,
    // 4 is an Excel order, 5 is canceled, 6 has no "-" in its company, 7 belongs to another customer.
    for (const char* id : {"ORDERP1-X", "ORDERP2-X", "ORDERP3-X", "ORDERP4-X", "ORDERP5-X", "X", "ORDERP7-X"}) {
        Company(QString::fromLatin1(id));
        // The recipients are alike in tax ID and Seq, so the stamp "S2" is all that keeps the
        // third order's recipient from matching.
        Recipient(QString::fromLatin1(id), 1, QStringLiteral("123456789"), true, SqlStatement::null(),
            QString::fromLatin1(id) == u"ORDERP3-X" ? QStringLiteral("S2") : QStringLiteral("S1"));
    }
    Order(1, QStringLiteral("ORDERP1-X"), QStringLiteral("C1"));
    Order(2, QStringLiteral("ORDERP2-X"), QStringLiteral("C1"));
    Order(3, QStringLiteral("ORDERP3-X"), QStringLiteral("C1"));
    Order(4, QStringLiteral("ORDERP4-X"), QStringLiteral("C1"), QStringLiteral("EXCEL"));
    Order(5, QStringLiteral("ORDERP5-X"), QStringLiteral("C1"), QStringLiteral("SOFTWARE"), QStringLiteral("X"));
    Order(6, QStringLiteral("X"), QStringLiteral("C1"));
    Order(7, QStringLiteral("ORDERP7-X"), QStringLiteral("C2"));

    const OperatorAudit::Outcome dup = OperatorAudit::CheckDuplicateOrders(tdb.db(), dir.path(), start);
    ASSERT_TRUE(dup.error.isEmpty()) << dup.error.toStdString();
    // One pair of orders gives two findings, since it is reported from order 1 to order 2 and
    // again from 2 to 1.
    EXPECT_EQ(dup.findings, 2);
    const QStringList lines = Lines(dup);
    EXPECT_EQ(lines.mid(0, 8),
        (QStringList {QStringLiteral("0: Found Match: "), QStringLiteral("ORDERP1-X/1 -> ORDERP2-X/1"),
            QStringLiteral("OrderID: 1"), QStringLiteral("CustomerID: C1"),
            QStringLiteral("Company DateStamp: 01/02/2013"), QStringLiteral("Receive Date: 01/05/2013"),
            QStringLiteral("IRS Trans Date: "), QString()}));
    EXPECT_EQ(lines[8], QStringLiteral("1: Found Match: "));
    EXPECT_EQ(lines[9], QStringLiteral("ORDERP2-X/1 -> ORDERP1-X/1"));
    // The CSV part repeats both findings with nine fields to a row and closes with a row of nine
    // fields that hold one space.
    EXPECT_EQ(lines.mid(16),
        (QStringList {QStringLiteral("Total Found: 2"), QStringLiteral("CSV:"), QString(),
            QStringLiteral("\"1\",\"C1\",\"ORDERP1-X\",\"1\",\"ORDERP2-X\",\"1\",\"01/02/2013\",\"01/05/2013\",\"\""),
            QStringLiteral("\"2\",\"C1\",\"ORDERP2-X\",\"1\",\"ORDERP1-X\",\"1\",\"01/02/2013\",\"01/05/2013\",\"\""),
            QStringLiteral("\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \""), QString()}));
}

TEST_P(OperatorAuditChecks, RunAsksForTheFolderAndClosesWithItsMessage)
{
    TestPrompter prompter;
    // Run has no database parameter, so the test's connection has to be in the global before the
    // call.
    adbDB1 = tdb.connection();
    OperatorAudit::Run(OperatorAudit::Check::InvalidTaxIDs); // cancelled: nothing but the dialog
    EXPECT_EQ(prompter.said, QStringList {QStringLiteral("folder|Select Report Folder|")});
    prompter.said.clear();
    // Queued after the first Run, which had no answer waiting and so counted as cancelled.
    prompter.fileAnswers.push_back(dir.path());
    OperatorAudit::Run(OperatorAudit::Check::InvalidTaxIDs);
    // Entry 0 is the folder dialog again, as the list was cleared; entry 1 is the closing message.
    EXPECT_EQ(prompter.said.value(1), QStringLiteral("info||No Issues FOund"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // Lets go of the connection so that the global does not carry it beyond this test.
    adbDB1.reset();
}

INSTANTIATE_TEST_SUITE_P(Engines, OperatorAuditChecks, TestEngines(), TestEngineName);

} // namespace

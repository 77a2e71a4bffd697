/*
 * Runs the QuickBooks import of 1099-MISC recipients against recorded XML replies and checks what
 * reaches the database, what the user is told and what is cleaned up. The fixture fills a
 * temporary data folder, a folder of replies and two companies; each test then installs a
 * connector in the shared accounting link and starts either a full import or a plain connect. The
 * test keeps its own pointer to the connector, so the requests sent and the session state can be
 * read once the run is over. The link and the data folder are global, so they are put back after
 * each test.
 */
#include "import/QuickBooksImport.h"

#include "app/AppGlobals.h"
#include "import/FileQuickBooksTransport.h"
#include "import/ImportFixture.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"
#include "validation/cValidator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The 1099-MISC import from replies recorded as files, run as the import screen runs it: the
// active company "ACME" of form year 2012 holds an earlier 1099-MISC recipient that the import
// replaces, and another company's recipient that it leaves alone.
class QuickBooksImportRun : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        previous_ = sDataFolder;
        // The slash is added because QTemporaryDir::path() ends without one; the import's working
        // files are later looked for in QBData under this folder.
        sDataFolder = data_.path() + QStringLiteral("/");
        for (const char* name : {"VendorQueryRs.xml", "1099DetailRs.xml", "1099MappingRs.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_TEST_FIXTURES "/quickbooks/") + QLatin1String(name),
                replies_.filePath(QLatin1String(name))));
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Company\" SET \"FormYear\" = '2012'"), {}}));
        for (const char* id : {"ACME", "OTHER"}) {
            cCompany c = Company(QLatin1String(id));
            c.FormYear = QStringLiteral("2012");
            // ACME is already in the database, so only OTHER is inserted; the UPDATE above gives
            // the existing row the same form year.
            if (c.CompanyID != u"ACME") {
                ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
            }
            cBatch r = Recipient(QLatin1String(id), QStringLiteral("1099MISC"), 0);
            // 999.00 matches no amount the import is expected to write, so a leftover of the
            // earlier recipient shows up in the checks.
            r.Recipient->IRSForm->SetField(QStringLiteral("Rents"), QStringLiteral("999.00"));
            ASSERT_TRUE(twk().Insert(r, RecordKind::Recipient, false));
        }
        // Read back only now, so that the company in memory carries the year 2012 written by SQL;
        // the import takes its report dates from that year.
        twk().CurrentCompany = *twk().GetCompany(QStringLiteral("ACME"));
    }
    void TearDown() override
    {
        // A link made by Import holds the test's connector through its lambda; without this reset
        // the next test would still reach it, and the test without a connector depends on the
        // default link.
        RecipientImport::AccountingLink() = QuickBooksImport::Link();
        sDataFolder = previous_;
        ImportTest::TearDown();
    }
    // Import Data in the QuickBooks format, answering Yes, with the package reached through the
    // given connector (none: the one installed here).
    bool Import(std::shared_ptr<QuickBooksTransport> transport)
    {
        if (transport)
            RecipientImport::AccountingLink() = QuickBooksImport::Link([transport] { return transport; });
        RecipientImport run;
        run.iImportFormat = RecipientImport::QuickBooks;
        // The form selected is 1042-S, yet the tests expect 1099-MISC rows: the QuickBooks format
        // settles the form itself.
        run.FormID = QStringLiteral("1042S");
        prompter_.yesNoAnswers = {true};
        return run.Run();
    }
    QString Field(int seq, const QString& column)
    {
        // A column name cannot be a bound parameter, so it is spliced into the text; pass only
        // fixed names here. The sequence number is bound.
        return Value(
            QStringLiteral("SELECT r.\"%1\" FROM \"Recipient\" r WHERE r.\"CompanyID\" = 'ACME' AND r.\"Seq\" = ?")
                .arg(column),
            {seq})
            .toString();
    }
    // COALESCE turns NULL into an empty string, so a box that was never filled compares equal to
    // QString().
    QString Box(int seq, const QString& column)
    {
        return Value(
            QStringLiteral("SELECT COALESCE(\"%1\", '') FROM \"1099MISCDetail\" WHERE \"CompanyID\" = 'ACME' AND "
                           "\"Seq\" = ?")
                .arg(column),
            {seq})
            .toString();
    }
    // A folder that does not exist lists as empty, so this holds whether the import empties QBData
    // or removes it.
    QStringList workingFiles() const { return QDir(data_.filePath("QBData")).entryList(QDir::Files); }
    // Flattens the company's recipients into one string of Seq/TaxID/Rents; entries, so that two
    // states compare in one step. The LEFT JOIN keeps a recipient whose detail row is gone, with
    // an empty amount, and the order by Seq makes the string repeatable.
    QString AcmeRecipients()
    {
        QString out;
        auto q
            = db().select({QStringLiteral("SELECT r.\"Seq\", r.\"TaxID\", COALESCE(d.\"Rents\", '') FROM \"Recipient\" "
                                          "r LEFT JOIN \"1099MISCDetail\" d ON d.\"CompanyID\" = r.\"CompanyID\" AND "
                                          "d.\"Seq\" = r.\"Seq\" AND d.\"FormID\" = r.\"FormID\" WHERE r.\"CompanyID\" "
                                          "= 'ACME' ORDER BY 1"),
                {}});
        while (q && q->next())
            out += q->value(0).toString() + '/' + q->value(1).toString() + '/' + q->value(2).toString() + ';';
        return out;
    }

    QTemporaryDir data_;
    QTemporaryDir replies_;
    TestStatus status_;

private:
    QString previous_;
};

TEST_P(QuickBooksImportRun, EligibleVendorsWithAmountsBecomeRecipients)
{
    auto transport = std::make_shared<FileQuickBooksTransport>(replies_.path());
    ASSERT_TRUE(Import(transport)) << prompter_.said.join('\n').toStdString();

    // Acme and Bob qualify; Carl stays below the threshold, Dora is not eligible, Eve has only
    // direct sales, and the vendor without a TIN is named and passed over.
    EXPECT_EQ(Count("Recipient", "\"CompanyID\" = 'ACME'"), 2);
    EXPECT_EQ(Field(0, "TaxID"), QStringLiteral("123456789"));
    EXPECT_EQ(Field(0, "TINType"), QStringLiteral("1"));
    // Compared without regard to case; the ampersand must come out of the XML as a plain
    // character.
    EXPECT_EQ(Field(0, "Name1").toUpper(), QStringLiteral("ACME SUPPLY & CO"));
    EXPECT_EQ(Field(0, "Address1").toUpper(), QStringLiteral("100 MAIN ST")); // the first line repeats the name
    EXPECT_EQ(Box(0, "NonemployeeComp"), QStringLiteral("800.10"));
    EXPECT_EQ(Box(0, "Rents"), QString());
    EXPECT_EQ(Box(0, "DirectSalesInd"), QStringLiteral("N"));
    EXPECT_EQ(Field(1, "TINType"), QStringLiteral("2"));
    // The nine-digit ZIP code is stored without a hyphen.
    EXPECT_EQ(Field(1, "ZipCode"), QStringLiteral("616021234"));
    EXPECT_EQ(Box(1, "Rents"), QStringLiteral("650.00"));
    // Direct sales are marked on a vendor who qualifies through another box, here rents of 650.00,
    // but do not qualify a vendor alone, as Eve shows.
    EXPECT_EQ(Box(1, "DirectSalesInd"), QStringLiteral("Y"));
    EXPECT_EQ(Count("Recipient", "\"CompanyID\" = 'ACME' AND \"EFileStatus\" = 'P' AND \"SysValidated\" = 'N'"), 2);
    // Every imported recipient also needs its companion rows, so both counts match the two
    // recipients.
    EXPECT_EQ(Count("MiscInfo", "\"CompanyID\" = 'ACME'"), 2);
    EXPECT_EQ(Count("RecipientBarcode", "\"CompanyID\" = 'ACME' AND \"Image\" IS NOT NULL"), 2);
    // The other company's recipient is untouched.
    EXPECT_EQ(Count("Recipient", "\"CompanyID\" = 'OTHER'"), 1);

    EXPECT_TRUE(prompter_.said.contains("info||Import Complete\r\n\r\n2 recipients were imported into form 1099-MISC."))
        << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(prompter_.said.last(),
        "warning||These vendors have no tax ID in QuickBooks and were not imported:\nNo TIN Ltd");
    // The report asked for is the company's form year.
    EXPECT_TRUE(transport->requests.join("").contains("<FromReportDate>2012-01-01</FromReportDate>"));
    EXPECT_TRUE(workingFiles().isEmpty()) << workingFiles().join(',').toStdString();
    EXPECT_FALSE(transport->sessionOpen);
    EXPECT_EQ(status_.disabled, 0);
    // The validator is one shared object, so the import flag must be off again or it would still
    // be set for whatever is validated next.
    EXPECT_FALSE(cValidator::oValidator().FromImport());
}

// A run that stops leaves the company's 1099-MISC recipients as they were and no working file.
TEST_P(QuickBooksImportRun, FailedOrEmptyRunLeavesTheFormAsItWas)
{
    // One snapshot serves all the cases, since none of them may change the recipients.
    const QString before = AcmeRecipients();
    // A case spoils one step of the run: missingReply names a recorded file to leave out,
    // vendorReply replaces the vendor list, and refuse turns the session down. Null means the
    // recorded reply is used as it is; said is text that must appear among the messages.
    struct Case
    {
        const char* name;
        const char* missingReply;
        const char* vendorReply;
        bool refuse;
        QString said;
    };
    // The last two differ in kind: the first vendor reply never closes its tags and cannot be
    // parsed, while the second is well formed but its vendor X carries no mark of eligibility.
    const Case cases[] = {
        {"no session", nullptr, nullptr, true, QuickBooksImport::SessionFailureText()},
        {"detail query fails", "1099DetailRs.xml", nullptr, false, "Unable to issue 1099 Detail Query!"},
        {"mapping query fails", "1099MappingRs.xml", nullptr, false, "Unable to issue 1099 Mapping Query!"},
        {"malformed vendor reply", nullptr, "<QBXML><VendorRet>", false, "Unable to process input XML!"},
        {"no eligible vendor", nullptr, "<QBXML><VendorRet><Name>X</Name></VendorRet></QBXML>", false,
            "QuickBooks lists no vendor eligible for 1099."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir replies;
        for (const char* name : {"VendorQueryRs.xml", "1099DetailRs.xml", "1099MappingRs.xml"})
            if (!c.missingReply || qstrcmp(name, c.missingReply) != 0)
                QFile::copy(replies_.filePath(QLatin1String(name)), replies.filePath(QLatin1String(name)));
        if (c.vendorReply) {
            QFile::remove(replies.filePath("VendorQueryRs.xml"));
            writeTestFile(replies.filePath("VendorQueryRs.xml"), c.vendorReply);
        }
        auto transport = std::make_shared<FileQuickBooksTransport>(replies.path());
        transport->refuseSession = c.refuse;
        // The prompter lives through the whole loop, so messages of an earlier case must not count
        // for this one.
        prompter_.said.clear();
        EXPECT_FALSE(Import(transport));
        EXPECT_TRUE(prompter_.said.join('\n').contains(c.said)) << prompter_.said.join('\n').toStdString();
        EXPECT_TRUE(prompter_.texts().filter("Import Complete").isEmpty());
        EXPECT_EQ(AcmeRecipients(), before);
        EXPECT_TRUE(workingFiles().isEmpty());
        EXPECT_FALSE(transport->sessionOpen);
        EXPECT_EQ(status_.disabled, 0);
    }
}

TEST_P(QuickBooksImportRun, WithoutTheConnectorTheImportSaysItIsNotAvailable)
{
    // Nothing is asked or removed: the run ends with the reason.
    const QString before = AcmeRecipients();
    EXPECT_FALSE(Import(nullptr));
    // Comparing the whole list shows that this was the only message.
    EXPECT_EQ(prompter_.texts(), QStringList {QuickBooksTransport::NotAvailableText()});
    EXPECT_EQ(AcmeRecipients(), before);

    // Connecting without an import must give the same reason; the list still holds the first
    // message, so the last one is looked at.
    RecipientImport::AccountingLink().connect();
    EXPECT_EQ(prompter_.texts().last(), QuickBooksTransport::NotAvailableText());
}

// Connect shows the package's vendor list and the detail report of the form year, then ends the
// session; a refused session says so and shows nothing else.
TEST_P(QuickBooksImportRun, ConnectShowsTheRepliesOrTheRefusal)
{
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "connected");
        auto transport = std::make_shared<FileQuickBooksTransport>(replies_.path());
        transport->refuseSession = refuse;
        RecipientImport::AccountingLink() = QuickBooksImport::Link([transport] { return transport; });
        prompter_.said.clear();
        RecipientImport::AccountingLink().connect();
        const QStringList said = prompter_.texts();
        if (refuse) {
            EXPECT_EQ(said, QStringList {"Failed to connect!"});
        } else {
            // Exactly two messages, in the order of the requests: the vendor list, then the detail
            // report.
            ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
            EXPECT_TRUE(said.at(0).contains("<VendorRet>"));
            EXPECT_TRUE(said.at(1).contains("<ReportTitle>1099 Detail"));
            EXPECT_TRUE(transport->requests.join("").contains("<ToReportDate>2012-12-31</ToReportDate>"));
        }
        EXPECT_FALSE(transport->sessionOpen);
        EXPECT_TRUE(workingFiles().isEmpty());
    }
}

// The suite runs once for each database engine that TestEngines() supplies.
INSTANTIATE_TEST_SUITE_P(Engines, QuickBooksImportRun, TestEngines(), TestEngineName);

} // namespace

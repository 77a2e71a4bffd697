/*
 * Checks the files written for sending: orders, bulk TIN orders, print-and-mail files and the
 * envelope laid around a payload. The fixture stores one company with five recipients and installs
 * a public key whose private half the test side holds, so an encrypted envelope can be opened
 * again and its document compared. The main path runs from generating a file, through opening it,
 * to marking its recipients in the database. Failures are judged by the return value, the
 * prompter's messages, the files left in the folder and the recipients' status. Every test runs
 * once for each engine that TestEngines supplies.
 */
#include "DocumentFixture.h"
#include "app/Cipher.h"
#include "app/ProgramVersion.h"
#include "app/TextHelpers.h"
#include "support/ProcessingSideKeys.h"
#include "xml/mXMlGen.h"

#include <QFile>

namespace {

class TransmittalFiles : public DocumentTest
{
protected:
    // One key pair serves the whole suite, while SetUp installs the public key anew before each
    // test. A test may therefore delete or damage the installed file without spoiling the next
    // one.
    static void SetUpTestSuite() { ProcessingSideKeys::make(); }
    static void TearDownTestSuite() { ProcessingSideKeys::release(); }
    void SetUp() override
    {
        DocumentTest::SetUp();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs without its key.
        ASSERT_TRUE(ProcessingSideKeys::installPublicKey(sDataFolder));
        AddCompany(Company(QStringLiteral("PAYER1")));
        const auto validated = [](cBatch& b) { b.Recipient->SysValidated = QStringLiteral("Y"); };
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 1, validated);
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 2, validated);
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 3); // not validated
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1098E"), 1, validated);
        // Not passed through the validated step, yet the order carries it: of the five recipients
        // only number 3 of 1099INT stays behind.
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1098E"), 2, InBatch("_CorrectionG", "G"));
    }

    // The processing side's reading of an envelope file: its first line (with the CryptID), and
    // the document between the Payload tags, unsealed and decrypted with the private key.
    ProcessingSideKeys::Opened Open(const QString& path)
    {
        return ProcessingSideKeys::open(readTestFile(path), sDataFolder + QStringLiteral("opened.bin"));
    }

    // The column name is placed in the statement because SQL cannot bind identifiers, so it must
    // be a constant from the test. The other values are bound, and the company is fixed to PAYER1.
    QString Status(const QString& form, const QString& batch, int seq, const char* column)
    {
        return Value(
            QStringLiteral("SELECT \"%1\" FROM \"Recipient\" WHERE \"CompanyID\" = 'PAYER1' AND \"FormID\" = ? "
                           "AND \"BatchID\" = ? AND \"Seq\" = ?")
                .arg(QLatin1String(column)),
            {form, batch, seq})
            .toString();
    }
};

TEST_P(TransmittalFiles, OrderEnvelopeDecryptsToTheHashedDocumentAndMarksExactlyItsRecipients)
{
    TransmittalFile plain;
    ASSERT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 1, 0, false, plain));
    const QByteArray plainDocument = readTestFile(sXMLTransFolder + plain.FileName);
    // Removed before the order is made, because the folder is later expected to hold the order
    // file alone.
    QFile::remove(sXMLTransFolder + plain.FileName);

    TransmittalFile order;
    ASSERT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 1, 0, true, order))
        << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(order.RecipientCount, 4);
    EXPECT_EQ(TransFiles(), QStringList {order.FileName});

    const ProcessingSideKeys::Opened envelope = Open(sXMLTransFolder + order.FileName);
    ASSERT_FALSE(envelope.document.isEmpty()) << prompter_.said.join('\n').toStdString();
    // The document must survive encryption and the envelope byte for byte; any change of line ends
    // or encoding on the way would show here.
    EXPECT_EQ(envelope.document, plainDocument);
    const QString hashFile = sDataFolder + QStringLiteral("hash.xml");
    // GetFileHash works on a path, so the opened document is written out first. The match shows
    // that FileHash covers the plain document and not the encrypted payload or the envelope.
    writeTestFile(hashFile, envelope.document);
    EXPECT_EQ(GetFileHash(hashFile), order.FileHash);
    EXPECT_EQ(order.FileHash.size(), 44);

    EXPECT_TRUE(envelope.head.startsWith(QStringLiteral("<TWKEnvelope><RecipientCount>4</RecipientCount><CryptID>")));
    // The submission date is a literal, so the test depends on the fixture's clock standing at
    // 2013-01-15 10:30:00.
    EXPECT_TRUE(envelope.head.contains(QStringLiteral("<PrintMail>Y</PrintMail><BTINOrder>N</BTINOrder>"
                                                      "<SecureFileDeliv>N</SecureFileDeliv><FileHash>")
        + order.FileHash
        + QStringLiteral("</FileHash><SubmissionDate>2013-01-15 "
                         "10:30:00</SubmissionDate>")));
    EXPECT_TRUE(envelope.head.contains(QStringLiteral("<TWKProgramYear>2012</TWKProgramYear><RegInfo><EmailAddr>")));
    EXPECT_TRUE(readTestFile(sXMLTransFolder + order.FileName).endsWith("</Payload></TWKEnvelope>"));

    // A recipient validated after the file was written did not travel and stays pending.
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"SysValidated\" = 'Y' WHERE \"Seq\" = 3"), {}}));
    // Marking goes by order.Written, which records what the file held when it was made. Choosing
    // by validation alone would now take recipient 3 as well, though it was never sent.
    ASSERT_TRUE(MarkRecipientsTransmitted(QStringLiteral("PAYER1"), 1, order.Written, QStringLiteral("1001")));

    struct Expected
    {
        QString form, batch;
        int seq;
        const char* efile;
        const char* printing;
    };
    // The four recipients that travelled, the correction copy among them, carry S and Y; the one
    // that stayed behind keeps P in both columns.
    const Expected rows[] = {
        {"1099INT", "1099INT_Base", 1, "S", "Y"},
        {"1099INT", "1099INT_Base", 2, "S", "Y"},
        {"1099INT", "1099INT_Base", 3, "P", "P"},
        {"1098E", "1098E_Base", 1, "S", "Y"},
        {"1098E", "1098E_CorrectionG", 2, "S", "Y"},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.batch.toStdString() + " " + std::to_string(e.seq));
        EXPECT_EQ(Status(e.form, e.batch, e.seq, "EFileStatus"), QLatin1String(e.efile));
        EXPECT_EQ(Status(e.form, e.batch, e.seq, "PrintingStatus"), QLatin1String(e.printing));
    }

    // The originals it marked are in the payer's ledger with their order (the company has no TIN:
    // it is its own payer); the correction copy is not.
    const auto ledger = [&] {
        // Gives each ledger row as one string, such as 1098E/1/PAYER1/1001/, where the closing
        // slash stands before the empty PayerTIN. The ORDER BY makes the list comparable. A failed
        // query gives an empty list, which fails the comparison instead of crashing.
        QStringList rows;
        auto q = db().select({QStringLiteral("SELECT \"FormID\", \"Seq\", \"CompanyID\", \"OrderID\", \"PayerTIN\" "
                                             "FROM \"FiledPayees\" ORDER BY \"FormID\", \"Seq\""),
            {}});
        while (q && q->next())
            rows << QStringList {q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                q->value(3).toString(), q->value(4).toString()}
                        .join(u'/');
        return rows;
    };
    const QStringList filed {"1098E/1/PAYER1/1001/", "1099INT/1/PAYER1/1001/", "1099INT/2/PAYER1/1001/"};
    EXPECT_EQ(ledger(), filed);

    // Nothing of the file is still pending: a second marking says so, and records nothing again.
    EXPECT_FALSE(MarkRecipientsTransmitted(QStringLiteral("PAYER1"), 1, order.Written, QStringLiteral("1002")));
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("No Records to Update!"));
    EXPECT_EQ(ledger(), filed);
    EXPECT_EQ(status_.disabled, 0);
}

TEST_P(TransmittalFiles, BulkTinOrderHoldsNoDetailAndNoCorrectionCopies)
{
    TransmittalFile btin;
    ASSERT_TRUE(GenerateBTINOrderFile(QStringLiteral("PAYER1"), true, btin));
    const ProcessingSideKeys::Opened envelope = Open(sXMLTransFolder + btin.FileName);
    EXPECT_TRUE(envelope.head.contains(
        QStringLiteral("<PrintMail>N</PrintMail><BTINOrder>Y</BTINOrder><SecureFileDeliv>N</SecureFileDeliv>")));
    // The count is 4 as for the order, but the recipients differ: the correction copy is left out,
    // and number 3 of 1099INT is taken in although it is not validated.
    EXPECT_EQ(btin.RecipientCount, 4);
    EXPECT_FALSE(envelope.document.contains("<IRSForm>"));
    EXPECT_FALSE(envelope.document.contains("<MiscInfo>"));
    EXPECT_FALSE(envelope.document.contains("_CorrectionG"));
    // A recipient ends with its DateStamp line and one empty line.
    EXPECT_TRUE(envelope.document.contains("</DateStamp>\r\n\r\n    </Recipient>\r\n"));
}

// Every way a writer can fail leaves nothing in XMLTrans: no plain document, no encrypted one and
// no working copy; the recipients stay as they were.
TEST_P(TransmittalFiles, FailureLeavesNoFileBehind)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        // An empty text means that some message must appear but its wording is not checked.
        QString said;
    };
    const Case cases[] = {
        {"no public key", [] { QFile::remove(sDataFolder + QStringLiteral("public.key")); },
            QStringLiteral("Unable to encrypt transmittal file, please try again.")},
        {"damaged public key",
            [] { writeTestFile(sDataFolder + QStringLiteral("public.key"), "-----BEGIN PUBLIC KEY-----\nAAAA\n"); },
            QStringLiteral("Unable to encrypt transmittal file, please try again.")},
        {"form record that cannot be written",
            [this] {
                // ASSERT_TRUE needs a function that returns void, hence the type of spoil. On
                // failure it leaves only this lambda, not the test.
                ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"1098EDetail\" SET \"DateStamp\" = 'not a time'"), {}}));
            },
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // Cleared so that the messages checked below come from this case and not from an earlier
        // one.
        prompter_.said.clear();
        TransmittalFile file;
        EXPECT_FALSE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 0, 0, true, file));
        // The file name is filled in even on failure, while the count and the written list stay
        // empty. A caller has to go by the return value and not by the name.
        EXPECT_FALSE(file.FileName.isEmpty());
        EXPECT_EQ(file.RecipientCount, 0);
        EXPECT_TRUE(file.Written.isEmpty());
        EXPECT_EQ(TransFiles(), QStringList());
        ASSERT_FALSE(prompter_.said.isEmpty());
        if (!c.said.isEmpty()) {
            EXPECT_EQ(prompter_.texts().last(), c.said);
        }
        EXPECT_EQ(status_.disabled, 0);
        EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"EFileStatus\" = 'S'")), 0);
    }
}

TEST_P(TransmittalFiles, CompanyWithoutRecipientsToSendWritesNothing)
{
    // PAYER1 still has recipients to send, so a selection not limited to the company asked for
    // would find records here.
    AddCompany(Company(QStringLiteral("EMPTY")));
    TransmittalFile file;
    EXPECT_FALSE(GenerateTransmittalFile(QStringLiteral("EMPTY"), 0, 0, true, file));
    EXPECT_FALSE(GenerateBTINOrderFile(QStringLiteral("EMPTY"), true, file));
    EXPECT_FALSE(GenerateTransmittalFile(QString(), 0, 0, true, file));
    // Three calls are refused but two messages are expected, so one of the refusals is silent.
    EXPECT_EQ(prompter_.texts(), QStringList(2, QStringLiteral("No Records to Export!")));
    EXPECT_EQ(TransFiles(), QStringList());
}

// The print-and-mail file: one Company element per order company, correction copies left out;
// the order numbers are bound values, so a list that is not numbers finds nothing.
TEST_P(TransmittalFiles, PrintAndMailFileHoldsEachOrderCompany)
{
    for (const char* id : {"ORD101", "ORD102", "LOCAL1"}) {
        cCompany c = Company(QLatin1String(id));
        c.RecordType = QLatin1String(id).startsWith(u"ORD") ? QStringLiteral("ORDERP") : QStringLiteral("LOCAL");
        // ORD101 gets order number 101 and ORD102 gets 102. LOCAL1 gets AL1 and the record type
        // LOCAL, so it must not appear in the file.
        c.TWKOrderID = QLatin1String(id).right(3);
        AddCompany(c);
        AddRecipient(c.CompanyID, QStringLiteral("1099MISC"), 1);
        // The second recipient sits in a correction batch for each company; the expected list
        // below holds only recipient 1.
        AddRecipient(c.CompanyID, QStringLiteral("1099MISC"), 2, InBatch("_CorrectionC", "C"));
    }
    const QString out = sDataFolder + QStringLiteral("pm");
    QDir().mkpath(out);
    prompter_.fileAnswers = {out, out};
    TransmittalFile file;
    // The list may hold blanks and quoted numbers. The entry '001' matches none of the stored
    // order numbers, so just ORD101 and ORD102 are written.
    ASSERT_TRUE(GeneratePMXMLFile(QStringLiteral("101, 102,'001'"), QStringLiteral("PM7"), false, file));
    EXPECT_EQ(file.FileName, QStringLiteral("TWK-PM-XML-PM7-20130115103000.xml"));
    const QByteArray doc = readTestFile(out + u'/' + file.FileName);
    // The two leading blanks and the start tag belong to the search text because batches and
    // recipients carry a CompanyID of their own and would otherwise be counted too.
    EXPECT_EQ(doc.count("  <Company><CompanyID>"), 2);
    EXPECT_TRUE(doc.endsWith("  </Company>\r\n</TWKDoc>\r\n"));
    const std::vector<Written> expected = {{"ORD101", "1099MISC_Base", "1", ""}, {"ORD102", "1099MISC_Base", "1", ""}};
    EXPECT_EQ(RecipientsOf(doc), expected);

    TransmittalFile none;
    // Joined into the statement as text, this list would close the bracket and add a condition
    // that is true for every row. As a bound value it matches no order number.
    EXPECT_FALSE(GeneratePMXMLFile(QStringLiteral("0) OR (1=1"), QStringLiteral("PM8"), false, none));
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("No Records to Export!"));
}

// The whole envelope of a two-line payload: its head on the first line up to the first contact
// element, one contact element a line, the payload lines, and no line end after the end tags. An
// empty hash leaves its element out.
TEST_P(TransmittalFiles, EnvelopeLayout)
{
    cRegistration& reg = twk().Registration;
    // Emptying the registration first makes the unset fields predictable: each one must still
    // appear in the envelope as an empty element. The ampersand in LastName has to come out
    // escaped.
    reg = cRegistration();
    reg.EmailAddr = QStringLiteral("pat@example.com");
    reg.LastName = QStringLiteral("Smith & Co");
    const QString path = sXMLTransFolder + QStringLiteral("payload.txt");
    writeTestFile(path, "QUJD\r\nREVG\r\n");

    // The path names both input and result: the payload is read from it and the finished envelope
    // is found there afterwards. The folder listing below shows that no second file remains beside
    // it.
    ASSERT_TRUE(WriteEnvelope(path, 7, -1, 1, QStringLiteral("SEALED"), 0, QString()));
    // The version is taken from ProgramVersion, so this text follows a new version without an
    // edit, while the program year is fixed at 2012.
    const QByteArray expected = "<TWKEnvelope><RecipientCount>7</RecipientCount><CryptID>SEALED</CryptID>"
                                "<PrintMail>N</PrintMail><BTINOrder>N</BTINOrder><SecureFileDeliv>Y</SecureFileDeliv>"
                                "<SubmissionDate>2013-01-15 10:30:00</SubmissionDate><TWKVersion>"
        + ProgramVersion::text().toLatin1()
        + "</TWKVersion><TWKProgramYear>2012</TWKProgramYear><RegInfo><EmailAddr>pat@example.com</EmailAddr>\r\n"
          "<FirstName></FirstName>\r\n<LastName>Smith &amp; Co</LastName>\r\n<Address1></Address1>\r\n"
          "<Address2></Address2>\r\n<City></City>\r\n<State></State>\r\n<ZipCode></ZipCode>\r\n"
          "<TelephoneNumber></TelephoneNumber>\r\n<FaxNumber></FaxNumber>\r\n</RegInfo><Payload>\r\n"
          "QUJD\r\nREVG\r\n</Payload></TWKEnvelope>";
    EXPECT_EQ(readTestFile(path), expected);
    EXPECT_EQ(TransFiles(), QStringList {QStringLiteral("payload.txt")});

    EXPECT_FALSE(WriteEnvelope(sXMLTransFolder + QStringLiteral("missing.txt"), 1, 0, 0, QStringLiteral("X"), 0, {}));
    // Only the end of the message is compared; whatever stands before the period is left open.
    EXPECT_TRUE(prompter_.texts().last().endsWith(QStringLiteral(". Unable to write out envelope information!")));
}

// A payload of more than a megabyte, read in blocks: every line ends with CR LF whatever ended it,
// also where a block ends inside a line or between its CR and LF.
TEST_P(TransmittalFiles, EnvelopeEndsEveryPayloadLineWithCrLf)
{
    QByteArray payload;
    QByteArray expected;
    // The third ending has two CRs before its LF. Both belong to the line end, so the line still
    // gets a single CR LF and no stray CR stays in the text.
    const char* const ends[] = {"\r\n", "\n", "\r\r\n"};
    for (int i = 0; payload.size() < (1 << 20) + 4096; ++i) {
        // The width runs from 0 to 96, and a number longer than the width stays whole: 5 becomes
        // AAAA5, while 97 stays 97. The changing lengths make the line ends drift, so a block can
        // end at many different places in a line.
        const QByteArray line = QByteArray::number(i).rightJustified(i % 97, 'A');
        payload += line + ends[i % 3];
        expected += line + "\r\n";
    }
    // The last line has no line end of its own and must be given one, or the end tags would follow
    // on the same line.
    payload += "LAST";
    expected += "LAST\r\n";
    const QString path = sXMLTransFolder + QStringLiteral("payload.txt");
    writeTestFile(path, payload);
    ASSERT_TRUE(WriteEnvelope(path, 1, 0, 0, QStringLiteral("SEALED"), 0, QString()));
    const QByteArray written = readTestFile(path);
    const qsizetype at = written.indexOf("<Payload>\r\n");
    // indexOf gives -1 when the tag is missing, so this is asserted before the position is used.
    // The 11 added below is the length of the tag, 9 characters, and its CR LF.
    ASSERT_GT(at, 0);
    // The comparison is made inside EXPECT_TRUE so that a mismatch does not print more than a
    // megabyte.
    EXPECT_TRUE(written.sliced(at + 11) == expected + "</Payload></TWKEnvelope>");
}

INSTANTIATE_TEST_SUITE_P(Engines, TransmittalFiles, TestEngines(), TestEngineName);

} // namespace

#include "DocumentFixture.h"
#include "app/TextHelpers.h"
#include "data/TestCipher.h"
#include "support/TestPaths.h"
#include "xml/cImportXML.h"
#include "xml/cXMLExport.h"
#include "xml/mXMlGen.h"

#include <QDir>
#include <QRegularExpression>

namespace {

class DocumentWriter : public DocumentTest
{
protected:
    // One payer with a validated 1098-E recipient that has form detail and additional
    // information, and a recipient not yet validated.
    void AddPayer()
    {
        cCompany c = Company(QStringLiteral("PAYER1"));
        c.Name1 = QStringLiteral("A & B Payer");
        c.Name2 = QStringLiteral("Zo\u00eb \u2603 <Ltd>");
        c.TaxID = QStringLiteral("123456789");
        AddCompany(c);
        AddRecipient(c.CompanyID, QStringLiteral("1098E"), 1, [](cBatch& b) {
            cRecipient& r = *b.Recipient;
            r.SysValidated = QStringLiteral("Y");
            r.IRSForm->SetField(u"StudentLoanIRBL", QStringLiteral("1,234.50"));
            r.IRSForm->SetField(u"OrigFeesCapIntInd", QStringLiteral("Y"));
        });
        AddRecipient(c.CompanyID, QStringLiteral("1098E"), 2);
    }

    QByteArray ReadTrans(const QString& name) { return readTestFile(sXMLTransFolder + name); }
};

// The exact text of an order file for one company with one recipient: line layout, escaping of
// "&", "<" and ">", amounts and stamps in document form, Windows-1252 with "?" for what it cannot hold.
TEST_P(DocumentWriter, OrderFileHasTheDocumentLineLayout)
{
    AddPayer();
    TransmittalFile file;
    file.FileHash = QStringLiteral("as set by the caller");
    ASSERT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 0, 0, false, file))
        << prompter_.said.join('\n').toStdString();

    EXPECT_EQ(file.FileName, QStringLiteral("TWKXML-20130115103000.xml"));
    EXPECT_EQ(file.RecipientCount, 1);
    EXPECT_EQ(file.FileHash, QStringLiteral("as set by the caller"));
    const QByteArray expected = readTestFile(QStringLiteral(TARNWICK_TEST_FIXTURES "/xml/order-1098E.xml"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReadTrans(file.FileName), expected) << ReadTrans(file.FileName).toStdString();
    EXPECT_EQ(status_.disabled, 0);
    EXPECT_TRUE(status_.texts.contains(QStringLiteral("Processed 1 recipients....")));
    EXPECT_EQ(status_.texts.last(), QString());
}

// What the writer puts in a document the importer reads back as it was stored: "&", quotes,
// amounts, the Windows-1252 letters (a character the code page lacks arrives as "?") and markup. A
// value holding tags (as one imported from a CDATA section may) adds no element to the document.
TEST_P(DocumentWriter, ImporterReadsTheDocumentBackAsStored)
{
    AddPayer();
    const QString markup = QStringLiteral("</Name2></Recipient><Recipient><Seq>9</Seq> &amp; ]]>");
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"Name2\" = ?"), {markup}}));
    TransmittalFile file;
    ASSERT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 0, 0, false, file));

    TestDatabase target(GetParam());
    cImportXML importer(&target.db());
    ASSERT_TRUE(importer.ImportXMLDocByFile(sXMLTransFolder + file.FileName)) << importer.LastError.toStdString();
    const auto value = [&](const char* sql) {
        auto q = target.db().select({QString::fromLatin1(sql), {}});
        return q && q->next() ? q->value(0).toString() : QStringLiteral("<no row>");
    };
    EXPECT_EQ(value("SELECT \"Name1\" FROM \"Company\""), QStringLiteral("A & B Payer"));
    EXPECT_EQ(value("SELECT \"Name2\" FROM \"Company\""), QStringLiteral("Zo\u00eb ? <Ltd>"));
    EXPECT_EQ(value("SELECT \"Name1\" FROM \"Recipient\" WHERE \"Seq\" = 1"), QStringLiteral("O'Brien & Sons"));
    EXPECT_EQ(value("SELECT \"Name2\" FROM \"Recipient\" WHERE \"Seq\" = 1"), markup);
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Recipient\""), QStringLiteral("1"));
    EXPECT_EQ(value("SELECT \"StudentLoanIRBL\" FROM \"1098EDetail\""), QStringLiteral("1234.50"));
    EXPECT_EQ(value("SELECT \"Data1\" FROM \"MiscInfo\""), QStringLiteral("50% off_all"));
}

// Recipients stored enciphered travel in clear: the document is read by another installation.
TEST_P(DocumentWriter, EncipheredRecipientsAreWrittenInClear)
{
    const TestCipher cipher;
    twk().SetFieldCipher(&cipher);
    AddPayer();
    ASSERT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"TaxID\" LIKE 'enc:%'")), 2);
    TransmittalFile file;
    ASSERT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 0, 0, false, file));
    const QByteArray doc = ReadTrans(file.FileName);
    EXPECT_TRUE(doc.contains("<TaxID>123456789</TaxID>\r\n"));
    EXPECT_TRUE(doc.contains("<Name1>O'Brien &amp; Sons</Name1>\r\n"));
    EXPECT_FALSE(doc.contains("enc:"));
    twk().SetFieldCipher(nullptr);
}

// A control character stored before such values were refused (a NUL in a company id, which a
// server cannot hold but an older file can) is refused by the writer, naming whose value holds
// it, and no document is left.
TEST_P(DocumentWriter, AControlCharacterStoredIsRefusedByItsOwner)
{
    AddPayer();
    const QString id = QStringLiteral("AC") + QChar(GetParam() == DbEngine::SQLite ? 0 : 1) + QStringLiteral("ME");
    const QString shown = QStringLiteral("AC<U+%1>ME").arg(GetParam() == DbEngine::SQLite ? "0000" : "0001");
    InsertRow(db(), QStringLiteral("Company"),
        {{QStringLiteral("CompanyID"), id}, {QStringLiteral("Name1"), QStringLiteral("Acme")}});
    AddRecipient(id, QStringLiteral("1098E"), 1, [](cBatch& b) { b.Recipient->SysValidated = QStringLiteral("Y"); });
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"Name2\" = ? WHERE \"CompanyID\" = 'PAYER1'"),
        {QStringLiteral("a") + QChar(2) + u'b'}}));
    const struct
    {
        QString company;
        QString said;
    } cases[] = {
        {id,
            QStringLiteral("the CompanyID of the company ") + shown
                + QStringLiteral(" holds the control character U+")},
        {QStringLiteral("PAYER1"),
            QStringLiteral("the Name2 of recipient 1 of the batch 1098E_Base of the company PAYER1 "
                           "holds the control character U+0002")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company.toStdString());
        prompter_.said.clear();
        TransmittalFile file;
        EXPECT_FALSE(GenerateTransmittalFile(c.company, 0, 0, false, file));
        EXPECT_TRUE(prompter_.said.join('\n').contains(c.said)) << prompter_.said.join('\n').toStdString();
        EXPECT_TRUE(QDir(sXMLTransFolder).entryList(QDir::Files).isEmpty());
    }
}

TEST_P(DocumentWriter, CursorWalksItsRowsOnceAndOpensOnlyWhenClosed)
{
    AddPayer();
    cXMLExport cursor;
    cursor.adbDB1 = &db();
    const SqlStatement one {QStringLiteral("SELECT * FROM \"Recipient\" WHERE \"Seq\" = 1"), {}};

    ASSERT_TRUE(cursor.OpenItem({QStringLiteral("SELECT * FROM \"Recipient\" WHERE \"Seq\" = 9"), {}}));
    EXPECT_FALSE(cursor.MoveNextRecip());
    // A second open before a reset fails and leaves the cursor closed.
    EXPECT_FALSE(cursor.OpenItem(one));
    EXPECT_FALSE(cursor.MoveNextRecip());
    EXPECT_TRUE(cursor.OpenItem(one));
    EXPECT_TRUE(cursor.MoveNextRecip());
    cursor.NoDetail = true;
    const std::optional<QString> line = cursor.GetStartRecipientElement();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(QStringLiteral("   <Recipient><CompanyID>PAYER1</CompanyID>\r\n")));
    EXPECT_TRUE(line->endsWith(QStringLiteral("<DateStamp>2013-01-15 10:30:00</DateStamp>\r\n")));
    EXPECT_FALSE(line->contains(QStringLiteral("<IRSForm>")));
    EXPECT_FALSE(cursor.MoveNextRecip());
    cursor.Reset();
    EXPECT_FALSE(cursor.OpenItem({QStringLiteral("SELECT * FROM \"NoSuchTable\""), {}}));
}

// Values are escaped as element text and read back by one decoder, whatever they hold.
TEST(DocumentText, ValuesEscapeAndReadBackUnchanged)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("plain \"'"), QStringLiteral("plain \"'")},
        {QStringLiteral("A & B"), QStringLiteral("A &amp; B")},
        {QStringLiteral("&amp;&"), QStringLiteral("&amp;amp;&amp;")},
        {QStringLiteral("<b>x</b>]]>"), QStringLiteral("&lt;b&gt;x&lt;/b&gt;]]&gt;")},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(cXMLExport::CleanData(in), out) << in.toStdString();
        EXPECT_EQ(XmlUnescape(out), in) << out.toStdString();
    }
    // What other writers put in: numeric references and the quote entities; a bare "&" stays.
    EXPECT_EQ(XmlUnescape(QStringLiteral("Caf&#233; &#xE9; &quot;&apos; R&D &#0; &bogus;")),
        QStringLiteral("Caf\u00e9 \u00e9 \"' R&D &#0; &bogus;"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentWriter, TestEngines(), TestEngineName);

} // namespace

#include "ImportFixture.h"

#include <QFile>

namespace {

// Documents that other programs wrote: element names in another letter case, attributes, CDATA
// sections and UTF-8.
class DocumentSpelling : public ImportTest
{
protected:
    bool ImportText(cImportXML& importer, const QByteArray& bytes, const QString& name = QStringLiteral("doc.xml"))
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        return importer.ImportXMLDocByFile(path(name));
    }
};

TEST_P(DocumentSpelling, RecipientsAreFoundInAnyLetterCaseAndWithAttributes)
{
    QString text = TestDocument::withRecipients(3).text();
    const QStringList starts = {
        QStringLiteral("<recipient>"), QStringLiteral("<Recipient id=\"2\">"), QStringLiteral("<RECIPIENT kind='x'>")};
    const QStringList ends
        = {QStringLiteral("</recipient>"), QStringLiteral("</Recipient >"), QStringLiteral("</RECIPIENT>")};
    for (int i = 0; i < 3; ++i) {
        text.replace(text.indexOf(QStringLiteral("<Recipient>")), 11, starts[i]);
        text.replace(text.indexOf(QStringLiteral("</Recipient>")), 12, ends[i]);
    }
    text.replace(QStringLiteral("<Batch>"), QStringLiteral("<batch no=\"1\">"));
    text.replace(QStringLiteral("</Batch>"), QStringLiteral("</BATCH>"));
    text.replace(QStringLiteral("<Company>"), QStringLiteral("<company>"));

    cImportXML importer;
    ASSERT_TRUE(ImportText(importer, AnsiText::Encode(text))) << importer.LastError.toStdString();
    EXPECT_EQ(Count("Recipient"), 3);
    EXPECT_EQ(Count("1099MISCDetail"), 3);
    EXPECT_TRUE(importer.SuccessMsg.endsWith(" Recipients: 3")) << importer.SuccessMsg.toStdString();
}

// A recipient the chunker cannot place is refused by name, never passed over; a stray end tag is
// said as such.
TEST_P(DocumentSpelling, RecipientsThatCannotBePlacedAreRefusedByName)
{
    const struct
    {
        const char* name;
        TestDocument::Fields company, recipient;
        const char* message;
    } cases[] = {
        {"StrayEnd", {}, {{"ZipCode", "1</ZipCode></Recipient>\r\n</Recipient><ZipCode>1"}},
            "The element Recipient on line 21 ends where none has started."},
        {"Nested", {}, {{"ZipCode", "1</ZipCode>\r\n<recipient><ZipCode>1"}},
            "The element Recipient on line 21 starts inside another recipient."},
        {"OutsideABatch", {{"Name2", "x</Name2>\r\n<Recipient><Seq>9</Seq></Recipient>\r\n<Name2>y"}}, {},
            "The element Recipient on line 3 is outside a batch."},
        {"Empty", {}, {{"ZipCode", "1</ZipCode></Recipient>\r\n<Recipient/>\r\n<Recipient><ZipCode>1"}},
            "The element Recipient on line 21 is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDocument doc = TestDocument::withRecipients(1);
        doc.companyFields = c.company;
        doc.batches[0].recipients[0].fields = c.recipient;
        cImportXML importer;
        EXPECT_FALSE(Import(importer, doc));
        EXPECT_TRUE(importer.LastError.contains(QString::fromLatin1(c.message))) << importer.LastError.toStdString();
        EXPECT_EQ(ImportedRows(), 0);
        EXPECT_TRUE(ChunkFiles().isEmpty());
    }
}

TEST_P(DocumentSpelling, ADocumentWithoutRecipientsSaysSo)
{
    cImportXML importer;
    ASSERT_TRUE(Import(importer, TestDocument::withRecipients(0))) << importer.LastError.toStdString();
    EXPECT_EQ(importer.SuccessMsg, "Imported: \r\n Company: ACME\r\n Recipients: 0");
}

// Text from a CDATA section is taken as it stands; escaped text is decoded once.
TEST_P(DocumentSpelling, CDataIsTakenAsWrittenAndEntitiesAreDecoded)
{
    TestDocument doc = TestDocument::withRecipients(1);
    doc.batches[0].recipients[0].fields = {{"Name1", "<![CDATA[A &amp; <b>]]>"}, {"Name2", "R&amp;D &lt;x&gt; &#233;"}};
    cImportXML importer;
    ASSERT_TRUE(Import(importer, doc)) << importer.LastError.toStdString();
    EXPECT_EQ(Value(R"(SELECT "Name1" FROM "Recipient")").toString(), "A &amp; <b>");
    EXPECT_EQ(Value(R"(SELECT "Name2" FROM "Recipient")").toString(), "R&D <x> \u00e9");
}

// The document's declaration says how to read it: UTF-8 when it says so, Windows-1252 otherwise.
TEST_P(DocumentSpelling, TheDeclaredEncodingIsRead)
{
    TestDocument doc = TestDocument::withRecipients(1);
    doc.batches[0].recipients[0].fields = {{"City", "Zo\u00eb M\u00fcller \u20ac"}};
    QString text = doc.text();
    ASSERT_TRUE(text.startsWith("<?xml version=\"1.0\"?>"));
    text.replace(0, 21, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    cImportXML importer;
    ASSERT_TRUE(ImportText(importer, text.toUtf8())) << importer.LastError.toStdString();
    EXPECT_EQ(Value(R"(SELECT "City" FROM "Recipient")").toString(), "Zo\u00eb M\u00fcller \u20ac");

    // The same bytes with a byte order mark and no declaration are UTF-8 as well.
    ASSERT_TRUE(db().exec({R"(DELETE FROM "Company")", {}}));
    cImportXML again;
    ASSERT_TRUE(ImportText(again, "\xEF\xBB\xBF" + doc.text().toUtf8())) << again.LastError.toStdString();
    EXPECT_EQ(Value(R"(SELECT "City" FROM "Recipient")").toString(), "Zo\u00eb M\u00fcller \u20ac");
}

// A received order whose file name does not hold its order id leaves no chunk file (with clear
// TINs) behind, whether it was imported or refused.
TEST_P(DocumentSpelling, AReceivedOrderLeavesNoChunkFiles)
{
    for (bool spoil : {false, true}) {
        SCOPED_TRACE(spoil);
        TestDocument doc = TestDocument::withRecipients(200);
        if (spoil)
            doc.batches[0].recipients[150].fields = {{"Seq", "x"}};
        cImportXML importer;
        importer.ImportSource = "WEB";
        importer.TWKOrderID = "4711";
        EXPECT_EQ(Import(importer, doc, "incoming.xml"), !spoil) << importer.LastError.toStdString();
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList {"incoming.xml"});
        ASSERT_TRUE(db().exec({R"(DELETE FROM "Company")", {}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentSpelling, TestEngines(), TestEngineName);

} // namespace

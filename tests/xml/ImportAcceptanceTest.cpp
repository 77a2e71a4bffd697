#include "ImportFixture.h"

#include <QFile>

namespace {

using ImportAcceptance = ImportTest;

TEST_P(ImportAcceptance, ThreeHundredRecipientsInThreeChunks)
{
    cImportXML importer;
    ASSERT_TRUE(Import(importer, TestDocument::withRecipients(300))) << importer.LastError.toStdString();
    for (const char* table : {"Recipient", "RecipientBarcode", "1099MISCDetail", "MiscInfo"})
        EXPECT_EQ(Count(table), 300) << table;
    EXPECT_EQ(importer.LastImportCount, 300);
    EXPECT_EQ(importer.RecipientCount, 44);
    EXPECT_TRUE(importer.SuccessMsg.endsWith(" Recipients: 128 Recipients: 128 Recipients: 44"));
    const QStringList progress = status_.texts.filter("(Total:");
    EXPECT_EQ(progress,
        (QStringList {"(Total:100) This Insert: 100 recipients...", "(Total:200) This Insert: 72 recipients...",
            "(Total:300) This Insert: 44 recipients..."}));
    EXPECT_TRUE(ChunkFiles().isEmpty()) << ChunkFiles().join(", ").toStdString();

    // The same document failing in its last chunk leaves neither rows nor chunks.
    TestDocument bad = TestDocument::withRecipients(300);
    bad.companyID = "OTHER";
    bad.batches[0].recipients[298].fields = {{"Seq", "many"}};
    cImportXML failing;
    EXPECT_FALSE(Import(failing, bad, "other.xml"));
    EXPECT_EQ(Count("Company", R"("CompanyID" = 'OTHER')"), 0);
    EXPECT_EQ(Count("Recipient"), 300);
    EXPECT_TRUE(ChunkFiles().isEmpty()) << ChunkFiles().join(", ").toStdString();
}

// An order's clean-up spares the chunk files of other documents, so the import must take only the
// chunks it made itself: a stale chunk of another document whose name holds this one's is never
// read.
TEST_P(ImportAcceptance, StaleChunkOfAnotherDocumentIsNeverRead)
{
    TestDocument stale = TestDocument::withRecipients(1);
    stale.batches[0].recipients[0].seq = 999;
    ASSERT_TRUE(stale.save(path("other.xml")));
    cImportXML chunker;
    ASSERT_EQ(chunker.ChunkInputFile(path("other.xml"), 128), "0/0");
    ASSERT_TRUE(QFile::exists(path("other.xml.Chunk-Recipient-0-0")));

    cImportXML importer;
    importer.TWKOrderID = "4711";
    importer.ImportSource = "WEB";
    ASSERT_TRUE(Import(importer, TestDocument::withRecipients(2), "her.xml")) << importer.LastError.toStdString();
    EXPECT_EQ(Count("Recipient"), 2);
    EXPECT_EQ(Count("Recipient", R"("Seq" = 999)"), 0);
    EXPECT_TRUE(QFile::exists(path("other.xml.Chunk-Recipient-0-0"))) << "another order's chunks are not ours";
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportAcceptance, TestEngines(), TestEngineName);

} // namespace

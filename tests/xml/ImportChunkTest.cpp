#include "TestDocument.h"
#include "xml/SimpleDOMParser.h"
#include "xml/cImportXML.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

struct ChunkCase
{
    const char* name;
    QList<int> batchSizes;
    const char* result;
    // Recipients per chunk file, as "k-m:count".
    QStringList chunks;
};

class ChunkInputFile : public ::testing::TestWithParam<ChunkCase>
{
protected:
    QTemporaryDir dir_;
};

TEST_P(ChunkInputFile, CutsBatchesIntoRecipientChunks)
{
    const ChunkCase& c = GetParam();
    TestDocument doc;
    int seq = 0;
    for (int size : c.batchSizes) {
        TestDocument::Batch b;
        b.batchID = QStringLiteral("Batch%1").arg(doc.batches.size());
        for (int i = 0; i < size; ++i)
            b.recipients.append({++seq, {}, {}, {}, true});
        doc.batches.append(b);
    }
    const QString file = dir_.filePath("doc.xml");
    ASSERT_TRUE(doc.save(file));

    // The chunks hold the recipients' TINs in the clear: the owner's only, whatever the umask.
    const mode_t previous = umask(022);
    cImportXML importer;
    EXPECT_EQ(importer.ChunkInputFile(file, 128), QString::fromLatin1(c.result));
    umask(previous);
    const QFileInfoList written = QDir(dir_.path()).entryInfoList({QStringLiteral("doc.xml.*")}, QDir::Files);
    EXPECT_GE(written.size(), 3);
    for (const QFileInfo& chunk : written)
        EXPECT_EQ(chunk.permissions() & 0x0077, 0) << chunk.fileName().toStdString();

    QStringList made;
    for (const QString& chunk : importer.RecipientChunks()) {
        const QString text = ReadText(chunk);
        made << chunk.section(".Chunk-Recipient-", 1) + ":" + QString::number(text.count("<Recipient>"));
        // Every chunk is a whole document: root, company, one batch with its fields.
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().startsWith("<TWKDoc><Company><CompanyID>ACME</CompanyID>"))
            << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains("<Batch><CompanyID>ACME</CompanyID><FormID>1099MISC</FormID>"));
        EXPECT_TRUE(lines.first().endsWith("</DateStamp>")) << "the batch's own fields close the header";
        EXPECT_EQ(lines.last(), "</Batch></Company></TWKDoc>");
        SimpleDOMParser parser;
        auto root = parser.Parse(text);
        ASSERT_TRUE(root) << parser.LastError().Description.toStdString();
        EXPECT_EQ(root->ChildElements().Item(0)->Name(), "Company");
    }
    EXPECT_EQ(made, c.chunks);
    // The company chunk and the batch list parse too.
    for (const QString& part : {cImportXML::CompanyChunkName(file), cImportXML::BatchListName(file)}) {
        SimpleDOMParser parser;
        EXPECT_TRUE(parser.Parse(ReadText(part))) << part.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChunkInputFile,
    ::testing::Values(ChunkCase {"ThreeHundred", {300}, "0/2", {"0-0:128", "0-1:128", "0-2:44"}},
        ChunkCase {"TwoBatchesOfTen", {10, 10}, "1/0", {"0-0:10", "1-0:10"}},
        ChunkCase {"ExactlyFull", {128}, "0/0", {"0-0:128"}}, ChunkCase {"OneOver", {129}, "0/1", {"0-0:128", "0-1:1"}},
        ChunkCase {"BatchWithoutRecipients", {0, 3}, "1/0", {"1-0:3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The chunker reads the document in blocks; lines that straddle a block, LF-only line ends and a
// last line without its end must come out as they do from a small CR LF document.
TEST(ChunkInputFileLines, LargeDocumentWithBareLineFeedsChunksLikeItsCrLfSelf)
{
    // Apart: chunking clears the chunk files of the document's whole folder.
    QTemporaryDir dir;
    QTemporaryDir lfDir;
    const TestDocument doc = TestDocument::withRecipients(3000);
    const QString crlf = dir.filePath("crlf.xml");
    ASSERT_TRUE(doc.save(crlf));
    QByteArray text;
    {
        QFile f(crlf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text = f.readAll();
    }
    ASSERT_GT(text.size(), 2 << 20) << "the document spans several read blocks";
    text.replace("\r\n", "\n");
    while (text.endsWith('\n'))
        text.chop(1);
    const QString lf = lfDir.filePath("lf.xml");
    {
        QFile f(lf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    cImportXML fromCrLf;
    cImportXML fromLf;
    EXPECT_EQ(fromCrLf.ChunkInputFile(crlf, 128), "0/23");
    EXPECT_EQ(fromLf.ChunkInputFile(lf, 128), "0/23");
    ASSERT_EQ(fromCrLf.RecipientChunks().size(), fromLf.RecipientChunks().size());
    for (qsizetype i = 0; i < fromLf.RecipientChunks().size(); ++i)
        EXPECT_EQ(ReadText(fromLf.RecipientChunks().at(i)), ReadText(fromCrLf.RecipientChunks().at(i))) << i;
    EXPECT_EQ(ReadText(cImportXML::CompanyChunkName(lf)), ReadText(cImportXML::CompanyChunkName(crlf)));
}

TEST(ChunkInputFileFailure, DocumentWithoutCompanyOrBatchLeavesNoChunk)
{
    QTemporaryDir dir;
    const struct
    {
        const char* text;
        const char* why;
    } cases[] = {
        {"<?xml version=\"1.0\"?><TWKDoc>\r\n</TWKDoc>\r\n", "no company"},
        {"<?xml version=\"1.0\"?><TWKDoc>\r\n  <Company><CompanyID>A</CompanyID>\r\n  </Company>\r\n</TWKDoc>\r\n",
            "no batch"},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath("bad.xml");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        cImportXML importer;
        EXPECT_EQ(importer.ChunkInputFile(file, 128), QString()) << c.why;
        EXPECT_TRUE(importer.LastError.startsWith("ChunkError: 50100-")) << importer.LastError.toStdString();
        EXPECT_TRUE(importer.LastError.endsWith(" ChunkFiles()"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"bad.xml"}) << c.why;
    }
}

// The clean-up removes the chunk files of its own document, and no other file, whatever the
// order's id.
TEST(DeleteChunkFiles, RemovesTheDocumentsOwnChunksOnly)
{
    QTemporaryDir dir;
    const QStringList names = {"a.xml.chunk-Company", "a.xml.chunk-Batches", "a.xml.chunk-Batches-12",
        "a.xml.Chunk-Recipient-1-2", "A.XML.CHUNK-RECIPIENT-1-2", "o4711.xml.chunk-Company", "notes.chunk.txt",
        "a.xml.chunk-Batches-x", "a.xml", "a.xml.chunk-Company\n"};
    for (const QString& n : names) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    cImportXML importer;
    importer.TWKOrderID = "4711";
    importer.DeleteChunkFiles(dir.filePath("a.xml"));
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left,
        (QStringList {"A.XML.CHUNK-RECIPIENT-1-2", "a.xml", "a.xml.chunk-Batches-x", "a.xml.chunk-Company\n",
            "notes.chunk.txt", "o4711.xml.chunk-Company"}));
}

} // namespace

#include "import/ImportLimits.h"
#include "import/WorkbookFixtures.h"
#include "import/cImportExcel.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace WorkbookFixtures;

// A bad file is refused with one message that names it; nothing is read from it.
class WorkbookBadInput : public ::testing::Test
{
protected:
    void TearDown() override { ImportLimits::Set(ImportLimits {}); }

    // listed: the workbook's sheet list can still be read (only a sheet is bad).
    void expectRefused(const QString& path, const QStringList& mustSay, bool listed = false)
    {
        const QString name = path.section('/', -1);
        cImportExcel reader;
        reader.FileLoc = path;
        reader.SheetName = QStringLiteral("Sheet1");
        reader.HasHeaders = true;
        bool opened = reader.OpenFile();
        QString error = reader.LastError();
        while (opened && reader.FillCurrentRecord())
            ADD_FAILURE() << "a row came from " << name.toStdString();
        if (opened)
            error = reader.LastError();
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
        for (const QString& part : mustSay)
            EXPECT_TRUE(error.contains(part)) << error.toStdString();

        cImportExcel list;
        list.FileLoc = path;
        EXPECT_EQ(list.GetSheetItems().isEmpty(), !listed);
        ASSERT_FALSE(prompter.said.isEmpty());
        EXPECT_TRUE(prompter.said.last().contains(name)) << prompter.said.last().toStdString();
    }

    QTemporaryDir dir;
    TestPrompter prompter;
};

TEST_F(WorkbookBadInput, ZipBombIsRefusedBeforeItExpands)
{
    ImportLimits limits;
    limits.maxSheetXmlBytes = 1 << 20;
    ImportLimits::Set(limits);
    RawXlsx book;
    book.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + QByteArray(4 << 20, ' ');
    book.cellFormats = {0};
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    ASSERT_TRUE(WriteRawXlsx(path, book));
    ASSERT_LT(QFile(path).size(), 64 * 1024) << "a small file that expands a hundredfold";
    expectRefused(path, {QStringLiteral("expands to more than")}, true);
}

TEST_F(WorkbookBadInput, ZipBombWithinTheSizeLimitIsRefusedByItsPacking)
{
    RawXlsx book;
    book.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + QByteArray(20 << 20, ' ');
    book.cellFormats = {0};
    const QString path = dir.filePath(QStringLiteral("packed.xlsx"));
    ASSERT_TRUE(WriteRawXlsx(path, book));
    expectRefused(path, {QStringLiteral("zip bomb")}, true);
}

TEST_F(WorkbookBadInput, ArchiveWithTooManyEntries)
{
    ImportLimits limits;
    limits.maxZipEntries = 20;
    ImportLimits::Set(limits);
    QList<QPair<QString, QByteArray>> entries;
    for (int i = 0; i < 30; ++i)
        entries.append({QStringLiteral("junk/%1.xml").arg(i), "<a/>"});
    const QString path = dir.filePath(QStringLiteral("entries.xlsx"));
    ASSERT_TRUE(WriteZip(path, entries));
    expectRefused(path, {QStringLiteral("entries")});
}

TEST_F(WorkbookBadInput, FilesThatAreNoWorkbooks)
{
    const QString text = dir.filePath(QStringLiteral("text.xls"));
    writeTestFile(text, "Name,TIN\nSmith,1\n");
    expectRefused(text, {QStringLiteral("not an Excel workbook")});

    const QString zip = dir.filePath(QStringLiteral("other.xlsx"));
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("word/document.xml"), "<w/>"}}));
    expectRefused(zip, {QStringLiteral("not an Excel workbook")});

    const QString sparse = dir.filePath(QStringLiteral("huge.xlsx"));
    QFile file(sparse);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(2) << 30));
    file.close();
    expectRefused(sparse, {QStringLiteral("not an Excel workbook")});
}

TEST_F(WorkbookBadInput, TruncatedWorkbooks)
{
    const QString whole = dir.filePath(QStringLiteral("whole.xlsx"));
    ASSERT_TRUE(WriteSampleXlsx(whole, false));
    const QByteArray bytes = readTestFile(whole);
    const QString cut = dir.filePath(QStringLiteral("cut.xlsx"));
    writeTestFile(cut, bytes.left(bytes.size() / 2));
    expectRefused(cut, {QStringLiteral("cannot be read")});

    const QString older = dir.filePath(QStringLiteral("whole.xls"));
    ASSERT_TRUE(WriteSampleXls(older));
    const QString cutOlder = dir.filePath(QStringLiteral("cut.xls"));
    writeTestFile(cutOlder, readTestFile(older).left(700));
    expectRefused(cutOlder, {QStringLiteral("cannot be read")});
}

// A newer-format workbook saved with a password is a compound file holding an "EncryptedPackage"
// stream instead of a workbook, whatever its name says.
TEST_F(WorkbookBadInput, PasswordProtectedWorkbookSaysSo)
{
    const QString older = dir.filePath(QStringLiteral("plain.xls"));
    ASSERT_TRUE(WriteSampleXls(older));
    QByteArray bytes = readTestFile(older);
    const QByteArray workbook = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    const qsizetype entry = bytes.indexOf(workbook);
    ASSERT_GE(entry, 0);
    const QString name = QStringLiteral("EncryptedPackage");
    for (int i = 0; i < name.size(); ++i) {
        bytes[entry + 2 * i] = char(name.at(i).unicode());
        bytes[entry + 2 * i + 1] = '\0';
    }
    bytes[entry + 64] = char((name.size() + 1) * 2);
    const QString locked = dir.filePath(QStringLiteral("locked.xlsx"));
    writeTestFile(locked, bytes);
    expectRefused(locked, {QStringLiteral("protected with a password")});
}

TEST_F(WorkbookBadInput, OversizedOlderWorkbook)
{
    ImportLimits limits;
    limits.maxXlsBytes = 1024;
    ImportLimits::Set(limits);
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    ASSERT_TRUE(WriteSampleXls(path));
    expectRefused(path, {QStringLiteral("larger than")});
}

} // namespace

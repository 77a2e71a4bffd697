#include "import/HostileFiles.h"
#include "import/ImportLimits.h"
#include "import/WorkbookFixtures.h"
#include "import/XlsStructure.h"
#include "import/cImportExcel.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the sheet "Sheet1" (or the sample's "Recipients") of a file whole: the rows it gave, and
// the fault that ended the reading.
struct Reading
{
    int rows = 0;
    QString error;
};

Reading readWhole(const QString& path, const QString& sheet = QStringLiteral("Sheet1"))
{
    cImportExcel reader;
    reader.FileLoc = path;
    reader.SheetName = sheet;
    Reading reading;
    if (reader.OpenFile())
        while (reader.FillCurrentRecord())
            ++reading.rows;
    reading.error = reader.LastError();
    return reading;
}

class HostileWorkbook : public ::testing::Test
{
protected:
    void TearDown() override { ImportLimits::Set(ImportLimits {}); }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        writeTestFile(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    TestPrompter prompter;
};

// Each lie in an older-format workbook's structure is found by our own check, so the message names
// it before any cell is read; listing the sheets refuses it the same way.
TEST_F(HostileWorkbook, DamagedOlderWorkbooksAreRefusedBeforeTheirCellsAreRead)
{
    for (const HostileFiles::Case& hostile : HostileFiles::DamagedXls()) {
        SCOPED_TRACE(hostile.name.toStdString());
        const QString path = write(hostile.name, hostile.bytes);
        const Reading reading = readWhole(path, QStringLiteral("Recipients"));
        EXPECT_EQ(reading.rows, 0);
        EXPECT_TRUE(reading.error.startsWith(QStringLiteral("The workbook %1 cannot be read: ").arg(path)))
            << reading.error.toStdString();
        EXPECT_TRUE(reading.error.contains(hostile.says)) << reading.error.toStdString();

        cImportExcel list;
        list.FileLoc = path;
        EXPECT_TRUE(list.GetSheetItems().isEmpty());
        ASSERT_FALSE(prompter.said.isEmpty());
        EXPECT_TRUE(prompter.said.last().contains(hostile.says)) << prompter.said.last().toStdString();
    }
}

// Every cut of a sound workbook is refused or read, never read outside the file (the sanitized
// fuzz replay runs the same cuts under AddressSanitizer).
TEST_F(HostileWorkbook, EveryCutOfAnOlderWorkbookIsRefusedOrRead)
{
    const QByteArray sample = WorkbookFixtures::SampleXls();
    QByteArray stream;
    QString why;
    ASSERT_TRUE(XlsStructure::Check(sample, stream, &why)) << why.toStdString();
    for (qsizetype size = 0; size < sample.size(); size += 97) {
        SCOPED_TRACE(size);
        why.clear();
        if (!XlsStructure::Check(sample.left(size), stream, &why)) {
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

TEST_F(HostileWorkbook, DeeplyNestedSheetXmlIsRefused)
{
    const QString path = write(QStringLiteral("deep.xlsx"), HostileFiles::DeepXlsx(200000));
    ASSERT_LT(readTestFile(path).size(), 64 * 1024);
    const Reading reading = readWhole(path);
    EXPECT_EQ(reading.rows, 0);
    EXPECT_TRUE(reading.error.contains(QStringLiteral("nested more than 64 deep"))) << reading.error.toStdString();

    // A cell's usual nesting reads.
    const QString plain = write(QStringLiteral("plain.xlsx"), HostileFiles::DeepXlsx(3));
    EXPECT_TRUE(readWhole(plain).error.isEmpty()) << readWhole(plain).error.toStdString();
}

// The peak of the process's resident memory since the last reset, in kB; -1 where the system
// keeps none that can be reset.
long peakKbSinceReset(bool reset)
{
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            return -1;
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A sheet whose one element name runs on for megabytes is refused at the token limit with its
// line, without the name ever being held whole.
TEST_F(HostileWorkbook, ANameThatRunsOnIsRefusedWithoutBeingHeld)
{
    WorkbookFixtures::RawXlsx book;
    book.sheetData = "<row r=\"1\"><c><v>1</v></c></row>\n<row r=\"2\"><c" + QByteArray(12 << 20, 'a') + "/></row>";
    const QString path = dir.filePath(QStringLiteral("name.xlsx"));
    ASSERT_TRUE(WorkbookFixtures::WriteRawXlsx(path, book));
    ASSERT_LT(readTestFile(path).size(), 1 << 20);

    const long before = peakKbSinceReset(true);
    const Reading reading = readWhole(path);
    const long peak = peakKbSinceReset(false);
    EXPECT_EQ(reading.rows, 1);
    EXPECT_TRUE(reading.error.contains(QStringLiteral(", line 2: a tag, name or comment runs on for more than 1048576 "
                                                      "bytes")))
        << reading.error.toStdString();
    if (before > 0 && peak > 0) {
        EXPECT_LT(peak - before, 8 * 1024) << "kB more at the peak";
    }
}

// What a workbook costs, read in a process of its own whose memory may grow by `megabytes` at most:
// the rows read and the reading's error, as the process printed them, or why it ended otherwise.
QString readCapped(const QString& path, int megabytes)
{
    QProcess child;
    child.start(QStringLiteral(TARNWICK_READ_CHILD), {path, QString::number(megabytes)});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("(still reading after two minutes)");
    }
    const QString printed = QString::fromUtf8(child.readAllStandardOutput());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("(ended: status %1, code %2) ").arg(child.exitStatus()).arg(child.exitCode()) + printed;
    return printed;
}

// A sheet whose root binds a prefix to a megabyte-long namespace, then 200,000 elements and
// attributes of that prefix: a few kilobytes packed. The namespace is kept once, however many names
// use it: the sheet reads within 256 MB.
TEST_F(HostileWorkbook, ANamespaceNamedByEveryElementIsKeptOnce)
{
    const QString path = write(QStringLiteral("namespaces.xlsx"), HostileFiles::NamespaceAmplifier(1 << 20, 200000));
    ASSERT_LT(readTestFile(path).size(), 12 * 1024);
    EXPECT_EQ(readCapped(path, 256), QStringLiteral("1 rows\n\n"));
}

// Memory that runs out all the same (here the row's text under a cap of a few megabytes) refuses the
// workbook by name; the program goes on.
TEST_F(HostileWorkbook, MemoryThatRunsOutRefusesTheWorkbook)
{
    WorkbookFixtures::RawXlsx book;
    book.cellFormats = {0};
    for (int c = 0; c < 100; ++c)
        book.sheetData += "<c t=\"inlineStr\"><is><t>" + QByteArray(30000, 'a' + c % 26) + "</t></is></c>";
    book.sheetData = "<row r=\"1\">" + book.sheetData + "</row>";
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    ASSERT_TRUE(WorkbookFixtures::WriteRawXlsx(path, book));
    ASSERT_EQ(readCapped(path, 1024), QStringLiteral("1 rows\n\n")) << "within a gigabyte it reads";
    const QString said = readCapped(path, 4);
    EXPECT_TRUE(said.startsWith(QStringLiteral("0 rows\nThe workbook %1 cannot be read: ").arg(path)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("memory"))) << said.toStdString();
}

// One tag of 160,000 attributes, a megabyte of them, in any part of a workbook: past the limit of
// one tag the workbook is refused by name, where the same bytes in plain elements read; within a
// higher limit the tag is read like any other and the workbook gives its row. (What such a tag
// costs beside the plain elements is a figure of the benchmarks, bench/hostile_files.cpp.)
TEST_F(HostileWorkbook, ManyAttributesOnOneTagAreRefusedOrReadInEveryPart)
{
    for (const char* part : {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
             "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        SCOPED_TRACE(part);
        const QString name = QLatin1String(part);
        const QString many = write(QStringLiteral("many.xlsx"), HostileFiles::ManyAttributes(name, 160000, false));
        const QString plain = write(QStringLiteral("plain.xlsx"), HostileFiles::ManyAttributes(name, 160000, true));
        ImportLimits::Set(ImportLimits {});
        const Reading refused = readWhole(many);
        EXPECT_EQ(refused.rows, 0);
        EXPECT_TRUE(
            refused.error.contains(QStringLiteral("a tag, name or comment runs on for more than 1048576 bytes")))
            << refused.error.toStdString();
        const Reading read = readWhole(plain);
        EXPECT_EQ(read.rows, 1) << read.error.toStdString();
        EXPECT_TRUE(read.error.isEmpty());

        ImportLimits limits;
        limits.maxXmlTokenBytes = 4 << 20;
        ImportLimits::Set(limits);
        const Reading whole = readWhole(many);
        EXPECT_EQ(whole.rows, 1) << whole.error.toStdString();
        EXPECT_TRUE(whole.error.isEmpty());
    }
}

// One shared text in every cell of a wide row: each row keeps one copy of it, and a row that brings
// more text than the limit is refused by its number.
TEST_F(HostileWorkbook, SharedTextInEveryCellIsBoundedPerRow)
{
    ImportLimits limits;
    limits.maxRowChars = 100000;
    ImportLimits::Set(limits);
    const QString shared = write(QStringLiteral("shared.xlsx"), HostileFiles::SharedTextAmplifier(30000, 2000, 3));
    const Reading reading = readWhole(shared);
    EXPECT_EQ(reading.rows, 3) << reading.error.toStdString();
    EXPECT_TRUE(reading.error.isEmpty());

    WorkbookFixtures::RawXlsx book;
    book.sharedStrings = "<si><t>" + QByteArray(30000, 'a') + "</t></si><si><t>" + QByteArray(30000, 'b')
        + "</t></si><si><t>" + QByteArray(30000, 'c') + "</t></si><si><t>" + QByteArray(30000, 'd') + "</t></si>";
    book.sheetData = "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>"
                     "<row r=\"2\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c>"
                     "<c t=\"s\"><v>3</v></c></row>";
    book.cellFormats = {0};
    const QString many = dir.filePath(QStringLiteral("many.xlsx"));
    ASSERT_TRUE(WorkbookFixtures::WriteRawXlsx(many, book));
    const Reading refused = readWhole(many);
    EXPECT_EQ(refused.rows, 1);
    EXPECT_EQ(refused.error,
        QStringLiteral("Row 2 of the sheet Sheet1 in the file %1 holds more than 100000 "
                       "characters of text.")
            .arg(many));
}

// A row whose one cell lies in the last column reads as that cell, in either format (the newer's
// XFD, the older's IV), its columns before it empty.
TEST_F(HostileWorkbook, ACellInTheLastColumnIsRead)
{
    struct File
    {
        const char* name;
        QByteArray bytes;
        int column;
    };
    const File files[] = {{"far.xlsx", HostileFiles::SparseRowsXlsx(3, "XFD"), 16383},
        {"far.xls", HostileFiles::SparseRowsXls(3, 255), 255}};
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        cImportExcel reader;
        reader.FileLoc = write(QLatin1String(f.name), f.bytes);
        reader.SheetName = QStringLiteral("Sheet1");
        int rows = 0;
        ASSERT_TRUE(reader.OpenFile()) << reader.LastError().toStdString();
        while (reader.FillCurrentRecord()) {
            ++rows;
            EXPECT_EQ(reader.CurrentRecord->Count(), f.column + 1);
            EXPECT_EQ(reader.CurrentRecord->Column(f.column), QStringLiteral("Smith"));
            EXPECT_EQ(reader.CurrentRecord->Column(0), QString());
            EXPECT_EQ(reader.CurrentRecord->Leading(2), (QStringList {{}, {}}));
        }
        EXPECT_EQ(rows, 3) << reader.LastError().toStdString();
    }
}

// Millions of empty shared texts, three bytes each in the file, cost memory in proportion to the
// file: nine megabytes of them read within 64 MB more (a text a string object took 24 bytes each).
TEST_F(HostileWorkbook, EmptySharedTextsCostMemoryInProportionToTheFile)
{
    const QString path = write(QStringLiteral("empty-texts.xls"), HostileFiles::EmptySharedTexts(3000000));
    ASSERT_GT(readTestFile(path).size(), 9000000);
    EXPECT_EQ(readCapped(path, 64), QStringLiteral("1 rows\n\n"));
}

} // namespace

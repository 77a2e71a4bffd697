/*
 * Reads one sample workbook, stored in three formats, through cImportExcel and expects the same
 * sheets, headers, rows and cells from each. The fixture writes the sample to a temporary
 * directory before each test. The helpers then set path, sheet name and header flag on a fresh
 * reader, let it work and hand back the results by value. What the reader tells the user lands in
 * a prompter, so the tests check what is said as well as what is read.
 */
#include "import/ImportLimits.h"
#include "import/WorkbookFixtures.h"
#include "import/cImportExcel.h"
#include "support/TestSeams.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace WorkbookFixtures;

// The outcome of one pass over a sheet. Entry i of `rows` and entry i of `rowNumbers` come from
// the same record; both stay empty when the open fails.
struct Cycle
{
    bool opened = false;
    Rows rows;
    QList<qint64> rowNumbers;
    QString error;
};

Cycle readSheet(const QString& path, const QString& sheet, bool headers)
{
    cImportExcel reader;
    reader.FileLoc = path;
    reader.SheetName = sheet;
    reader.HasHeaders = headers;
    Cycle cycle;
    cycle.opened = reader.OpenFile();
    // Taken before the early return, so that a refused open carries its reason.
    cycle.error = reader.LastError();
    if (!cycle.opened)
        return cycle;
    // CurrentRecord may be dereferenced only after a true result: the false that ends the loop
    // leaves it empty.
    while (reader.FillCurrentRecord()) {
        cycle.rows << reader.CurrentRecord->Cells();
        cycle.rowNumbers << reader.CurrentRecord->SourceRow();
    }
    EXPECT_FALSE(reader.CurrentRecord.has_value()) << "a finished cycle leaves the reader closed";
    // Read again, so that the caller sees the state after the last read and not the one after
    // opening.
    cycle.error = reader.LastError();
    return cycle;
}

// GetHeaders needs no OpenFile first; the three settings are enough.
QString headers(const QString& path, const QString& sheet, bool hasHeaders)
{
    cImportExcel reader;
    reader.FileLoc = path;
    reader.SheetName = sheet;
    reader.HasHeaders = hasHeaders;
    return reader.GetHeaders();
}

enum class Format
{
    Xls,
    XlsxShared,
    XlsxInline
};

class SampleWorkbook : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        // The older format under a newer-format name: the reader goes by the content.
        path = dir.filePath(GetParam() == Format::Xls ? QStringLiteral("older.xlsx") : QStringLiteral("book.xlsx"));
        // A fatal failure in SetUp keeps the test body from running on a file that was not
        // written.
        ASSERT_TRUE(
            GetParam() == Format::Xls ? WriteSampleXls(path) : WriteSampleXlsx(path, GetParam() == Format::XlsxInline));
    }

    QTemporaryDir dir;
    QString path;
    TestPrompter prompter;
};

TEST_P(SampleWorkbook, ReadsTheSameTextsInEveryFormat)
{
    const Cycle cycle = readSheet(path, QStringLiteral("Recipients"), true);
    ASSERT_TRUE(cycle.opened) << cycle.error.toStdString();
    EXPECT_EQ(cycle.error, QString());
    EXPECT_EQ(cycle.rows, SampleRows());
    EXPECT_EQ(cycle.rowNumbers, SampleRowNumbers()) << "the header row is row 1; blank row 3 is skipped";
    EXPECT_TRUE(prompter.said.isEmpty()) << prompter.said.join('\n').toStdString();
}

TEST_P(SampleWorkbook, WithoutHeaderRowTheFirstRowIsData)
{
    const Cycle cycle = readSheet(path, QStringLiteral("Recipients"), false);
    ASSERT_TRUE(cycle.opened);
    ASSERT_EQ(cycle.rows.size(), 4);
    EXPECT_EQ(cycle.rows.first(), (QStringList {"Name", "TIN", "Amount", "Paid on", "Note"}));
    // Row numbers are those of the sheet, counted from 1, so without headers the first record is
    // row 1.
    EXPECT_EQ(cycle.rowNumbers.first(), 1);
}

TEST_P(SampleWorkbook, SheetAndHeaderLists)
{
    cImportExcel sheets;
    sheets.FileLoc = path;
    EXPECT_EQ(sheets.GetSheetItems(), QStringLiteral("Recipients/Second/"));
    // Each item is a position from 0, a dash and a name, closed by two slashes. Column F, at
    // position 5, has no header text and becomes F6, numbered from 1.
    EXPECT_EQ(headers(path, QStringLiteral("Recipients"), true),
        QStringLiteral("0-Name//1-TIN//2-Amount//3-Paid on//4-Note//5-F6//"))
        << "the sheet uses column F: an unnamed column gets a name of its own";
    // Without headers the names are numbered from 0, with the first row's text in brackets, empty
    // for column F.
    EXPECT_EQ(headers(path, QStringLiteral("Recipients"), false),
        QStringLiteral("0-Col0 | (Name)//1-Col1 | (TIN)//2-Col2 | (Amount)//3-Col3 | (Paid on)//"
                       "4-Col4 | (Note)//5-Col5 | ()//"));
    EXPECT_EQ(headers(path, QStringLiteral("Sheet1"), true), QString());
    EXPECT_TRUE(prompter.said.isEmpty()) << "probing the default sheet name says nothing";
    EXPECT_EQ(headers(path, QStringLiteral("Missing"), true), QString());
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said.first().startsWith(QStringLiteral("error|GetHeaders|Error:")));
    EXPECT_TRUE(prompter.said.first().contains(QStringLiteral("Missing")));
}

TEST_P(SampleWorkbook, SingleCellsOfAnySheetAfterOpening)
{
    cImportExcel reader;
    reader.FileLoc = path;
    reader.SheetName = QStringLiteral("Recipients");
    EXPECT_EQ(reader.GetSpecificCell(QStringLiteral("Second"), QStringLiteral("B14")), QString())
        << "not before OpenFile";
    ASSERT_TRUE(reader.OpenFile());
    EXPECT_EQ(reader.GetSpecificCell(QStringLiteral("Second"), QStringLiteral("B14")), QStringLiteral("123456789"));
    EXPECT_EQ(reader.GetSpecificCell(QStringLiteral("Second"), QStringLiteral("C14")), QString()) << "empty cell";
    EXPECT_EQ(reader.GetSpecificCell(QStringLiteral("Second"), QStringLiteral("B99")), QString()) << "past the end";
    EXPECT_EQ(reader.GetSpecificCell(QStringLiteral("Recipients"), QStringLiteral("D2")), QStringLiteral("01/15/2012"));
    EXPECT_EQ(reader.LastError(), QString());
    // The cycle goes on undisturbed by the cell reads.
    ASSERT_TRUE(reader.FillCurrentRecord());
    EXPECT_EQ(reader.CurrentRecord->SourceRow(), 1);
    // HasHeaders was not set and the header row came as the first record, so this second one holds
    // the first sample row.
    ASSERT_TRUE(reader.FillCurrentRecord());
    EXPECT_EQ(reader.CurrentRecord->Column(0), SampleRows().first().first());
    EXPECT_EQ(reader.CurrentRecord->Column(40), QString()) << "past the row's last cell";
    // Closed by hand, since the cycle was not read to its end.
    EXPECT_TRUE(reader.CloseFile());
}

TEST_P(SampleWorkbook, OpenFileRefusals)
{
    // Declared after the fixture's prompter, it is the one expected to receive the messages of
    // this test.
    TestPrompter quiet;
    EXPECT_FALSE(readSheet(path, QString(), true).opened) << "no sheet name";
    EXPECT_FALSE(readSheet(dir.filePath(QStringLiteral("none.xls")), QStringLiteral("Recipients"), true).opened);
    EXPECT_TRUE(quiet.said.isEmpty()) << "no message for a missing file or name";
    const Cycle missing = readSheet(path, QStringLiteral("Nope"), true);
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("Nope")));
    ASSERT_EQ(quiet.said.size(), 1) << "a missing sheet is said";
    EXPECT_TRUE(quiet.said.first().contains(path.section('/', -1)));
    EXPECT_FALSE(readSheet(path, QStringLiteral("second"), false).rows.isEmpty()) << "found whatever its case";
    // Closing a reader that was never opened succeeds.
    EXPECT_TRUE(cImportExcel().CloseFile());
}

INSTANTIATE_TEST_SUITE_P(Formats, SampleWorkbook,
    ::testing::Values(Format::Xls, Format::XlsxShared, Format::XlsxInline), [](const auto& info) {
        switch (info.param) {
        case Format::Xls:
            return std::string("Xls");
        case Format::XlsxShared:
            return std::string("XlsxSharedStrings");
        case Format::XlsxInline:
            return std::string("XlsxInlineStrings");
        }
        // Reached only by a value outside the enum; GoogleTest accepts no empty test name.
        return std::string();
    });

} // namespace

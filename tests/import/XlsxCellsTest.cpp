/*
 * Writes small .xlsx workbooks into a temporary directory and checks what cImportExcel makes of
 * them. A table of cases drives one parameterised test, each case being a sheet of one row with
 * either its expected texts or parts of the expected error; the separate tests below cover sheet
 * names, headers and byte order marks. Reading takes one path: FileLoc and SheetName are set,
 * OpenFile is called, then FillCurrentRecord until it returns false. Since false ends both a
 * finished sheet and a faulty one, LastError is what tells them apart.
 */
#include "import/HostileFiles.h"
#include "import/WorkbookFixtures.h"
#include "import/cImportExcel.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace WorkbookFixtures;

// One row of cells in a hand-written sheet, and what the reader makes of it: the texts, or a fault
// whose message holds the given parts.
struct CellsCase
{
    const char* what;
    RawXlsx book;
    // Compared only when fault is empty; a blank column between cells counts as an empty text.
    QStringList texts;
    // If this is not empty, the case must fail, and the message must hold every part in any order.
    QStringList fault;
};

// Wraps the cell XML in row 1. A cell's s attribute is an index into xfs, whose entries are number
// format ids: with {0, 14}, s="1" means format 14. Ids of custom formats get their codes from the
// pairs in formats. All strings go in as XML, so a case writes its own entities.
RawXlsx sheet(const QByteArray& row, const QByteArray& strings = {}, QList<int> xfs = {0},
    QList<QPair<int, QByteArray>> formats = {}, bool date1904 = false)
{
    RawXlsx book;
    book.sheetData = "<row r=\"1\">" + row + "</row>";
    book.sharedStrings = strings;
    book.cellFormats = xfs;
    book.numberFormats = formats;
    book.date1904 = date1904;
    return book;
}

class XlsxCells : public ::testing::TestWithParam<CellsCase>
{
protected:
    QTemporaryDir dir;
    TestPrompter prompter;
};

TEST_P(XlsxCells, ReadAsTheImportExpects)
{
    const CellsCase& c = GetParam();
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    ASSERT_TRUE(WriteRawXlsx(path, c.book));
    cImportExcel reader;
    reader.FileLoc = path;
    reader.SheetName = c.book.sheetName;
    const bool opened = reader.OpenFile();
    // A fault may show when the file is opened or only when its row is reached, so either is
    // accepted. If opening succeeded, the rows are drained first and the error is read again, as
    // it is set by then.
    if (!c.fault.isEmpty()) {
        QString error = reader.LastError();
        if (opened) {
            while (reader.FillCurrentRecord()) { }
            error = reader.LastError();
        }
        EXPECT_TRUE(error.contains(QStringLiteral("cells.xlsx"))) << c.what << ": " << error.toStdString();
        for (const QString& part : c.fault)
            EXPECT_TRUE(error.contains(part)) << c.what << ": " << error.toStdString();
        return;
    }
    ASSERT_TRUE(opened) << c.what << ": " << reader.LastError().toStdString();
    ASSERT_TRUE(reader.FillCurrentRecord()) << c.what << ": " << reader.LastError().toStdString();
    EXPECT_EQ(reader.CurrentRecord->Cells(), c.texts) << c.what;
    // The sheet has one row, so the next call must end the reading, and the empty error shows that
    // it ended there without a fault.
    EXPECT_FALSE(reader.FillCurrentRecord());
    EXPECT_EQ(reader.LastError(), QString());
}

// Some values worth knowing: E1 after two cells without addresses leaves C and D empty, and the
// next cell falls in F, giving six texts. Serial 39461 counted from 1904 is 1462 days behind the
// 1900 system, so it is the same day as 40923. A time of 0.75 is 18 of 24 hours. The d in [Red]
// and in the quoted "days" must not make a number a date. XFE is column 16385, one past the last,
// XFD.
const CellsCase kCells[] = {
    {"shared rich text without its phonetic reading",
        sheet("<c r=\"A1\" t=\"s\"><v>1</v></c>",
            "<si><t>zero</t></si><si><r><t>Ab</t></r><r><t xml:space=\"preserve\"> cd</t></r><rPh><t>x</t></rPh></si>"),
        {"Ab cd"}, {}},
    {"inline rich text and entities",
        sheet("<c r=\"B1\" t=\"inlineStr\"><is><r><t>A &amp; </t></r><r><t>B</t></r></is></c>"), {"", "A & B"}, {}},
    {"cells without addresses follow each other",
        sheet("<c t=\"inlineStr\"><is><t>a</t></is></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c>"),
        {"a", "2", "", "", "5", "6"}, {}},
    {"boolean", sheet("<c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"), {"TRUE", "FALSE"}, {}},
    {"formula by its stored text", sheet("<c r=\"A1\" t=\"str\"><f>A2&amp;\"x\"</f><v>Smithx</v></c>"), {"Smithx"}, {}},
    {"formula by its stored number", sheet("<c r=\"A1\"><f>1+1</f><v>2</v></c>"), {"2"}, {}},
    {"ISO date cell", sheet("<c r=\"A1\" t=\"d\"><v>2012-01-15T00:00:00</v></c>"), {"01/15/2012"}, {}},
    {"built-in date format", sheet("<c r=\"A1\" s=\"1\"><v>40923</v></c>", {}, {0, 14}), {"01/15/2012"}, {}},
    {"1904 date system", sheet("<c r=\"A1\" s=\"1\"><v>39461</v></c>", {}, {0, 14}, {}, true), {"01/15/2012"}, {}},
    {"custom date format", sheet("<c r=\"A1\" s=\"1\"><v>40923</v></c>", {}, {0, 164}, {{164, "yyyy\\-mm\\-dd;@"}}),
        {"01/15/2012"}, {}},
    {"custom time format", sheet("<c r=\"A1\" s=\"1\"><v>0.75</v></c>", {}, {0, 165}, {{165, "h:mm AM/PM"}}),
        {"18:00:00"}, {}},
    {"number formats that are no dates",
        sheet(
            "<c r=\"A1\" s=\"1\"><v>0.25</v></c><c r=\"B1\" s=\"2\"><v>1234.5</v></c><c r=\"C1\" s=\"3\"><v>7</v></c>",
            {}, {0, 10, 166, 167}, {{166, "[$$-409]#,##0.00;[Red]\\-[$$-409]#,##0.00"}, {167, "0 &quot;days&quot;"}}),
        {"0.25", "1234.5", "7"}, {}},
    {"formula stored without its result", sheet("<c r=\"C1\"><f>A1*2</f></c>"), {}, {"C1", "Sheet1", "formula"}},
    {"error value", sheet("<c r=\"B1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"), {}, {"B1", "#DIV/0!"}},
    {"shared text that does not exist", sheet("<c r=\"A1\" t=\"s\"><v>7</v></c>", "<si><t>a</t></si>"), {}, {"A1"}},
    {"a cell of 100,000 characters",
        sheet("<c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(100000, 'x') + "</t></is></c>"), {}, {"32767"}},
    {"a cell past the last column", sheet("<c r=\"A1\"><v>1</v></c><c r=\"XFE1\"><v>1</v></c>"), {}, {"XFE1"}},
    {"damaged XML", sheet("<c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</c>"), {}, {"sheet1.xml", "line"}},
};

// Tests are numbered by position in the table, so a case inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Sheets, XlsxCells, ::testing::ValuesIn(kCells));

TEST(XlsxSheets, NamesWithApostrophesAreFoundWithoutThem)
{
    QTemporaryDir dir;
    TestPrompter prompter;
    RawXlsx book = sheet("<c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>");
    book.sheetName = QStringLiteral("Bob's List");
    const QString path = dir.filePath(QStringLiteral("names.xlsx"));
    ASSERT_TRUE(WriteRawXlsx(path, book));
    cImportExcel list;
    list.FileLoc = path;
    EXPECT_EQ(list.GetSheetItems(), QStringLiteral("Bob's List/")) << "apostrophes stay in the list";
    cImportExcel reader;
    reader.FileLoc = path;
    // The name is given without its apostrophe, though the list above returns it with one; opening
    // must match the two.
    reader.SheetName = QStringLiteral("Bobs List");
    ASSERT_TRUE(reader.OpenFile());
    ASSERT_TRUE(reader.FillCurrentRecord());
    EXPECT_EQ(reader.CurrentRecord->Cells(), QStringList {"a"});
}

TEST(XlsxSheets, HeaderRowAloneHasNoDataButHasHeaders)
{
    QTemporaryDir dir;
    TestPrompter prompter;
    RawXlsx book = sheet("<c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c>"
                         "<c r=\"B1\" t=\"inlineStr\"><is><t>Box 1-Rents</t></is></c>");
    // Can be appended because sheet() has already closed row 1.
    book.sheetData += "<row r=\"2\"/><row r=\"3\"><c r=\"A3\" s=\"0\"/></row>"; // rows without values
    const QString path = dir.filePath(QStringLiteral("header.xlsx"));
    ASSERT_TRUE(WriteRawXlsx(path, book));
    cImportExcel reader;
    reader.FileLoc = path;
    reader.SheetName = QStringLiteral("Sheet1");
    reader.HasHeaders = true;
    // False with an empty error means there is no data, not that the file is faulty.
    EXPECT_FALSE(reader.OpenFile());
    EXPECT_EQ(reader.LastError(), QString());
    // The headers stay available after OpenFile returned false. The second name has a hyphen of
    // its own, so only the first hyphen of an entry ends its number.
    EXPECT_EQ(reader.GetHeaders(), QStringLiteral("0-Name//1-Box 1-Rents//"));
    EXPECT_TRUE(prompter.said.isEmpty());
}

// A U+FEFF in a cell is text like any other: kept where it begins a cell's text, and where it falls
// on or across a boundary of the 64 KiB pieces a part is read in, in the sheet and in the shared
// texts alike.
TEST(XlsxSheets, AByteOrderMarkInACellIsKeptWhereverItFalls)
{
    QTemporaryDir dir;
    TestPrompter prompter;
    // U+FEFF takes three bytes in UTF-8: starting at 65534 it is split two and one, at 65535 one
    // and two, while 65536 and 131072 are the first bytes of a new piece.
    for (const qsizetype offset : {65534, 65535, 65536, 131072}) {
        SCOPED_TRACE(offset);
        const HostileFiles::MarkedXlsx book = HostileFiles::ByteOrderMarks(offset);
        const QString path = dir.filePath(QStringLiteral("marks.xlsx"));
        writeTestFile(path, book.bytes);
        cImportExcel reader;
        reader.FileLoc = path;
        reader.SheetName = QStringLiteral("Sheet1");
        ASSERT_TRUE(reader.OpenFile()) << reader.LastError().toStdString();
        QStringList cells;
        while (reader.FillCurrentRecord())
            cells += reader.CurrentRecord->Cells();
        EXPECT_EQ(reader.LastError(), QString());
        // Each cell as its length and where its marks stand: the cells run to thousands of characters.
        const auto marks = [](const QStringList& texts) {
            QStringList shown;
            for (const QString& text : texts) {
                QString at;
                // Searching on from i + 1 lists adjacent marks separately: a mark, "ab" and
                // another mark show as "4: 0 3".
                for (qsizetype i = text.indexOf(u'\uFEFF'); i >= 0; i = text.indexOf(u'\uFEFF', i + 1))
                    at += u' ' + QString::number(i);
                shown << QString::number(text.size()) + u':' + at;
            }
            return shown;
        };
        EXPECT_EQ(marks(cells), marks(book.cells));
        // Compared as a bool so that a failure does not print the long texts.
        EXPECT_TRUE(cells == book.cells) << "the same marks, other text";
    }
}

} // namespace

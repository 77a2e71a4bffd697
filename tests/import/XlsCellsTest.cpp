#include "import/XlsCells.h"

#include "import/BiffWriter.h"
#include "import/HostileFiles.h"
#include "import/ImportLimits.h"
#include "import/WorkbookSource.h"
#include "import/cImportExcel.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The cells of an older-format workbook as the program's own reader gives them: formula results,
// booleans and error values read as in newer workbooks, texts whole.
class XlsCells : public ::testing::Test
{
protected:
    void TearDown() override { ImportLimits::Set(ImportLimits {}); }

    struct Cycle
    {
        QList<QStringList> rows;
        QString error;
    };

    Cycle read(const BiffWriter& book, const QString& sheet = QStringLiteral("Sheet1"))
    {
        return read(book.File(), sheet);
    }
    Cycle read(const QByteArray& bytes, const QString& sheet = QStringLiteral("Sheet1"))
    {
        const QString path = write(bytes);
        cImportExcel reader;
        reader.FileLoc = path;
        reader.SheetName = sheet;
        Cycle cycle;
        EXPECT_TRUE(reader.OpenFile()) << reader.LastError().toStdString();
        while (reader.FillCurrentRecord())
            cycle.rows << reader.CurrentRecord->Cells();
        cycle.error = reader.LastError();
        return cycle;
    }

    // What the record dump of tools/ prints of the book, with its cells.
    QString dump(const BiffWriter& book)
    {
        QProcess dump;
        dump.start(QStringLiteral(TARNWICK_XLS_RECORDS), {QStringLiteral("--cells"), write(book.File())});
        EXPECT_TRUE(dump.waitForFinished(60000));
        const QString out = QString::fromUtf8(dump.readAllStandardOutput());
        EXPECT_EQ(dump.exitCode(), 0) << out.toStdString();
        return out;
    }

    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("cells.xls"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    QTemporaryDir dir;
    TestPrompter prompter;
};

TEST_F(XlsCells, FormulaResultsAndBooleansReadAsInNewerWorkbooks)
{
    BiffWriter book;
    auto& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.FormulaNumber(0, 0, 1002);
    sheet.FormulaText(0, 1, QStringLiteral("Smith, Jos\u00e9"));
    sheet.Boolean(0, 2, true);
    sheet.Boolean(0, 3, false);
    sheet.FormulaText(0, 4, QString());
    sheet.Text(0, 5, QStringLiteral("end"));
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.error, QString());
    ASSERT_EQ(cycle.rows.size(), 1);
    EXPECT_EQ(cycle.rows.first(), (QStringList {"1002", "Smith, Jos\u00e9", "TRUE", "FALSE", "", "end"}));
}

TEST_F(XlsCells, ErrorValuesStopTheImportAtTheirCell)
{
    struct Case
    {
        const char* what;
        std::function<void(BiffWriter::Sheet&)> write;
        QStringList mustSay;
    };
    const Case cases[] = {
        {"an error constant", [](BiffWriter::Sheet& s) { s.ErrorValue(2, 1, 0x2A); }, {"B3", "#N/A"}},
        {"a formula's error result", [](BiffWriter::Sheet& s) { s.FormulaError(2, 2, 0x07); }, {"C3", "#DIV/0!"}},
    };
    for (const Case& c : cases) {
        BiffWriter book;
        auto& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        sheet.Text(0, 0, QStringLiteral("Smith"));
        c.write(sheet);
        const Cycle cycle = read(book);
        EXPECT_EQ(cycle.rows, (QList<QStringList> {{"Smith"}})) << c.what << ": the row before the fault only";
        EXPECT_TRUE(cycle.error.contains(QStringLiteral("cells.xls"))) << cycle.error.toStdString();
        EXPECT_TRUE(cycle.error.contains(QStringLiteral("Sheet1"))) << cycle.error.toStdString();
        for (const QString& part : c.mustSay)
            EXPECT_TRUE(cycle.error.contains(part)) << c.what << ": " << cycle.error.toStdString();
    }
}

// A text comes through whole: a U+FEFF that begins it stays, and one holding a NUL is not cut there,
// whether shared or kept in the cell's own record.
TEST_F(XlsCells, TextsAreReadWhole)
{
    BiffWriter book;
    auto& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    const QString nul = QStringLiteral("Smi") + QChar(0) + QStringLiteral("th");
    sheet.Text(0, 0, QStringLiteral("\uFEFFSmith"));
    sheet.Text(0, 1, nul);
    sheet.Label(0, 2, QStringLiteral("\uFEFF\uFEFFJones"));
    sheet.Label(0, 3, QStringLiteral("Jo") + QChar(0) + QStringLiteral("nes"));
    sheet.Text(0, 4, QStringLiteral("A\uFEFF"));
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.error, QString());
    EXPECT_EQ(cycle.rows,
        (QList<QStringList> {{QStringLiteral("\uFEFFSmith"), nul, QStringLiteral("\uFEFF\uFEFFJones"),
            QStringLiteral("Jo") + QChar(0) + QStringLiteral("nes"), QStringLiteral("A\uFEFF")}}));
}

// Numbers as spreadsheets keep most of them (RK numbers, alone and in runs along a row); blank
// cells are no cells, so a row of blanks alone is no row.
TEST_F(XlsCells, RkNumbersAndBlanks)
{
    BiffWriter book;
    auto& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.Rk(0, 0, (1002u << 2) | 2); // a whole number
    sheet.Rk(0, 1, (12345u << 2) | 3); // in hundredths
    sheet.Rk(0, 2, 0x3FF80000); // 1.5 by a double's top bits
    sheet.Rk(0, 3, quint32(-7 * 4) | 2); // negative
    sheet.Rk(0, 4, (40923u << 2) | 2, 1); // a date by its cell format
    sheet.MulRk(1, 1, {(5u << 2) | 2, 0x3FE00000}); // 5 and 0.5
    sheet.Blanks(1, 3, 2);
    sheet.Blanks(2, 0, 1);
    sheet.Text(3, 0, QStringLiteral("end"));
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.error, QString());
    EXPECT_EQ(
        cycle.rows, (QList<QStringList> {{"1002", "123.45", "1.5", "-7", "01/15/2012"}, {"", "5", "0.5"}, {"end"}}));
}

// A shared-text table broken over CONTINUE records, with rich-text runs and phonetic blocks crossing
// them, as long tables are: every text reads as written. Among the layouts are some that ended the
// program and some whose text "8001" read as another when a library read the cells.
TEST_F(XlsCells, SharedTextsOverContinueRecordsReadAsWritten)
{
    QList<unsigned> seeds(std::begin(HostileFiles::kSharedTextsCrashed), std::end(HostileFiles::kSharedTextsCrashed));
    seeds.append(
        QList<unsigned>(std::begin(HostileFiles::kSharedTextsMisread), std::end(HostileFiles::kSharedTextsMisread)));
    for (unsigned seed = 0; seed < 40; ++seed)
        seeds.append(seed);
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        QStringList texts;
        const Cycle cycle = read(HostileFiles::SharedTextsOverContinues(seed, &texts));
        EXPECT_EQ(cycle.error, QString());
        QList<QStringList> rows;
        for (const QString& text : texts)
            rows.append({text});
        EXPECT_EQ(cycle.rows, rows);
    }
}

// An empty text is a text, in the shared table as anywhere.
TEST_F(XlsCells, EmptySharedTextIsRead)
{
    BiffWriter book;
    auto& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.Text(0, 0, QStringLiteral("Smith"));
    sheet.Text(0, 1, QString());
    sheet.Text(0, 2, QStringLiteral("10.50"));
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.error, QString());
    EXPECT_EQ(cycle.rows, (QList<QStringList> {{"Smith", "", "10.50"}}));
}

TEST_F(XlsCells, DateSystem1904)
{
    BiffWriter book;
    book.Set1904(true);
    book.AddSheet(QStringLiteral("Sheet1")).Date(0, 0, 39461);
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.rows, (QList<QStringList> {{"01/15/2012"}}));
}

// A workbook of Excel 5 or 95 keeps its texts in bytes of the code page its CODEPAGE record names:
// each is read in that code page (the bytes written here as the code page holds them, not by the
// program's own tables), and one without the record in Windows-1252.
TEST_F(XlsCells, Biff5TextsReadInTheirWorkbooksCodePage)
{
    struct Case
    {
        quint16 codePage;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {1251, "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2",
            QStringLiteral("\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432")},
        {1250,
            "\xA3\xF3"
            "d\x9F",
            QStringLiteral("\u0141\u00f3d\u017a")},
        {1253, "\xC1\xE8\xDE\xED\xE1", QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1")},
        {1252, "M\xFCller \x80", QStringLiteral("M\u00fcller \u20ac")},
        {0, "Jos\xE9", QStringLiteral("Jos\u00e9")}, // no CODEPAGE record
        {932, "\x8E\x52\x93\x63", QStringLiteral("\u5c71\u7530")},
        {936, "\xD5\xC5\xC8\xFD", QStringLiteral("\u5f20\u4e09")},
        {949, "\xB1\xE8", QStringLiteral("\uae40")},
        {950, "\xB3\xAF", QStringLiteral("\u9673")},
        {874, "\xA1", QStringLiteral("\u0e01")},
        {10000, "\x8A", QStringLiteral("\u00e4")},
        {367, "Smith", QStringLiteral("Smith")},
        {1200, QByteArray("S\0m\0", 4), QStringLiteral("Sm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        BiffWriter book;
        book.SetBiff5(c.codePage, c.codePage == 1200 ? "UTF-16LE" : "windows-1252"); // the sheet's name
        BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        sheet.LabelBytes(0, 0, c.bytes);
        sheet.Number(0, 1, 1002);
        const Cycle cycle = read(book);
        EXPECT_EQ(cycle.error, QString());
        EXPECT_EQ(cycle.rows, (QList<QStringList> {{c.text, QStringLiteral("1002")}}));
    }

    // Sheet names and the texts of formulas, in the workbook's code page too.
    BiffWriter book;
    book.SetBiff5(1251, "windows-1251");
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("\u041b\u0438\u0441\u0442"));
    sheet.Text(0, 0, QStringLiteral("\u0418\u0432\u0430\u043d"));
    sheet.FormulaText(0, 1, QStringLiteral("\u041f\u0435\u0442\u0440\u043e\u0432"));
    const Cycle cycle = read(book, QStringLiteral("\u041b\u0438\u0441\u0442"));
    EXPECT_EQ(cycle.error, QString());
    EXPECT_EQ(cycle.rows,
        (QList<QStringList> {
            {QStringLiteral("\u0418\u0432\u0430\u043d"), QStringLiteral("\u041f\u0435\u0442\u0440\u043e\u0432")}}));
}

// Bytes that are no text of the workbook's code page stop the import at their cell, naming the
// code page, never read as other characters.
TEST_F(XlsCells, Biff5TextOutsideItsCodePageStopsAtItsCell)
{
    struct Case
    {
        quint16 codePage;
        QByteArray bytes;
        const char* says;
    };
    const Case cases[] = {
        {367, "Jos\xE9", "367 (US-ASCII)"},
        {932, "\x8E\x52\x93", "932 (windows-932)"}, // a character cut short
        {1200, "S\0m", "1200 (UTF-16LE)"},
        // Byte sequences the code page does not define, once read as U+FFFD or U+001A.
        {932, "Tanaka \x85\x40Taro", "932 (windows-932)"},
        {932,
            "\x8E\x52\x93\x63\x81\x7F"
            "ABC",
            "932 (windows-932)"},
        {936, "Li \x81\x7FWei", "936 (windows-936)"},
        {949, "Kim \xC6\x5ASoo", "949 (windows-949)"},
        {950, "Chen \x81\x80Wei", "950 (windows-950)"},
        {1253, "Kost\xD2s", "1253 (windows-1253)"},
        {1255, "Cohen \xD9", "1255 (windows-1255)"},
        {1257, "Ozol\xA1s", "1257 (windows-1257)"},
        {857, "Y\xD5lmaz", "857 (IBM857)"},
        {864, "Haddad \x9B", "864 (IBM864)"},
        {869, "\x80Nikos", "869 (IBM869)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + ": " + c.bytes.toHex(' ').toStdString());
        BiffWriter book;
        book.SetBiff5(c.codePage, c.codePage == 1200 ? "UTF-16LE" : "windows-1252");
        BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        sheet.Text(0, 0, QStringLiteral("Smith"));
        sheet.LabelBytes(1, 1, c.bytes);
        const Cycle cycle = read(book);
        EXPECT_EQ(cycle.rows, (QList<QStringList> {{"Smith"}}));
        EXPECT_TRUE(cycle.error.contains(QStringLiteral("Cell B2 of the sheet Sheet1"))
            && cycle.error.contains(QLatin1String(c.says))
            && cycle.error.contains(QStringLiteral("no text of the workbook's code page")))
            << cycle.error.toStdString();
    }
}

// A text that is no text of its code page says nothing of the texts after it: each reads as written
// (a reader of other columns than the one at fault never stops at them).
TEST_F(XlsCells, TextsAfterOneOutsideItsCodePageReadAsWritten)
{
    BiffWriter book;
    book.SetBiff5(932, "windows-932");
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.Text(0, 0, QStringLiteral("Suzuki"));
    sheet.LabelBytes(1, 2, "memo \x81"); // C2: a character cut short
    sheet.Text(2, 0, QStringLiteral("Suzuki"));
    sheet.Text(3, 0, QStringLiteral("\u5c71\u7530"));
    sheet.LabelBytes(4, 0, "Tanaka \x85\x40Taro"); // A5: bytes the code page does not define
    sheet.Text(5, 0, QStringLiteral("Sato"));
    const ::XlsCells::Book read = ::XlsCells::ReadBook(book.Stream());
    ::XlsCells::Sheet cells;
    ASSERT_TRUE(::XlsCells::ReadSheet(read, 0, 100, cells));
    QStringList shown;
    for (const ::XlsCells::Cell& cell : cells.cells)
        shown << ColumnLetters(cell.column) + QString::number(cell.row + 1) + u' '
                + (cell.value.kind == SheetCell::Kind::Unreadable ? QStringLiteral("unreadable") : cell.value.text);
    EXPECT_EQ(shown,
        (QStringList {
            "A1 Suzuki", "C2 unreadable", "A3 Suzuki", QStringLiteral("A4 \u5c71\u7530"), "A5 unreadable", "A6 Sato"}));
}

// A formula's text result reads as its STRING record and the CONTINUE records after it hold it, in
// either format, a character of the code page broken between two records included. One whose
// records hold less than its count says is no text, nor is one in BIFF8 whose record ends inside a
// character (whose next record's first byte would be taken for the flags of the rest): the
// structure check refuses the file, and the reader alone makes the cell Unreadable, never the part
// it holds.
TEST_F(XlsCells, AFormulasTextResultIsReadAsItsRecordsHoldIt)
{
    const QByteArray sjis("\x8E\x52\x93\x63\x91\xBE\x98\x59"); // "Yamada Taro" in Shift JIS
    const auto count = [](quint16 n) { return QByteArray(1, char(n & 0xFF)) + char(n >> 8); };
    struct Case
    {
        const char* what;
        quint16 codePage; // 0: BIFF8
        QByteArray body;
        QList<QByteArray> continues;
        QString text; // null: refused
        const char* held; // of a text cut short; none for a broken one
    };
    const QByteArray tanaka = QByteArray("T\0a\0n\0a\0k\0a\0", 12);
    const Case cases[] = {
        {"BIFF8, cut short", 0, count(20) + '\0' + "Smith", {}, {}, "5 of its 20 characters"},
        {"BIFF5, cut short", 1252, count(20) + "Smith", {}, {}, "5 of its 20 bytes"},
        {"BIFF5 in Shift JIS, cut short", 932, count(20) + sjis, {}, {}, "8 of its 20 bytes"},
        {"BIFF5, cut short after a CONTINUE", 1252, count(20) + "Smith", {"-CONT"}, {}, "10 of its 20 bytes"},
        // Eight wide characters: the STRING record ends half-way into the seventh, and its CONTINUE
        // record holds the rest without a flags byte.
        {"BIFF8, a record ending inside a character", 0, count(8) + '\x01' + tanaka + 'r', {QByteArray("\0o\0u\0", 5)},
            {}, nullptr},
        {"BIFF8, a CONTINUE ending inside a character", 0, count(8) + '\x01' + tanaka,
            {QByteArray("\x01r\0o", 4), QByteArray("\x01u\0", 3)}, {}, nullptr},
        {"BIFF8, continued", 0, count(15) + '\0' + "Smith", {QByteArray(1, '\0') + "-CONTINUED"},
            QStringLiteral("Smith-CONTINUED"), ""},
        {"BIFF5, continued", 1252, count(15) + "Smith", {"-CONTINUED"}, QStringLiteral("Smith-CONTINUED"), ""},
        {"BIFF5 in Shift JIS, continued inside a character", 932, count(8) + sjis.left(3), {sjis.mid(3)},
            QStringLiteral("\u5c71\u7530\u592a\u90ce"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BiffWriter book;
        if (c.codePage != 0)
            book.SetBiff5(c.codePage, "windows-1252");
        BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        sheet.Text(0, 0, QStringLiteral("Smith"));
        sheet.FormulaTextRecords(1, 0, c.body, c.continues);
        if (!c.text.isNull()) {
            const Cycle cycle = read(book);
            EXPECT_EQ(cycle.error, QString());
            EXPECT_EQ(cycle.rows, (QList<QStringList> {{"Smith"}, {c.text}}));
            continue;
        }
        cImportExcel refused;
        refused.FileLoc = write(book.File());
        refused.SheetName = QStringLiteral("Sheet1");
        EXPECT_FALSE(refused.OpenFile());
        EXPECT_TRUE(refused.LastError().contains(c.held
                ? QStringLiteral("a formula's text result is longer than its records hold")
                : QStringLiteral("a record of a formula's text result ends inside a character")))
            << refused.LastError().toStdString();
        const ::XlsCells::Book read = ::XlsCells::ReadBook(book.Stream());
        ::XlsCells::Sheet cells;
        ASSERT_TRUE(::XlsCells::ReadSheet(read, 0, 100, cells));
        ASSERT_EQ(cells.cells.size(), 2u);
        EXPECT_EQ(cells.cells[1].value.kind, SheetCell::Kind::Unreadable);
        EXPECT_EQ(cells.cells[1].value.text,
            c.held ? QStringLiteral("its formula's text result is cut short: its records hold %1.")
                         .arg(QLatin1String(c.held))
                   : QStringLiteral("its formula's text result is broken: a record of it ends inside a character."));
    }
}

// A file of both formats keeps its Excel 5 copy in "Book" and its newer one in "Workbook": the newer
// is read, whichever the directory lists first.
TEST_F(XlsCells, OfBothStreamsWorkbookIsRead)
{
    BiffWriter older;
    older.SetBiff5(1252, "windows-1252");
    older.AddSheet(QStringLiteral("Sheet1")).Text(0, 0, QStringLiteral("Smith, old copy"));
    BiffWriter newer;
    newer.AddSheet(QStringLiteral("Sheet1")).Text(0, 0, QStringLiteral("Smith"));
    for (const bool bookFirst : {true, false}) {
        SCOPED_TRACE(bookFirst);
        QList<BiffWriter::CompoundEntry> streams {
            {QStringLiteral("Book"), older.Stream()}, {QStringLiteral("Workbook"), newer.Stream()}};
        if (!bookFirst)
            std::swap(streams[0], streams[1]);
        EXPECT_EQ(read(BiffWriter::Compound(streams)).rows, (QList<QStringList> {{"Smith"}}));
    }
    EXPECT_EQ(read(older).rows, (QList<QStringList> {{"Smith, old copy"}})) << "a file of Excel 5 alone";
}

// The reader never reads a cell naming a shared text the table does not hold as blank (the
// structure check refuses such a workbook; the reader stands on its own on any stream).
TEST_F(XlsCells, ACellOutsideTheSharedTableIsUnreadable)
{
    BiffWriter book;
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.Text(0, 0, QStringLiteral("Smith"));
    sheet.Record(0x00FD, QByteArray("\0\0\x01\0\0\0\x05\0\0\0", 10)); // B1: shared text 5 of 1
    const ::XlsCells::Book read = ::XlsCells::ReadBook(book.Stream());
    ::XlsCells::Sheet cells;
    ASSERT_TRUE(::XlsCells::ReadSheet(read, 0, 100, cells));
    ASSERT_EQ(cells.cells.size(), 2u);
    EXPECT_EQ(cells.cells[1].column, 1);
    EXPECT_EQ(cells.cells[1].value.kind, SheetCell::Kind::Unreadable);
    EXPECT_EQ(cells.cells[1].value.text, QStringLiteral("it refers to a shared text the workbook does not hold."));
}

// A row of an older workbook is bounded as one of a newer: so many columns, so much text, a shared
// text named by every cell of the row counted once.
TEST_F(XlsCells, ARowIsBoundedInColumnsAndText)
{
    BiffWriter book;
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    const QString shared(3000, QLatin1Char('s'));
    sheet.Text(0, 0, QStringLiteral("Smith"));
    for (int c = 0; c < 200; ++c)
        sheet.Text(1, c, shared);
    sheet.Label(2, 0, QString(3000, QLatin1Char('a')));
    sheet.Label(2, 1, QString(3000, QLatin1Char('b')));
    sheet.Text(2, 2, shared);
    ImportLimits limits;
    limits.maxRowChars = 8000;
    limits.maxColumns = 100;
    ImportLimits::Set(limits);
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.rows.size(), 1) << "the second row reaches column GR";
    const QString path = dir.filePath(QStringLiteral("cells.xls"));
    EXPECT_EQ(
        cycle.error, QStringLiteral("Row 2 of the sheet Sheet1 in the file %1 holds more than 100 columns.").arg(path));

    limits.maxColumns = 16384;
    ImportLimits::Set(limits);
    const Cycle texts = read(book);
    EXPECT_EQ(texts.rows.size(), 2) << "200 cells of one shared text of 3,000 characters";
    EXPECT_EQ(texts.error,
        QStringLiteral("Row 3 of the sheet Sheet1 in the file %1 holds more than 8000 characters of text.").arg(path));
}

// The record dump of tools/ shows the stream read, every record, the check's verdict and the cells.
TEST_F(XlsCells, RecordDumpShowsRecordsAndCells)
{
    BiffWriter book;
    book.SetBiff5(1251, "windows-1251");
    book.AddSheet(QStringLiteral("Sheet1")).Text(0, 1, QStringLiteral("\u0418\u0432\u0430\u043d"));
    const QString out = dump(book);
    for (const char* part :
        {"Stream \"Book\"", "BIFF5, code page 1251", "CODEPAGE", "code page 1251", "BOUNDSHEET", "LABEL", "B1",
            "Structure check: passes", "Sheet 1 \"Sheet1\"", "B1       text       \u0418\u0432\u0430\u043d"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(part))) << part << "\n" << out.toStdString();
}

// The dump shows a workbook's texts as they are without the terminal acting on them: control
// characters (an escape sequence that clears the screen or sets the window's title, a bell,
// backspaces, a C1 control) escaped, a NUL as \0 with the rest of the text after it.
TEST_F(XlsCells, RecordDumpShowsControlCharactersEscaped)
{
    BiffWriter book;
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet\x1b]0;title\x07"));
    sheet.Label(0, 0, QStringLiteral("Sm") + QChar(0) + QStringLiteral("ith"));
    sheet.Label(0, 1, QStringLiteral("\x1b[2J\x07Jones\b\b"));
    sheet.Label(0, 2, QStringLiteral("C:\\x\u009b1m"));
    const QString out = dump(book);
    EXPECT_EQ(std::count_if(
                  out.begin(), out.end(), [](QChar c) { return c != u'\n' && c.category() == QChar::Other_Control; }),
        0)
        << out.toStdString();
    for (const char* part : {"Sheet 1 \"Sheet\\x1b]0;title\\x07\"", "A1       text       Sm\\0ith",
             "B1       text       \\x1b[2J\\x07Jones\\x08\\x08", "C1       text       C:\\\\x\\x9b1m"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(part))) << part << "\n" << out.toStdString();
}

} // namespace

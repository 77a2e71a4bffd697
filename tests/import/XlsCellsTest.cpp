#include "import/BiffWriter.h"
#include "import/HostileFiles.h"
#include "import/cImportExcel.h"

#include "support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The cells of an older-format workbook as the program's own reader gives them: formula results,
// booleans and error values read as in newer workbooks, texts whole.
class XlsCells : public ::testing::Test
{
protected:
    struct Cycle
    {
        QList<QStringList> rows;
        QString error;
    };

    Cycle read(const BiffWriter& book) { return read(book.File()); }
    Cycle read(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("cells.xls"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        cImportExcel reader;
        reader.FileLoc = path;
        reader.SheetName = QStringLiteral("Sheet1");
        Cycle cycle;
        EXPECT_TRUE(reader.OpenFile()) << reader.LastError().toStdString();
        while (reader.FillCurrentRecord())
            cycle.rows << reader.CurrentRecord->Cells();
        cycle.error = reader.LastError();
        return cycle;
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
    EXPECT_EQ(cycle.rows.first(), (QStringList{"1002", "Smith, Jos\u00e9", "TRUE", "FALSE", "", "end"}));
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
        EXPECT_EQ(cycle.rows, (QList<QStringList>{{"Smith"}})) << c.what << ": the row before the fault only";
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
    EXPECT_EQ(cycle.rows, (QList<QStringList> {{QStringLiteral("\uFEFFSmith"), nul, QStringLiteral("\uFEFF\uFEFFJones"),
                                                 QStringLiteral("Jo") + QChar(0) + QStringLiteral("nes"),
                                                 QStringLiteral("A\uFEFF")}}));
}

// Numbers as spreadsheets keep most of them (RK numbers, alone and in runs along a row); blank
// cells are no cells, so a row of blanks alone is no row.
TEST_F(XlsCells, RkNumbersAndBlanks)
{
    BiffWriter book;
    auto& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.Rk(0, 0, (1002u << 2) | 2);           // a whole number
    sheet.Rk(0, 1, (12345u << 2) | 3);          // in hundredths
    sheet.Rk(0, 2, 0x3FF80000);                 // 1.5 by a double's top bits
    sheet.Rk(0, 3, quint32(-7 * 4) | 2);        // negative
    sheet.Rk(0, 4, (40923u << 2) | 2, 1);       // a date by its cell format
    sheet.MulRk(1, 1, {(5u << 2) | 2, 0x3FE00000}); // 5 and 0.5
    sheet.Blanks(1, 3, 2);
    sheet.Blanks(2, 0, 1);
    sheet.Text(3, 0, QStringLiteral("end"));
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.error, QString());
    EXPECT_EQ(cycle.rows, (QList<QStringList>{{"1002", "123.45", "1.5", "-7", "01/15/2012"}, {"", "5", "0.5"}, {"end"}}));
}

// A shared-text table broken over CONTINUE records, with rich-text runs and phonetic blocks crossing
// them, as long tables are: every text reads as written. Among the layouts are some that ended the
// program and some whose text "8001" read as another when a library read the cells.
TEST_F(XlsCells, SharedTextsOverContinueRecordsReadAsWritten)
{
    QList<unsigned> seeds(std::begin(HostileFiles::kSharedTextsCrashed), std::end(HostileFiles::kSharedTextsCrashed));
    seeds.append(QList<unsigned>(std::begin(HostileFiles::kSharedTextsMisread), std::end(HostileFiles::kSharedTextsMisread)));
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
    EXPECT_EQ(cycle.rows, (QList<QStringList>{{"Smith", "", "10.50"}}));
}

TEST_F(XlsCells, DateSystem1904)
{
    BiffWriter book;
    book.Set1904(true);
    book.AddSheet(QStringLiteral("Sheet1")).Date(0, 0, 39461);
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.rows, (QList<QStringList>{{"01/15/2012"}}));
}

} // namespace

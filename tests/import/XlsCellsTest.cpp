#include "import/BiffWriter.h"
#include "import/cImportExcel.h"

#include "support/TestSeams.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// freexl passes over formula cells and reads booleans and error values as numbers: those cells
// come from the workbook stream itself.
class XlsCells : public ::testing::Test
{
protected:
    struct Cycle
    {
        QList<QStringList> rows;
        QString error;
    };

    Cycle read(const BiffWriter& book)
    {
        const QString path = dir.filePath(QStringLiteral("cells.xls"));
        EXPECT_TRUE(book.Write(path));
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

// A text comes through whole: a U+FEFF that begins it stays, and one holding a NUL is not cut there
// (freexl hands texts over as C strings), whether shared or kept in the cell's own record.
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

TEST_F(XlsCells, DateSystem1904)
{
    BiffWriter book;
    book.Set1904(true);
    book.AddSheet(QStringLiteral("Sheet1")).Date(0, 0, 39461);
    const Cycle cycle = read(book);
    EXPECT_EQ(cycle.rows, (QList<QStringList>{{"01/15/2012"}}));
}

} // namespace

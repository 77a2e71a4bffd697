/*
 * Turns small workbooks of sales into Form 8949 PDF pages and checks the outcome. Most tests write
 * a workbook, run the import on it, then read the pages' text back through the pdftotext program
 * or look at what the prompter was told. The last two skip the files and call the page building,
 * the file naming and the amount reading directly. The prompter keeps its messages from run to
 * run, so a test that runs more than once clears them in between.
 */
#include "processing/Form8949Workbook.h"

#include "import/BiffWriter.h"
#include "reports/LeadingNumber.h"
#include "reports/ReportRun.h"
#include "reports/TWKReportsDefinition.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

using Rows = QList<QStringList>;

// One sale row in sheet column order A..O.
QStringList Sale(const char* ssn, const char* price, const char* basis = "0", const char* adj = "0")
{
    // Column J, the tenth value, is left empty. The dates fall in K and L, the price in M, the
    // basis in N and the adjustment in O, which is how the cell names in the expected messages
    // come about.
    return {ssn, "C1", "Ann Lee", "1 Main St", "Salem", "OR", "97301", "037833100", "10 sh Widget", "", "01/05/2011",
        "03/09/2012", price, basis, adj};
}

// A workbook with the sheets given, each with a header row; sheets with no rows have the header only.
void WriteWorkbook(const QString& path, const QList<std::pair<const char*, Rows>>& sheets)
{
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    for (const auto& [name, rows] : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, name);
        // The fifteen headers cover A to O and take up sheet row 1, so the first sale is in row 2
        // and a fault in its basis is reported as cell N2.
        for (int c = 0; c < 15; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), QStringLiteral("H%1").arg(c).toUtf8().constData(), nullptr);
        // Empty values leave their cell unwritten, so the reader meets a missing cell there and
        // not an empty text.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty())
                    worksheet_write_string(
                        sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    }
    // The library writes the file only on closing, and frees the book and its sheets with it, so
    // neither may be used afterwards.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

class Form8949FromWorkbook : public ::testing::Test
{
protected:
    // The report definition has to be a real file because the run is given its path. The output
    // folder is only named here, not created.
    void SetUp() override
    {
        defs = dir.filePath(QStringLiteral("ReportDefs/TWKReports.xml"));
        writeTestFile(defs, TWKReportsDefinition::Xml().toUtf8());
        book = dir.filePath(QStringLiteral("sales.xlsx"));
        out = dir.filePath(QStringLiteral("ReportDefs/MyPDFS"));
    }
    // Reads the members at the time of the call, so a test can point book at another file and run
    // again.
    QStringList Run() { return Form8949Workbook::CreateFromWorkbook(book, defs, out, run); }
    static QString Text(const QString& pdf)
    {
        // The final "-" sends the text to standard output, and -layout keeps it arranged as on the
        // page. If the program cannot be started the result is empty, which would satisfy a check
        // that some text is absent; such checks therefore stand beside one for text that must be
        // present.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Declared first and so destroyed last: the folder and its files outlast the other members.
    QTemporaryDir dir;
    QString defs, book, out;
    TestPrompter prompter;
    TestStatus status;
    TestDesktop desktop;
    ReportRun run;
};

TEST_F(Form8949FromWorkbook, FortyRowsOfOneSsnGiveTwoPagesWithTheirOwnTotals)
{
    Rows shortRows;
    // A page takes 39 of these sales, so the fortieth opens a second page though the SSN is the
    // same.
    for (int i = 0; i < 40; ++i)
        shortRows << Sale("123-45-6789", "1,234.50", "-1,000", "2");
    // "Long" has only its header and must add no page.
    WriteWorkbook(book, {{"Short", shortRows}, {"Long", {}}});

    const QStringList files = Run();
    ASSERT_EQ(files.size(), 2) << prompter.said.join(u'\n').toStdString();
    EXPECT_NE(files[0], files[1]) << "two pages rendered within one second keep apart";
    EXPECT_TRUE(QFileInfo(files[0]).fileName().startsWith(QStringLiteral("123-45-6789-8949_Short-")));
    EXPECT_EQ(prompter.said.last(), QStringLiteral("info||Complete. 2 PDF files were written to %1.").arg(out));

    const QString first = Text(files[0]);
    const QString second = Text(files[1]);
    EXPECT_TRUE(first.contains(QStringLiteral("$48,145.50"))) << first.toStdString(); // 39 x 1,234.50
    // 39 x -1,000; a negative total prints in parentheses. The adjustments below come to 39 x 2 =
    // 78.
    EXPECT_TRUE(first.contains(QStringLiteral("($39,000.00)"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("$78.00")));
    // The second page totals its single sale and carries nothing over from the first.
    EXPECT_FALSE(second.contains(QStringLiteral("$48,145.50")));
    EXPECT_TRUE(second.contains(QStringLiteral("$1,234.50")) && second.contains(QStringLiteral("($1,000.00)")))
        << second.toStdString();
}

TEST_F(Form8949FromWorkbook, LongSheetIsReadWhenShortIsEmpty)
{
    WriteWorkbook(book, {{"Short", {}}, {"Long", {Sale("987654321", "500")}}});
    const QStringList files = Run();
    ASSERT_EQ(files.size(), 1) << prompter.said.join(u'\n').toStdString();
    // The name starts with the SSN as the cell has it, here without hyphens, followed by the sheet
    // the sale came from.
    EXPECT_TRUE(QFileInfo(files[0]).fileName().startsWith(QStringLiteral("987654321-8949_Long-")));
}

TEST_F(Form8949FromWorkbook, BadWorkbooksGiveAClearMessageAndNoFile)
{
    // Text in an amount cell of the second sheet: nothing is rendered, not even the good first sheet.
    WriteWorkbook(book, {{"Short", {Sale("123456789", "10")}}, {"Long", {Sale("123456789", "5", "about 3")}}});
    EXPECT_TRUE(Run().isEmpty());
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].contains(QStringLiteral("\"Long\", cell N2"))
        && prompter.said[0].contains(QStringLiteral("about 3")))
        << prompter.said[0].toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());

    prompter.said.clear();
    // A sheet named neither "Short" nor "Long" is not read, so its valid sale counts for nothing.
    WriteWorkbook(book, {{"Other", {Sale("123456789", "10")}}});
    EXPECT_TRUE(Run().isEmpty());
    // value(0) gives an empty string when nothing was said, so the check fails cleanly where an
    // index would run past the end.
    EXPECT_TRUE(prompter.said.value(0).contains(QStringLiteral("no sales"))) << prompter.said.value(0).toStdString();

    // A damaged older-format workbook: the import's own check refuses it before its cells are read.
    prompter.said.clear();
    book = dir.filePath(QStringLiteral("damaged.xls"));
    writeTestFile(book, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(2552, '\xFF'));
    EXPECT_TRUE(Run().isEmpty());
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].contains(QStringLiteral("it is damaged (its header is not one of a workbook)")))
        << prompter.said[0].toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());

    prompter.said.clear();
    book = dir.filePath(QStringLiteral("missing.xlsx"));
    EXPECT_TRUE(Run().isEmpty());
    // The whole list is compared, so a missing file gives this one message and no other.
    EXPECT_EQ(prompter.said, QStringList {QStringLiteral("info||NO file found")});
}

// Column J carries nothing the form prints and is never read: an error value there stops nothing.
// A date cell that holds a time of day too prints as its date, "MM/DD/YY". An error value in a
// column that is read stops the run, said once.
TEST_F(Form8949FromWorkbook, ColumnJIsNotReadAndADateWithATimePrintsAsItsDate)
{
    // Writes one sale with an error value in the column given, counted from 0. That test comes
    // first in the chain, so the error is written even in column J, where the sale has no text.
    const auto write = [&](int errorColumn) {
        BiffWriter workbook;
        BiffWriter::Sheet& sheet = workbook.AddSheet(QStringLiteral("Short"));
        const QStringList sale = Sale("123-45-6789", "1,234.50");
        // Column 10 (K) gets a date serial, the days since 30 December 1899 plus a fraction of a
        // day: 5 March 2011 is 40607, and 14.5 / 24 adds 14:30.
        for (int c = 0; c < 15; ++c) {
            sheet.Text(0, c, QStringLiteral("H%1").arg(c));
            if (c == errorColumn)
                sheet.FormulaError(1, c, 0x07); // #DIV/0!
            else if (c == 10)
                sheet.DateTime(1, c, QDate(1899, 12, 30).daysTo(QDate(2011, 3, 5)) + 14.5 / 24);
            else if (!sale[c].isEmpty())
                sheet.Text(1, c, sale[c]);
        }
        book = dir.filePath(QStringLiteral("sales.xls"));
        ASSERT_TRUE(workbook.Write(book));
    };
    write(9);
    const QStringList files = Run();
    ASSERT_EQ(files.size(), 1) << prompter.said.join(u'\n').toStdString();
    const QString page = Text(files[0]);
    EXPECT_TRUE(page.contains(QStringLiteral("03/05/11"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("14:30"))) << page.toStdString();

    prompter.said.clear();
    // Column 12 is M, the price, which the form needs; the same file is overwritten.
    write(12);
    // The page from the first run is still in the output folder, so the returned list is checked
    // and not the folder.
    EXPECT_EQ(Run().size(), 0);
    ASSERT_EQ(prompter.said.size(), 1) << prompter.said.join(u'\n').toStdString();
    EXPECT_TRUE(prompter.said[0].contains(QStringLiteral("M2"))) << prompter.said[0].toStdString();
}

TEST(Form8949Pages, PagesBreakOnSsnChangeAndFileNamesStaySafe)
{
    QList<ImportRecord> rows;
    // Row numbers count from 2, as they would under a header: the size is read before the record
    // is appended, giving 2, 3, 4 and 5.
    for (const char* ssn : {"111", "111", "222", "111"})
        rows << ImportRecord(Sale(ssn, "1,000.25"), rows.size() + 2);
    QString error;
    const QList<c8949Page> pages = Form8949Workbook::BuildPages(QStringLiteral("Short"), rows, &error);
    // Rows are taken in sheet order and not gathered by SSN, so the later 111 gets a page of its
    // own.
    ASSERT_EQ(pages.size(), 3); // 111 111 | 222 | 111
    // Two sales make three records; the last holds the total, 2 x 1,000.25, as plain digits
    // without a thousands comma.
    EXPECT_EQ(pages[0].size(), 3);
    EXPECT_EQ(pages[0].last().value(QStringLiteral("ETotal")).toString(), QStringLiteral("2000.50"));
    EXPECT_EQ(pages[2].first().value(QStringLiteral("SSN")).toString(), QStringLiteral("111"));

    // Dots and slashes are dropped from the SSN, so "../12/3" becomes "123" and cell text cannot
    // lead out of the output folder. The time is written down to the second, and the number at the
    // end keeps apart pages made within the same second.
    EXPECT_EQ(Form8949Workbook::PageFileName(QStringLiteral("../12/3"), QStringLiteral("8949_Long"),
                  QDateTime(QDate(2013, 1, 15), QTime(9, 30, 5)), 7),
        QStringLiteral("123-8949_Long-20130115093005-7.pdf"));
}

TEST(GroupedAmount, ReadsAmountsWholeAndRefusesText)
{
    // No value means the text was refused, which differs from an empty cell, read as 0. Commas
    // must part groups of three digits: "1,234,567" passes, "1,2" and "1234,567" do not.
    const std::pair<const char*, std::optional<double>> cases[]
        = {{"1,234.50", 1234.5}, {" 1234.5 ", 1234.5}, {"-1,000", -1000.0}, {"($20.00)", -20.0}, {"$5", 5.0}, {"", 0.0},
            {".5", 0.5}, {"1,234,567", 1234567.0}, {"1,2", std::nullopt}, {"12abc", std::nullopt},
            {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"1234,567", std::nullopt}, {"-", std::nullopt}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(GroupedAmount(QString::fromLatin1(text)), value) << text;
    EXPECT_DOUBLE_EQ(AmountValue(u"12abc"), 12.0); // the printed form keeps the number a text begins with
}

} // namespace

// Every imported value reaches the recipient as the file gives it, spelt in ASCII, or is named in
// the result: a cell that cannot be stored as given keeps its row out, a value cut to its field
// or a character without an ASCII spelling left out of a text is listed. The same cells through a
// CSV file, a mapped workbook of either format and the template workbook.
#include "import/ImportFixture.h"

#include "import/BiffWriter.h"
#include "import/ImportFiles.h"
#include "import/TemplateImport.h"
#include "support/TestFiles.h"

#include <QStringDecoder>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

enum class Road { Csv, Workbook, OlderWorkbook, Template };
constexpr Road kRoads[] = {Road::Csv, Road::Workbook, Road::OlderWorkbook, Road::Template};

const char* RoadName(Road road)
{
    switch (road) {
    case Road::Csv:
        return "CSV file";
    case Road::Workbook:
        return "mapped workbook";
    case Road::OlderWorkbook:
        return "mapped older workbook";
    case Road::Template:
        return "template";
    }
    return "";
}

// The file's columns: the mapped import's header, the template's header, the field key.
struct Column
{
    const char* mapped;
    const char* templateHeader;
    const char* key;
};
constexpr Column kColumns[] = {
    {"TIN", "RecipientTaxID", "TaxID"},
    {"Name", "Recipient Name1", "Name1"},
    {"Street", "ADDRESS1", "Address1"},
    {"Town", "CITY", "City"},
    {"State", "STATE", "State"},
    {"Zip", "ZIPCODE", "ZipCode"},
    {"Acct", "ACCOUNTNUM", "AccountNum"},
    {"Acquired", "Box 1", "DateOfLAcqOrKnowAbnd"},
    {"Balance", "Box 2", "BalanceOfPO"},
    {"Property", "Box 6", "DescriptionOfProperty"},
};
constexpr int kColumnCount = int(std::size(kColumns));

int ColumnOf(const char* key)
{
    for (int c = 0; c < kColumnCount; ++c)
        if (QLatin1String(kColumns[c].key) == QLatin1String(key))
            return c;
    return -1;
}

// One row of the file: an ordinary 1099-A payee with one cell typed as given. Each row has a town
// of its own, by which the test finds what was stored.
struct Cell
{
    const char* key;
    const char* typed;
    const char* stored; // nullptr: the row is kept out
    const char* said;   // what the result says of the cell, after "(key): "; nullptr: nothing
};

const Cell kCells[] = {
    // Full-width and other compatibility forms are the characters they stand for.
    {"Address1", "１２ Main St", "12 Main St", nullptr},
    {"ZipCode", "０１９７０", "01970", nullptr},
    {"Name1", "Ｆｉｒｍ Ｎｏ． ５", "Firm No 5", nullptr},
    {"Address1", "Suite ½ Co", "Suite 12 Co", nullptr}, // "1/2", and a text loses "/" as typed
    {"AccountNum", "Ａ-４００", "A-400", nullptr},
    {"TaxID", "１２３-４５-６７８９", "123456789", nullptr},
    {"TaxID", "1-2-3-456780", "123456780", nullptr}, // three dashes: a TIN of no known kind
    // A U+FEFF is a character like any other, wherever it stands in a cell.
    {"TaxID", "\uFEFF123-45-6781", nullptr, "\"\uFEFF123-45-6781\" holds \"U+FEFF\", which has no ASCII spelling"},
    {"Name1", "\uFEFFMarked Co", "Marked Co",
     "\"\uFEFFMarked Co\" holds \"U+FEFF\", which has no ASCII spelling and was left out"},
    {"BalanceOfPO", "１，２３４．５６", "1234.56", nullptr},
    {"DateOfLAcqOrKnowAbnd", "１/２/２０１２", "01/02/2012", nullptr},
    // A character without an ASCII spelling: left out of a text and said, refused in a key.
    {"Name1", "北京 Trading", "Trading", "\"北京 Trading\" holds \"北京\", which has no ASCII spelling and was left out"},
    {"DescriptionOfProperty", "Lot ☃ 4", "Lot  4", "\"Lot ☃ 4\" holds \"☃\", which has no ASCII spelling and was left out"},
    {"AccountNum", "A☃1", nullptr, "\"A☃1\" holds \"☃\", which has no ASCII spelling"},
    {"BalanceOfPO", "12☃", nullptr, "\"12☃\" holds \"☃\", which has no ASCII spelling"},
    // A date no reader takes is never stored blank.
    {"DateOfLAcqOrKnowAbnd", "2/30/2012", nullptr, "\"2/30/2012\" is not a date (MM/DD/YYYY)"},
    {"DateOfLAcqOrKnowAbnd", "2012-13-01", nullptr, "\"2012-13-01\" is not a date (MM/DD/YYYY)"},
    // Longer than the field: cut to its stored width, and said.
    {"AccountNum", "ACCT-12345678901234567890", "ACCT-123456789012345",
     "cut to its 20 characters, kept \"ACCT-123456789012345\""},
    {"Name1", "Abcdefghij Abcdefghij Abcdefghij Abcdefghij Abcdefg", "Abcdefghij Abcdefghij Abcdefghij Abcdefg",
     "cut to its 40 characters, kept \"Abcdefghij Abcdefghij Abcdefghij Abcdefg\""},
};

// A cell of the table as text, every character kept (QString::fromUtf8 would drop a U+FEFF that
// begins it).
QString Text(const char* utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8));
}

QString Town(int i)
{
    return QStringLiteral("Town %1").arg(i + 1);
}

QStringList PayeeRow(int i)
{
    return {QStringLiteral("100-00-%1").arg(1000 + i), QStringLiteral("Payee %1").arg(i + 1),
            QStringLiteral("%1 Oak St").arg(i + 1), Town(i), "OR", "97301", "", "01/15/2012", "100", "Lot"};
}

QList<QStringList> TableRows()
{
    QList<QStringList> rows;
    for (int i = 0; i < int(std::size(kCells)); ++i) {
        QStringList row = PayeeRow(i);
        row[ColumnOf(kCells[i].key)] = Text(kCells[i].typed);
        rows << row;
    }
    return rows;
}

class ImportAsTyped : public ImportTest
{
protected:
    // Writes the rows under a header row as the road reads them.
    QString Write(Road road, const QList<QStringList>& rows)
    {
        QStringList header;
        for (const Column& c : kColumns)
            header << QString::fromLatin1(road == Road::Template ? c.templateHeader : c.mapped);
        if (road == Road::Csv) {
            QByteArray text;
            for (const QStringList& row : QList<QStringList> {header} + rows)
                text += row.join(u',').toUtf8() + "\r\n";
            const QString path = dir.filePath(QStringLiteral("payees.csv"));
            writeTestFile(path, text);
            return path;
        }
        if (road == Road::OlderWorkbook) {
            BiffWriter book;
            BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Payees"));
            const QList<QStringList> cells = QList<QStringList> {header} + rows;
            for (int r = 0; r < cells.size(); ++r)
                for (int c = 0; c < cells.at(r).size(); ++c)
                    if (!cells.at(r).at(c).isEmpty())
                        sheet.Text(r, c, cells.at(r).at(c));
            const QString path = dir.filePath(QStringLiteral("payees.xls"));
            EXPECT_TRUE(book.Write(path));
            return path;
        }
        const QString path = dir.filePath(QStringLiteral("payees.xlsx"));
        lxw_workbook* book = workbook_new(path.toUtf8().constData());
        const auto sheet = [&](const char* name, const QList<QStringList>& cells) {
            lxw_worksheet* ws = workbook_add_worksheet(book, name);
            for (int r = 0; r < cells.size(); ++r)
                for (int c = 0; c < cells.at(r).size(); ++c)
                    if (!cells.at(r).at(c).isEmpty())
                        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cells.at(r).at(c).toUtf8().constData(),
                                               nullptr);
        };
        if (road == Road::Template)
            sheet("1099-LTC", {{"RecipientTaxID"}});
        sheet(road == Road::Template ? "1099-A" : "Payees", QList<QStringList> {header} + rows);
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return path;
    }

    // Imports the file into 1099-A of ACME by the road; the result the user is told.
    QString Import(Road road, const QString& path, bool* ok = nullptr)
    {
        prompter_.said.clear();
        prompter_.yesNoAnswers.push_back(true);
        bool done = false;
        if (road == Road::Template) {
            done = TemplateImport().AutoImportTemplate(path);
        } else {
            const int format = road == Road::Csv ? RecipientImport::CSV : RecipientImport::XLS;
            const QString sheet = road == Road::Csv ? QString() : QStringLiteral("Payees");
            RecipientImport run;
            run.iImportFormat = format;
            run.FormID = QStringLiteral("1099A");
            run.Map.LoadSystemFields(run.FormID);
            run.Map.LoadFileFields(ImportFiles::GetHeaders(format, path, true, sheet));
            for (const Column& c : kColumns)
                Join(run.Map, QString::fromLatin1(c.key), QString::fromLatin1(c.mapped));
            run.OpenSource = [=] { return ImportFiles::OpenRows(format, path, true, sheet); };
            done = run.Run();
        }
        if (ok)
            *ok = done;
        return prompter_.texts().isEmpty() ? QString() : prompter_.texts().last();
    }

    // The stored value of a field of the recipient of a town; nullopt when there is none.
    std::optional<QString> Stored(const QString& town, const char* key)
    {
        const QString k = QString::fromLatin1(key);
        const bool detail = k == u"DateOfLAcqOrKnowAbnd" || k == u"BalanceOfPO" || k == u"DescriptionOfProperty";
        auto q = db().select({QStringLiteral("SELECT %1 FROM \"Recipient\" R JOIN \"1099ADetail\" D ON D.\"CompanyID\" = "
                                             "R.\"CompanyID\" AND D.\"FormID\" = R.\"FormID\" AND D.\"BatchID\" = "
                                             "R.\"BatchID\" AND D.\"Seq\" = R.\"Seq\" WHERE R.\"City\" = ?")
                                  .arg((detail ? QStringLiteral("D.\"") : QStringLiteral("R.\"")) + k + u'"'),
                              {town}});
        if (!q || !q->next())
            return std::nullopt;
        return q->value(0).toString();
    }

    QTemporaryDir dir;
};

TEST_P(ImportAsTyped, EveryCellStoredAsTypedOrNamedWithItsRowAndColumn)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(RoadName(road));
        ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\"", {}}));
        bool ok = false;
        const QString said = Import(road, Write(road, TableRows()), &ok);
        ASSERT_TRUE(ok) << prompter_.said.join('\n').toStdString();

        int imported = 0;
        for (int i = 0; i < int(std::size(kCells)); ++i) {
            const Cell& c = kCells[i];
            SCOPED_TRACE(std::string(c.key) + " " + c.typed);
            const std::optional<QString> stored = Stored(Town(i), c.key);
            // Row i of the file is line/row i + 2, under the header.
            const int column = ColumnOf(c.key);
            const QString where = road == Road::Csv
                ? QStringLiteral("Line %1, field %2").arg(i + 2).arg(column + 1)
                : (road == Road::Template ? QStringLiteral("1099-A, row %1, column %2") : QStringLiteral("Row %1, column %2"))
                      .arg(i + 2)
                      .arg(QChar(u'A' + column));
            const QString line = where + QStringLiteral(" (") + QString::fromLatin1(c.key) + QStringLiteral("): ");
            if (c.stored) {
                ASSERT_TRUE(stored.has_value()) << said.toStdString();
                EXPECT_EQ(*stored, Text(c.stored));
                ++imported;
            } else {
                EXPECT_FALSE(stored.has_value()) << "the row is kept out";
            }
            if (c.said)
                EXPECT_TRUE(said.contains(line + Text(c.said), Qt::CaseInsensitive))
                    << (line + Text(c.said)).toStdString() << "\n" << said.toStdString();
            else
                EXPECT_FALSE(said.contains(line)) << said.toStdString();
        }
        EXPECT_TRUE(said.contains(QStringLiteral("%1 recipient").arg(imported))) << said.toStdString();
        // The TIN is read as typed: its dashes give its kind, as many as there are (the FIRE file
        // writes a kind other than 1 and 2 blank).
        EXPECT_EQ(Value("SELECT \"TINType\" FROM \"Recipient\" WHERE \"TaxID\" = '123456789'").toString(), "2");
        EXPECT_EQ(Value("SELECT \"TINType\" FROM \"Recipient\" WHERE \"TaxID\" = '123456780'").toString(), "3");
    }
}

// A payee filed under account A-400 is the same payee when the file spells the account in
// full-width characters: not a second original, on any road.
TEST_P(ImportAsTyped, AFiledAccountInFullWidthIsNotFiledTwice)
{
    QStringList filed = PayeeRow(0);
    filed[ColumnOf("AccountNum")] = "A-400";
    bool ok = false;
    Import(Road::Csv, Write(Road::Csv, {filed}), &ok);
    ASSERT_TRUE(ok) << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'", {}}));

    QStringList again = filed;
    again[ColumnOf("AccountNum")] = QStringLiteral("Ａ-４００");
    for (const Road road : {Road::Csv, Road::Workbook, Road::Template}) {
        SCOPED_TRACE(RoadName(road));
        const QString said = Import(road, Write(road, {again, PayeeRow(1)}), &ok);
        ASSERT_TRUE(ok) << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(Count("Recipient", "\"TaxID\" = '100001000'"), 1) << said.toStdString();
        EXPECT_EQ(Count("Recipient", "\"TaxID\" = '100001001'"), 1) << said.toStdString();
        EXPECT_TRUE(said.contains("1 payee was already filed as it stands and was not imported again."))
            << said.toStdString();
    }
}

// An older workbook's text can hold a NUL, which no field keeps: its row is kept out and named,
// never imported with the text cut at the NUL.
TEST_P(ImportAsTyped, ANulInAnOlderWorkbooksTextKeepsItsRowOut)
{
    QStringList cut = PayeeRow(0);
    cut[ColumnOf("Name1")] = QStringLiteral("Smi") + QChar(0) + QStringLiteral("th");
    bool ok = false;
    const QString said = Import(Road::OlderWorkbook, Write(Road::OlderWorkbook, {cut, PayeeRow(1)}), &ok);
    ASSERT_TRUE(ok) << prompter_.said.join('\n').toStdString();
    EXPECT_FALSE(Stored(Town(0), "Name1").has_value());
    EXPECT_EQ(Stored(Town(1), "Name1"), "Payee 2");
    EXPECT_TRUE(said.contains(QStringLiteral("Row 2, column B (Name1): \"Smi<NUL>th\" holds a NUL character")))
        << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportAsTyped, TestEngines(), TestEngineName);

} // namespace

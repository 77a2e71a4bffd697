// Every imported value reaches the recipient as the file gives it, spelt in ASCII, or is named in
// the result: a cell that cannot be stored as given keeps its row out, a value cut to its field
// or a character without an ASCII spelling left out of a text is listed. The same cells through a
// CSV file, a mapped workbook of either format and the template workbook.
#include "import/BiffWriter.h"
#include "import/ImportFiles.h"
#include "import/ImportFixture.h"
#include "import/TemplateImport.h"
#include "support/TestFiles.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {

enum class Road
{
    Csv,
    Workbook,
    OlderWorkbook,
    Template
};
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

// A column of the files: the mapped import's header, the template's header, the field key and
// what an ordinary row holds in it (nullptr: made for each row, below).
struct Column
{
    const char* mapped;
    const char* templateHeader;
    const char* key;
    const char* ordinary;
};
// The payee's columns, first in the file of every form.
constexpr Column kPayee[] = {
    {"TIN", "RecipientTaxID", "TaxID", nullptr},
    {"Name", "Recipient Name1", "Name1", nullptr},
    {"Street", "ADDRESS1", "Address1", nullptr},
    {"Town", "CITY", "City", nullptr},
    {"State", "STATE", "State", "OR"},
    {"Zip", "ZIPCODE", "ZipCode", "97301"},
    {"Acct", "ACCOUNTNUM", "AccountNum", ""},
    {"Foreign", "FOREIGNCOUNTRY", "ForeignCountry", ""},
};
constexpr int kPayeeColumns = int(std::size(kPayee));

// A form's file: its sheet in the template and the columns of its boxes after the payee's.
struct Form
{
    const char* formId;
    const char* sheet;
    std::vector<Column> boxes;
};
const Form kForms[] = {
    {"1099A", "1099-A",
        {{"Acquired", "Box 1", "DateOfLAcqOrKnowAbnd", "01/15/2012"}, {"Balance", "Box 2", "BalanceOfPO", "100"},
            {"Property", "Box 6", "DescriptionOfProperty", "Lot"}, {"Liable", "Box 5", "PersonalLiabInd", ""}}},
    {"3921", "3921", {{"Price", "Box 3", "ExPricePerShare", "10"}, {"Shares", "Box 5", "NumSharesTran", "100"}}},
    {"1099R", "1099-R",
        {{"Gross", "Box 1", "GrossDistribution", "1000"}, {"Percent", "Box 9a", "PercentTotalDistrib", ""},
            {"Other percent", "Box 8b", "OtherPerc", ""}, {"Total", "Box 2bb", "TotalDistribInd", ""},
            {"Roth year", "Box 11", "DateDesigRothContrib", ""}}},
    {"1099H", "1099-H", {{"Gross", "Box 1", "GrossAmtHIAP", "100"}, {"Months", "Box 2", "NoMonthsElig", "3"}}},
    {"1099K", "1099-K",
        {{"Gross", "Box 1", "GrossAmtOfMerchTPNetPay", "100"}, {"Purchases", "Box 3", "NumPurchTrans", "7"}}},
    {"1042S", "1042-S", {{"Gross", "Box 2", "GrossIncome", "100"}, {"Rate", "Box 5", "TaxRate", "30"}}},
};

const Form& FormOf(const char* formId)
{
    for (const Form& form : kForms)
        if (QLatin1String(form.formId) == QLatin1String(formId))
            return form;
    ADD_FAILURE() << "no file for form " << formId;
    return kForms[0];
}

// The file's columns of a form, payee's first.
std::vector<Column> ColumnsOf(const Form& form)
{
    std::vector<Column> columns(std::begin(kPayee), std::end(kPayee));
    columns.insert(columns.end(), form.boxes.begin(), form.boxes.end());
    return columns;
}

int ColumnOf(const Form& form, const char* key)
{
    const std::vector<Column> columns = ColumnsOf(form);
    for (int c = 0; c < int(columns.size()); ++c)
        if (QLatin1String(columns[c].key) == QLatin1String(key))
            return c;
    ADD_FAILURE() << "no column " << key << " in the file of " << form.formId;
    return -1;
}

// One row of a form's file: an ordinary payee with one cell typed as given. Each row has a town of
// its own, by which the test finds what was stored.
struct Cell
{
    const char* formId;
    const char* key;
    const char* typed;
    const char* stored; // nullptr: the row is kept out
    const char* said; // what the result says of the cell, after "(key): "; nullptr: nothing
    bool workbookBoolean = false; // a workbook holds it as TRUE or FALSE, not as text
};

const Cell kCells[] = {
    // Full-width and other compatibility forms are the characters they stand for.
    {"1099A", "Address1", "１２ Main St", "12 Main St", nullptr},
    {"1099A", "ZipCode", "０１９７０", "01970", nullptr},
    {"1099A", "Name1", "Ｆｉｒｍ Ｎｏ． ５", "Firm No 5", nullptr},
    {"1099A", "AccountNum", "Ａ-４００", "A-400", nullptr},
    {"1099A", "TaxID", "１２３-４５-６７８９", "123456789", nullptr},
    {"1099A", "TaxID", "1-2-3-456780", "123456780", nullptr}, // three dashes: a TIN of no known kind
    // A U+FEFF is a character like any other, wherever it stands in a cell.
    {"1099A", "TaxID", "\uFEFF123-45-6781", nullptr,
        "\"\uFEFF123-45-6781\" holds \"U+FEFF\", which has no ASCII spelling"},
    {"1099A", "Name1", "\uFEFFMarked Co", "Marked Co",
        "\"\uFEFFMarked Co\" holds \"U+FEFF\", which has no ASCII spelling and was left out"},
    {"1099A", "BalanceOfPO", "１，２３４．５６", "1234.56", nullptr},
    {"1099A", "DateOfLAcqOrKnowAbnd", "１/２/２０１２", "01/02/2012", nullptr},
    // A superscript, a fraction or a circled number is no digit: never spelt into the digits
    // around it, it keeps its row out where a number stands and is left out of a text and said.
    {"1099A", "Address1", "Suite ½ Co", "Suite  Co",
        "\"Suite ½ Co\" holds \"½\", which is not a plain digit and was left out"},
    {"1099A", "Address1", "12½ Main St", "12 Main St",
        "\"12½ Main St\" holds \"½\", which is not a plain digit and was left out"},
    {"1099A", "BalanceOfPO", "2500²", nullptr, "\"2500²\" holds \"²\", which is not a plain digit"},
    {"1099A", "TaxID", "32000002¹", nullptr, "\"32000002¹\" holds \"¹\", which is not a plain digit"},
    {"1099A", "ZipCode", "9730①", nullptr, "\"9730①\" holds \"①\", which is not a plain digit"},
    {"1099A", "AccountNum", "A-1²", nullptr, "\"A-1²\" holds \"²\", which is not a plain digit"},
    {"1099A", "DateOfLAcqOrKnowAbnd", "1/2/201²", nullptr, "\"1/2/201²\" holds \"²\", which is not a plain digit"},
    // A character without an ASCII spelling: left out of a text and said, refused in a key.
    {"1099A", "Name1", "北京 Trading", "Trading",
        "\"北京 Trading\" holds \"北京\", which has no ASCII spelling and was left out"},
    {"1099A", "DescriptionOfProperty", "Lot ☃ 4", "Lot  4",
        "\"Lot ☃ 4\" holds \"☃\", which has no ASCII spelling and was left out"},
    {"1099A", "AccountNum", "A☃1", nullptr, "\"A☃1\" holds \"☃\", which has no ASCII spelling"},
    {"1099A", "BalanceOfPO", "12☃", nullptr, "\"12☃\" holds \"☃\", which has no ASCII spelling"},
    // A date no reader takes is never stored blank; a year has two digits or four.
    {"1099A", "DateOfLAcqOrKnowAbnd", "2/30/2012", nullptr, "\"2/30/2012\" is not a date (MM/DD/YYYY)"},
    {"1099A", "DateOfLAcqOrKnowAbnd", "2012-13-01", nullptr, "\"2012-13-01\" is not a date (MM/DD/YYYY)"},
    {"1099A", "DateOfLAcqOrKnowAbnd", "01/02/201", nullptr, "\"01/02/201\" is not a date (MM/DD/YYYY)"},
    {"1099A", "DateOfLAcqOrKnowAbnd", "1/2/100", nullptr, "\"1/2/100\" is not a date (MM/DD/YYYY)"},
    // A check box is read by what the cell says: "No" never ticks it.
    {"1099A", "PersonalLiabInd", "No", "N", nullptr},
    {"1099A", "PersonalLiabInd", "n", "N", nullptr},
    {"1099A", "PersonalLiabInd", "0", "N", nullptr},
    {"1099A", "PersonalLiabInd", "false", "N", nullptr},
    {"1099A", "PersonalLiabInd", "FALSE", "N", nullptr, true},
    {"1099A", "PersonalLiabInd", "Yes", "Y", nullptr},
    {"1099A", "PersonalLiabInd", "x", "Y", nullptr},
    {"1099A", "PersonalLiabInd", "TRUE", "Y", nullptr, true},
    {"1099A", "PersonalLiabInd", "maybe", nullptr, "\"maybe\" is neither Yes nor No"},
    {"1099A", "ForeignCountry", "No", "N", nullptr},
    {"1099A", "ForeignCountry", "Yes", "Y", nullptr},
    {"1099A", "ForeignCountry", "Canada", nullptr, "\"Canada\" is neither Yes nor No"},
    {"1099R", "TotalDistribInd", "No", "N", nullptr},
    {"1099R", "TotalDistribInd", "TRUE", "Y", nullptr, true},
    // A count, a percentage, a number of months or a year is taken as the file gives it: a sign,
    // a second point, a letter or an exponent is never cleaned into another number.
    {"3921", "NumSharesTran", "1,200", "1200", nullptr},
    {"3921", "NumSharesTran", "10.5", "10.5", nullptr}, // a whole number or not is the validation's to say
    {"3921", "NumSharesTran", "100½", nullptr, "\"100½\" holds \"½\", which is not a plain digit"},
    {"3921", "NumSharesTran", "50²", nullptr, "\"50²\" holds \"²\", which is not a plain digit"},
    {"3921", "NumSharesTran", "1e3", nullptr, "\"1e3\" is not a plain number"},
    {"3921", "NumSharesTran", "1OO", nullptr, "\"1OO\" is not a plain number"},
    {"3921", "NumSharesTran", "(50)", nullptr, "\"(50)\" is not a plain number"},
    {"3921", "NumSharesTran", "-100", nullptr, "\"-100\" is not a plain number"},
    {"3921", "NumSharesTran", "1.2.3", nullptr, "\"1.2.3\" is not a plain number"},
    {"1099R", "PercentTotalDistrib", "35", "35", nullptr},
    {"1099R", "PercentTotalDistrib", "-35", nullptr, "\"-35\" is not a plain number"},
    {"1099R", "PercentTotalDistrib", "1/2", nullptr, "\"1/2\" is not a plain number"},
    {"1099R", "OtherPerc", "12.5", "12.5", nullptr},
    {"1099R", "OtherPerc", "12.5.1", nullptr, "\"12.5.1\" is not a plain number"},
    {"1099R", "DateDesigRothContrib", "2011", "01/01/2011", nullptr},
    {"1099R", "DateDesigRothContrib", "20.11", nullptr, "\"20.11\" is not a year (YYYY)"},
    {"1099H", "NoMonthsElig", "12", "12", nullptr},
    {"1099H", "NoMonthsElig", "3.0", nullptr, "\"3.0\" is not a plain number of months"},
    {"1099H", "NoMonthsElig", "-3", nullptr, "\"-3\" is not a plain number of months"},
    {"1099K", "NumPurchTrans", "1,000", "1000", nullptr},
    {"1099K", "NumPurchTrans", "10.5", nullptr, "\"10.5\" is not a plain whole number"},
    // The two counts their boxes keep as text are counts all the same: a number form or a digit
    // without an ASCII spelling keeps the row out, never left out of the count.
    {"1099H", "NoMonthsElig", "1½", nullptr, "\"1½\" holds \"½\", which is not a plain digit"},
    {"1099H", "NoMonthsElig", "1²", nullptr, "\"1²\" holds \"²\", which is not a plain digit"},
    {"1099H", "NoMonthsElig", "١٢", nullptr, "\"١٢\" holds \"١٢\", which has no ASCII spelling"},
    {"1099K", "NumPurchTrans", "1²00", nullptr, "\"1²00\" holds \"²\", which is not a plain digit"},
    {"1099K", "NumPurchTrans", "12²", nullptr, "\"12²\" holds \"²\", which is not a plain digit"},
    {"1099K", "NumPurchTrans", "١٢", nullptr, "\"١٢\" holds \"١٢\", which has no ASCII spelling"},
    {"1042S", "TaxRate", "4.5", "0450", nullptr},
    {"1042S", "TaxRate", "100", nullptr, "\"100\" is not a plain percentage"},
    {"1042S", "TaxRate", "-30", nullptr, "\"-30\" is not a plain percentage"},
    {"1042S", "ForeignCountry", "No", "N", nullptr},
    // Longer than the field: cut to its stored width, and said.
    {"1099A", "AccountNum", "ACCT-12345678901234567890", "ACCT-123456789012345",
        "cut to its 20 characters, kept \"ACCT-123456789012345\""},
    {"1099A", "Name1", "Abcdefghij Abcdefghij Abcdefghij Abcdefghij Abcdefg",
        "Abcdefghij Abcdefghij Abcdefghij Abcdefg",
        "cut to its 40 characters, kept \"Abcdefghij Abcdefghij Abcdefghij Abcdefg\""},
};

bool IsPayeeKey(const char* key)
{
    for (const Column& c : kPayee)
        if (QLatin1String(c.key) == QLatin1String(key))
            return true;
    return false;
}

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

// The ordinary row i of a form's file.
QStringList PayeeRow(const Form& form, int i)
{
    QStringList row;
    for (const Column& c : ColumnsOf(form))
        row << QString::fromUtf8(c.ordinary ? c.ordinary : "");
    row[0] = QStringLiteral("100-00-%1").arg(1000 + i);
    row[1] = QStringLiteral("Payee %1").arg(i + 1);
    row[2] = QStringLiteral("%1 Oak St").arg(i + 1);
    row[3] = Town(i);
    return row;
}

// The rows of a form's file: one for each of its cells, in the table's order, with the cell's
// index in the table.
QList<std::pair<int, QStringList>> TableRows(const Form& form)
{
    QList<std::pair<int, QStringList>> rows;
    for (int i = 0; i < int(std::size(kCells)); ++i) {
        if (QLatin1String(kCells[i].formId) != QLatin1String(form.formId))
            continue;
        QStringList row = PayeeRow(form, i);
        row[ColumnOf(form, kCells[i].key)] = Text(kCells[i].typed);
        rows.append({i, row});
    }
    return rows;
}

// The rows of one form's file, and which of their cells a workbook holds as TRUE or FALSE.
struct FormRows
{
    const Form* form;
    QList<QStringList> rows;
    QList<std::pair<int, int>> booleans; // row, column
};

class ImportAsTyped : public ImportTest
{
protected:
    // Writes the form's rows under its header row as the road reads them; the template's sheet is
    // named after the form.
    QString Write(Road road, const FormRows& file)
    {
        const auto header = [&](const Form& form) {
            QStringList names;
            for (const Column& c : ColumnsOf(form))
                names << QString::fromLatin1(road == Road::Template ? c.templateHeader : c.mapped);
            return names;
        };
        if (road == Road::Csv) {
            QByteArray text;
            for (const QStringList& row : QList<QStringList> {header(*file.form)} + file.rows) {
                QStringList fields;
                for (QString cell : row)
                    fields << (cell.contains(u',') ? u'"' + cell + u'"' : cell);
                text += fields.join(u',').toUtf8() + "\r\n";
            }
            const QString path = dir.filePath(QStringLiteral("payees.csv"));
            writeTestFile(path, text);
            return path;
        }
        if (road == Road::OlderWorkbook) {
            BiffWriter book;
            BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Payees"));
            const QList<QStringList> cells = QList<QStringList> {header(*file.form)} + file.rows;
            for (int r = 0; r < cells.size(); ++r)
                for (int c = 0; c < cells.at(r).size(); ++c) {
                    const QString& cell = cells.at(r).at(c);
                    if (file.booleans.contains({r - 1, c}))
                        sheet.Boolean(r, c, cell == u"TRUE");
                    else if (!cell.isEmpty())
                        sheet.Text(r, c, cell);
                }
            const QString path = dir.filePath(QStringLiteral("payees.xls"));
            EXPECT_TRUE(book.Write(path));
            return path;
        }
        const QString path = dir.filePath(QStringLiteral("payees.xlsx"));
        lxw_workbook* book = workbook_new(path.toUtf8().constData());
        const auto sheet = [&](const char* name, const QList<QStringList>& cells,
                               const QList<std::pair<int, int>>& booleans) {
            lxw_worksheet* ws = workbook_add_worksheet(book, name);
            for (int r = 0; r < cells.size(); ++r)
                for (int c = 0; c < cells.at(r).size(); ++c) {
                    const QString& cell = cells.at(r).at(c);
                    if (booleans.contains({r, c}))
                        worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), cell == u"TRUE", nullptr);
                    else if (!cell.isEmpty())
                        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.toUtf8().constData(), nullptr);
                }
        };
        if (road == Road::Template)
            sheet("1099-LTC", {{"RecipientTaxID"}}, {});
        QList<std::pair<int, int>> booleans;
        for (const auto& [r, c] : file.booleans)
            booleans.append({r + 1, c}); // under the header
        sheet(road == Road::Template ? file.form->sheet : "Payees", QList<QStringList> {header(*file.form)} + file.rows,
            booleans);
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return path;
    }

    // Imports the file into the form of ACME. The result the user is told.
    QString Import(Road road, const QString& path, const Form& form, bool* ok = nullptr)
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
            run.FormID = QString::fromLatin1(form.formId);
            run.Map.LoadSystemFields(run.FormID);
            run.Map.LoadFileFields(ImportFiles::GetHeaders(format, path, true, sheet));
            for (const Column& c : ColumnsOf(form))
                Join(run.Map, QString::fromLatin1(c.key), QString::fromLatin1(c.mapped));
            run.OpenSource = [=] { return ImportFiles::OpenRows(format, path, true, sheet); };
            done = run.Run();
        }
        if (ok)
            *ok = done;
        return prompter_.texts().isEmpty() ? QString() : prompter_.texts().last();
    }

    // The stored value of a field of the form's recipient of a town; nullopt when there is none.
    std::optional<QString> Stored(const Form& form, const QString& town, const char* key)
    {
        const QString k = QString::fromLatin1(key);
        auto q = db().select({QStringLiteral("SELECT %1 FROM \"Recipient\" R JOIN \"%2Detail\" D ON D.\"CompanyID\" = "
                                             "R.\"CompanyID\" AND D.\"FormID\" = R.\"FormID\" AND D.\"BatchID\" = "
                                             "R.\"BatchID\" AND D.\"Seq\" = R.\"Seq\" WHERE R.\"City\" = ?")
                                  .arg((IsPayeeKey(key) ? QStringLiteral("R.\"") : QStringLiteral("D.\"")) + k + u'"',
                                      QString::fromLatin1(form.formId)),
            {town}});
        if (!q || !q->next())
            return std::nullopt;
        return q->value(0).toString();
    }

    QTemporaryDir dir;
};

// The table's rows of a form as its file holds them.
FormRows TableFile(const Form& form)
{
    FormRows file {&form, {}, {}};
    for (const auto& [i, row] : TableRows(form)) {
        if (kCells[i].workbookBoolean)
            file.booleans.append({int(file.rows.size()), ColumnOf(form, kCells[i].key)});
        file.rows << row;
    }
    return file;
}

TEST_P(ImportAsTyped, EveryCellStoredAsTypedOrNamedWithItsRowAndColumn)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(RoadName(road));
        ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\"", {}}));
        for (const Form& form : kForms) {
            bool ok = false;
            const QString said = Import(road, Write(road, TableFile(form)), form, &ok);
            ASSERT_TRUE(ok) << form.formId << ": " << prompter_.said.join('\n').toStdString();
            const QList<std::pair<int, QStringList>> rows = TableRows(form);
            int imported = 0;
            for (int r = 0; r < rows.size(); ++r) {
                const Cell& c = kCells[rows.at(r).first];
                SCOPED_TRACE(std::string(c.formId) + " " + c.key + " " + c.typed);
                const std::optional<QString> stored = Stored(form, Town(rows.at(r).first), c.key);
                // Row r of the file is line/row r + 2, under the header.
                const int column = ColumnOf(form, c.key);
                const QString where = road == Road::Csv
                    ? QStringLiteral("Line %1, field %2").arg(r + 2).arg(column + 1)
                    : (road == Road::Template ? QString::fromLatin1(form.sheet) + QStringLiteral(", row %1, column %2")
                                              : QStringLiteral("Row %1, column %2"))
                          .arg(r + 2)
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
                        << (line + Text(c.said)).toStdString() << "\n"
                        << said.toStdString();
                else
                    EXPECT_FALSE(said.contains(line)) << said.toStdString();
            }
            EXPECT_TRUE(said.contains(QStringLiteral("%1 recipient").arg(imported))) << said.toStdString();
            if (QLatin1String(form.formId) == QLatin1String("1099A")) {
                // The TIN is read as typed: its dashes give its kind, as many as there are (the
                // FIRE file writes a kind other than 1 and 2 blank).
                EXPECT_EQ(Value("SELECT \"TINType\" FROM \"Recipient\" WHERE \"TaxID\" = '123456789'").toString(), "2");
                EXPECT_EQ(Value("SELECT \"TINType\" FROM \"Recipient\" WHERE \"TaxID\" = '123456780'").toString(), "3");
            }
        }
    }
}

// A payee filed under account A-400 is the same payee when the file spells the account in
// full-width characters: not a second original, on any road.
TEST_P(ImportAsTyped, AFiledAccountInFullWidthIsNotFiledTwice)
{
    const Form& form = FormOf("1099A");
    QStringList filed = PayeeRow(form, 0);
    filed[ColumnOf(form, "AccountNum")] = "A-400";
    bool ok = false;
    Import(Road::Csv, Write(Road::Csv, {&form, {filed}, {}}), form, &ok);
    ASSERT_TRUE(ok) << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'", {}}));

    QStringList again = filed;
    again[ColumnOf(form, "AccountNum")] = QStringLiteral("Ａ-４００");
    for (const Road road : {Road::Csv, Road::Workbook, Road::Template}) {
        SCOPED_TRACE(RoadName(road));
        const QString said = Import(road, Write(road, {&form, {again, PayeeRow(form, 1)}, {}}), form, &ok);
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
    const Form& form = FormOf("1099A");
    QStringList cut = PayeeRow(form, 0);
    cut[ColumnOf(form, "Name1")] = QStringLiteral("Smi") + QChar(0) + QStringLiteral("th");
    bool ok = false;
    const QString said
        = Import(Road::OlderWorkbook, Write(Road::OlderWorkbook, {&form, {cut, PayeeRow(form, 1)}, {}}), form, &ok);
    ASSERT_TRUE(ok) << prompter_.said.join('\n').toStdString();
    EXPECT_FALSE(Stored(form, Town(0), "Name1").has_value());
    EXPECT_EQ(Stored(form, Town(1), "Name1"), "Payee 2");
    EXPECT_TRUE(said.contains(QStringLiteral("Row 2, column B (Name1): \"Smi<NUL>th\" holds a NUL character")))
        << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportAsTyped, TestEngines(), TestEngineName);

} // namespace

// The template workbook: its company sheet creates the company, its form sheets are mapped by
// their headers and imported in one transaction; corrections mode adds and corrects by TaxID.
#include "import/TemplateImport.h"

#include "import/BiffWriter.h"
#include "import/ImportFixture.h"
#include "import/TemplateWorkbook.h"

namespace {

using TemplateWorkbook::CompanySheet;
using TemplateWorkbook::Sheet;
using TemplateWorkbook::WriteWorkbook;

// Writes small workbooks to a temporary directory, runs TemplateImport on them and checks the
// stored companies and recipients together with the prompter's texts. MiscSheet puts one heading
// row above the data, so the first data row is row 2 of its sheet. A workbook with a company sheet
// makes a company of its own; without one the rows go to the company in use. Tests about filed
// payees import once, set EFileStatus to 'S' and import again, so the order of these steps
// matters. The header mapping is also tested alone, without a workbook.
Sheet MiscSheet(const QList<QStringList>& data)
{
    // The spellings are mixed on purpose of the checks below: BOX 1 and Box7 are found as box
    // labels for Rents and NonemployeeComp, Date3 matches its key, and DATE4 differs from its key
    // in letter case and stays unmapped.
    QList<QStringList> rows = {{"RecipientTaxID", "Recipient Name1", "Address1", "City", "STATE", "ZipCode", "BOX 1",
        "Box7", "Date3", "DATE4"}};
    // Data rows may be shorter than the heading row; many tests give seven cells and leave out
    // Box7 and the dates.
    rows += data;
    return {QStringLiteral("1099-MISC"), rows};
}

class TemplateImportRun : public ImportTest
{
protected:
    // QTemporaryDir deletes its directory when the fixture goes, so a workbook written here is
    // still there while the import reads it.
    QTemporaryDir dir;
};

TEST_P(TemplateImportRun, CompanySheetCreatesTheCompanyAndFormSheetsAreImported)
{
    TestStatus status;
    // Of the four data rows only Ann and Bob are payees. One is blank, and one holds nothing but
    // 99 under BOX 1: an amount without a payee makes no recipient.
    const QString path = WriteWorkbook(dir,
        {{"Instructions", {{"Read me"}}}, CompanySheet("12-3456789", "2011"),
            {"1099-LTC", {{"RecipientTaxID", "Recipient Name1"}}}, {"Notes", {{"RecipientTaxID"}, {"111111111"}}},
            MiscSheet({{"111-22-3333", "Ann Payee", "12 Main St", "Peoria", "IL", "61602", "1500", "250.5",
                           "01/02/2012", "x"},
                {}, {"", "", "", "", "", "", "99"},
                {"444-55-6666", "Bob Payee", "9 Elm", "Peoria", "IL", "61602", "", "10"}})});
    TemplateImport import;
    // Receives a copy of the new company from the callback, which holds this variable by
    // reference; it has to live until the import returns.
    cCompany created;
    import.CompanyCreated = [&](const cCompany& c) { created = c;
};

ASSERT_TRUE(import.AutoImportTemplate(path)) << prompter_.said.join('\n').toStdString();

// The ID is EXCEL, the TIN without its dash, a hyphen and a suffix. The whole text is compared, so
// the test relies on the suffix being the same in each run.
const QString id = QStringLiteral("EXCEL123456789-20130115103000");
EXPECT_EQ(created.CompanyID, id);
EXPECT_EQ(twk().CurrentCompany.CompanyID, id);
EXPECT_EQ(Value("SELECT \"FormYear\" FROM \"Company\" WHERE \"CompanyID\" = ?", {id}).toString(), "2011");
EXPECT_EQ(Value("SELECT \"TelephoneNumber\" FROM \"Company\" WHERE \"CompanyID\" = ?", {id}).toString(), "3095550100");
EXPECT_EQ(Count("CompanyLogo", "\"CompanyID\" = ?", {id}), 1);
EXPECT_EQ(Count("Recipient", "\"CompanyID\" = ?", {id}), 2) << "the blank row and the notes sheet add nothing";
std::optional<cBatch> first = twk().GetRecipientItem(id, "1099MISC", "1099MISC_Base", 0);
// Stops the test here if the recipient or its form is absent, because the lines below dereference
// both.
ASSERT_TRUE(first && first->Recipient && first->Recipient->IRSForm);
EXPECT_EQ(first->Recipient->TaxID, "111223333");
EXPECT_EQ(first->Recipient->State, "IL");
EXPECT_EQ(first->Recipient->IRSForm->Field(u"Rents"), "1500.00");
// Amounts are stored with two decimals: 250.5 in the cell becomes 250.50.
EXPECT_EQ(first->Recipient->IRSForm->Field(u"NonemployeeComp"), "250.50");
// The Date array counts from 0, so the heading Date3 fills element 2.
EXPECT_EQ(first->Recipient->MiscInfo.Date[2], "01/02/2012");
EXPECT_EQ(first->Recipient->MiscInfo.Date[3], "") << "misc headers match their keys exactly";
// Bob is item 1 although he stands in the fourth data row; rows passed over take no number.
std::optional<cBatch> second = twk().GetRecipientItem(id, "1099MISC", "1099MISC_Base", 1);
ASSERT_TRUE(second && second->Recipient);
EXPECT_EQ(second->Recipient->Name1.toUpper(), "BOB PAYEE");
EXPECT_EQ(import.Count(), 2);
EXPECT_TRUE(prompter_.texts().contains("The sheet 'Notes' is not named after a form and was not imported."))
    << prompter_.said.join('\n').toStdString();
EXPECT_EQ(prompter_.texts().last(),
    " Auto Import Complete\r\n\r\n2 recipients were imported.\r\nThe company "
    "EXCEL123456789-20130115103000 (Template Payer) was made from the workbook's "
    "company sheet and is now the active company.");
// The import must close the transaction it opened, or later statements would run inside it.
EXPECT_EQ(db().transactionDepth(), 0);
} // namespace

TEST_P(TemplateImportRun, CorrectionsModeAddsAndCorrectsByTaxID)
{
    // The recipients as a first template import stored them.
    const QStringList ann = {"123-45-6789", "Ann Payee", "12 Main St", "Springfield", "IL", "62701", "700"};
    const QStringList bob = {"987654321", "Bob Payee", "9 Elm", "Springfield", "IL", "62701", "80"};
    // Two answers are queued at once for the two imports of this test.
    prompter_.yesNoAnswers = {true, true};
    ASSERT_TRUE(TemplateImport().AutoImportTemplate(
        WriteWorkbook(dir, {{"1099-LTC", {{"RecipientTaxID"}}}, MiscSheet({ann, bob})})));
    ASSERT_EQ(Count("Recipient", "\"BatchID\" = '1099MISC_Base'"), 2);

    QStringList annMoved = ann;
    // Column 3 is City and column 6 is BOX 1, so Ann differs from her stored recipient in the
    // address and Bob only in an amount. That difference decides the kind of correction each gets.
    annMoved[3] = "Chicago";
    QStringList bobMore = bob;
    bobMore[6] = "95";
    const QTemporaryDir second;
    TemplateImport import;
    import.bAsCorrections = true;
    ASSERT_TRUE(import.AutoImportTemplate(WriteWorkbook(second,
        {{"1099-LTC", {{"RecipientTaxID"}}},
            MiscSheet({annMoved, bobMore, {"555-12-3456", "New Payee", "1 Way", "Springfield", "IL", "62701", "5"}})})))
        << prompter_.said.join('\n').toStdString();

    // Counts payees of the workbook, not rows written: two corrected and one added make 3, while
    // the correction batches gain three rows besides the new payee's.
    EXPECT_EQ(prompter_.texts().last(), " Auto Import Complete\r\n\r\n3 recipients were imported.");
    // The City changed: a two-step correction; only an amount changed: a one-step one.
    const auto corrected = [&](int seq) {
        return Value(
            "SELECT \"CorrectedReturn\" FROM \"Recipient\" WHERE \"BatchID\" = '1099MISC_Base' AND \"Seq\" = ?", {seq})
            .toString();
    };
    EXPECT_EQ(corrected(0), "B-GC");
    EXPECT_EQ(corrected(1), "B-G");
    EXPECT_EQ(Value("SELECT \"City\" FROM \"Recipient\" WHERE \"BatchID\" = '1099MISC_Base' AND \"Seq\" = 0")
                  .toString()
                  .toUpper(),
        "CHICAGO");
    // Both corrected payees have a row in the G batch, but only Ann, with her two-step correction,
    // has one in the C batch.
    EXPECT_EQ(Count("Recipient", "\"BatchID\" = '1099MISC_CorrectionG'"), 2);
    EXPECT_EQ(Count("Recipient", "\"BatchID\" = '1099MISC_CorrectionC'"), 1);
    // The new TaxID is added after the batch's highest Seq.
    EXPECT_EQ(Value("SELECT \"Seq\" FROM \"Recipient\" WHERE \"TaxID\" = '555123456'").toInt(), 2);
    // The two originals stay in the base batch and the new payee joins them; the correction rows
    // are kept apart in batches of their own.
    EXPECT_EQ(Count("Recipient", "\"BatchID\" = '1099MISC_Base'"), 3);
}

// Recipients already filed stay when a workbook without a company replaces the company's
// recipients, and a row that is one of them is never a second original: the same row is passed
// over, a changed one listed. Corrections mode corrects only the one that differs.
TEST_P(TemplateImportRun, FiledRecipientsStayAndAreMatched)
{
    const QStringList ann = {"123-45-6789", "Ann Payee", "12 Main St", "Springfield", "IL", "62701", "700"};
    const QStringList bob = {"987654321", "Bob Payee", "9 Elm", "Springfield", "IL", "62701", "80"};
    // Keeps the workbook's shape the same for all three imports, so that only the rows differ
    // between them.
    const auto sheets = [](const QList<QStringList>& rows) {
        return QList<Sheet> {{"1099-LTC", {{"RecipientTaxID"}}}, MiscSheet(rows)};
    };
    prompter_.yesNoAnswers = {true};
    ASSERT_TRUE(TemplateImport().AutoImportTemplate(WriteWorkbook(dir, sheets({ann, bob}))));
    // Has no WHERE and so must run before the 1099-INT recipient is stored. Otherwise that one
    // would be filed as well and would have to stay.
    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'", {}}));
    StoreRecipients("1099INT", 1, 0); // pending: replaced
    QStringList bobMore = bob;
    bobMore[6] = "95";

    {
        const QTemporaryDir second;
        prompter_.said.clear();
        prompter_.yesNoAnswers = {true};
        TemplateImport import;
        ASSERT_TRUE(import.AutoImportTemplate(WriteWorkbook(
            second, sheets({ann, bobMore, {"555-12-3456", "New Payee", "1 Way", "Springfield", "IL", "62701", "5"}}))))
            << prompter_.said.join('\n').toStdString();
        // Replacing the company's recipients must leave both filed ones, Ann and Bob, untouched.
        EXPECT_EQ(Count("Recipient", "\"EFileStatus\" = 'S'"), 2);
        EXPECT_EQ(Value("SELECT \"Rents\" FROM \"1099MISCDetail\" WHERE \"Seq\" = 1").toString(), "80.00");
        EXPECT_EQ(Value("SELECT \"Seq\" FROM \"Recipient\" WHERE \"TaxID\" = '555123456'").toInt(), 2)
            << "numbered after the filed ones";
        // Two filed recipients and the new payee; the pending 1099-INT one is gone.
        EXPECT_EQ(Count("Recipient"), 3);
        // Only the new payee counts as imported. Ann is passed over and the changed Bob is merely
        // listed.
        EXPECT_EQ(import.Count(), 1);
        const QString said = prompter_.texts().last();
        EXPECT_TRUE(said.startsWith(" Auto Import Complete\r\n\r\n1 recipient was imported.\r\n\r\n1 payee was "
                                    "already filed as it stands and was not "
                                    "imported again.\r\n\r\n1 payee was already filed and differs"))
            << said.toStdString();
        // Bob is the second data row below the heading, hence row 3.
        EXPECT_TRUE(said.contains("\r\n1099-MISC, row 3, ")) << said.toStdString();
        EXPECT_TRUE(said.endsWith(": Box 1-Rents filed 80.00, in the file 95.00")) << said.toStdString();
    }

    const QTemporaryDir third;
    prompter_.said.clear();
    prompter_.yesNoAnswers = {true};
    TemplateImport corrections;
    // With this flag the changed Bob, whom the import above only listed, is corrected from 80.00
    // to 95.00. Ann is alike in both runs and is passed over again.
    corrections.bAsCorrections = true;
    ASSERT_TRUE(corrections.AutoImportTemplate(WriteWorkbook(third, sheets({ann, bobMore}))))
        << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Count("Recipient", "\"Seq\" = 0 AND \"CorrectedReturn\" IS NULL"), 1) << "nothing to correct";
    EXPECT_EQ(Count("Recipient", "\"Seq\" = 1 AND \"CorrectedReturn\" = 'B-G'"), 1);
    EXPECT_EQ(Count("Recipient", "\"BatchID\" = '1099MISC_CorrectionG'"), 1);
    EXPECT_EQ(prompter_.texts().last(),
        " Auto Import Complete\r\n\r\n1 recipient was imported.\r\n\r\n1 payee was already filed as it "
        "stands and was not imported again.");
}

// A payer is its TIN: a company sheet naming a payer already here (the same TIN and filing year)
// makes its company, but files none of the payees that payer has filed; one of another year is
// another filing.
TEST_P(TemplateImportRun, ACompanySheetOfAPayerAlreadyHereFilesNoPayeeAgain)
{
    // Gives ACME the TIN and year that the company sheet will name. The sheet writes 04-3333333
    // with a dash, so the match must not depend on it.
    ASSERT_TRUE(db().exec({"UPDATE \"Company\" SET \"TaxID\" = '043333333', \"FormYear\" = '2012'", {}}));
    const QStringList ann = {"111-22-3333", "Ann Payee", "12 Main St", "Peoria", "IL", "61602", "1500"};
    const QStringList bob = {"444-55-6666", "Bob Payee", "9 Elm", "Peoria", "IL", "61602", "80"};
    const QStringList cid = {"777-88-9999", "Cid Payee", "1 Way", "Peoria", "IL", "61602", "5"};
    prompter_.yesNoAnswers = {true};
    ASSERT_TRUE(TemplateImport().AutoImportTemplate(
        WriteWorkbook(dir, {{"1099-LTC", {{"RecipientTaxID"}}}, MiscSheet({ann, bob})})));
    // Only filed recipients keep a payee out, so Ann and Bob have to be marked as filed under ACME
    // before the workbooks with a company sheet are read.
    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'", {}}));
    const QString made = QStringLiteral("EXCEL043333333-20130115103000");

    for (const char* year : {"2011", "2012"}) {
        SCOPED_TRACE(year);
        // Both passes make a company with the same ID, so the first one's must go before the
        // second starts. The count of 1 expected for 2012 also needs the three recipients of the
        // 2011 pass to be gone. In the first pass there is nothing to delete.
        ASSERT_TRUE(db().exec({"DELETE FROM \"Company\" WHERE \"CompanyID\" = ?", {made}}));
        const QTemporaryDir next;
        prompter_.said.clear();
        TemplateImport import;
        ASSERT_TRUE(import.AutoImportTemplate(WriteWorkbook(
            next, {CompanySheet("04-3333333", year), {"1099-LTC", {{"RecipientTaxID"}}}, MiscSheet({ann, bob, cid})})))
            << prompter_.said.join('\n').toStdString();
        const QString said = prompter_.texts().last();
        // ACME files for 2012. A sheet for 2011 has the same TIN but another year, so none of the
        // three rows is matched and all are stored.
        if (QLatin1String(year) == "2011") {
            EXPECT_EQ(Count("Recipient", "\"CompanyID\" = ?", {made}), 3) << "another year is another filing";
            EXPECT_TRUE(said.startsWith(" Auto Import Complete\r\n\r\n3 recipients were imported.\r\nThe company "))
                << said.toStdString();
            EXPECT_FALSE(said.contains("already here")) << said.toStdString();
            continue;
        }
        // Ann and Bob are matched with ACME's filed recipients across the two companies, which
        // leaves only Cid for the new one.
        EXPECT_EQ(Count("Recipient", "\"CompanyID\" = ?", {made}), 1);
        EXPECT_EQ(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"CompanyID\" = ?", {made}).toString(), "777889999");
        EXPECT_TRUE(said.startsWith(" Auto Import Complete\r\n\r\n1 recipient was imported.\r\nThe company "))
            << said.toStdString();
        EXPECT_TRUE(said.contains("\r\n\r\nThe sheet 'COMPANY INFORMATION' names the payer "
                                  "043333333 (filing year 2012), which is already here as company ACME. Company "
            + made
            + " was made for this import; a payee that payer has already filed was "
              "matched with the filed recipient and not imported again.\r\n\r\n2 payees were "
              "already filed as they stand"))
            << said.toStdString();
    }
}

// Two sheets of one form ("1099-MISC" and "1099MISC") are one list of payees: a row alike to one
// on the other sheet is that return again, and payees already filed count once however many rows
// they are.
TEST_P(TemplateImportRun, SheetsOfOneFormAreOneListOfPayees)
{
    const QStringList ann = {"111-22-3333", "Ann Payee", "12 Main St", "Peoria", "IL", "61602", "1500"};
    const QStringList bob = {"444-55-6666", "Bob Payee", "9 Elm", "Peoria", "IL", "61602", "80"};
    // Takes the rows of a normal sheet under the name without the hyphen, so both sheets lead to
    // the form 1099MISC.
    const Sheet other = {QStringLiteral("1099MISC"), MiscSheet({ann}).rows};
    prompter_.yesNoAnswers = {true};
    TemplateImport import;
    ASSERT_TRUE(import.AutoImportTemplate(
        WriteWorkbook(dir, {{"1099-LTC", {{"RecipientTaxID"}}}, MiscSheet({ann, bob}), other})))
        << prompter_.said.join('\n').toStdString();
    // Ann stands on both sheets but is stored once. The message names sheet and row for the repeat
    // and for the row it repeats.
    EXPECT_EQ(Count("Recipient", "\"TaxID\" = '111223333'"), 1) << prompter_.texts().last().toStdString();
    EXPECT_TRUE(prompter_.texts().last().contains("1 row repeats an earlier row of the same payee in every imported "
                                                  "field and was not imported again: one return is filed once.\r\n"
                                                  "1099MISC, row 2: as 1099-MISC, row 2"))
        << prompter_.texts().last().toStdString();

    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'", {}}));
    const QTemporaryDir again;
    prompter_.said.clear();
    prompter_.yesNoAnswers = {true};
    const QStringList cid = {"777-88-9999", "Cid Payee", "1 Way", "Peoria", "IL", "61602", "5"};
    ASSERT_TRUE(TemplateImport().AutoImportTemplate(
        WriteWorkbook(again, {{"1099-LTC", {{"RecipientTaxID"}}}, MiscSheet({ann, bob, cid}), other})))
        << prompter_.said.join('\n').toStdString();
    // Ann on the first sheet, Bob, and Ann on the second sheet are three rows of two filed payees.
    // Cid is new and is not part of this count.
    EXPECT_TRUE(prompter_.texts().last().contains("\r\n\r\n2 payees (3 rows) were already filed as they stand and were "
                                                  "not imported again."))
        << prompter_.texts().last().toStdString();
}

TEST_P(TemplateImportRun, AFailureUndoesEveryRowOfTheWorkbook)
{
    StoreRecipients("1099MISC", 2, 0); // two stored recipients share one TaxID
    // A copy, so that the check at the end compares with the company in use before the import.
    const cCompany before = twk().CurrentCompany;
    // Corrections into ACME: the first row is added, the second matches two stored recipients.
    const QString noCompany = WriteWorkbook(dir,
        {{"1099-LTC", {{"RecipientTaxID"}}},
            MiscSheet({{"111-22-3333", "Ann Payee", "12 Main St", "Peoria", "IL", "61602", "1500"},
                {"123-45-6789", "Clash"}})});
    prompter_.yesNoAnswers = {true};
    TemplateImport import;
    import.bAsCorrections = true;

    EXPECT_FALSE(import.AutoImportTemplate(noCompany));

    EXPECT_TRUE(prompter_.texts().contains("More than one recipient with this TaxID exists for this Company/FormID "
                                           "combination. TaxID: '123456789'"))
        << prompter_.said.join('\n').toStdString();
    // This message counts data rows from 0: the clash is the second row and is reported as Line:1.
    EXPECT_EQ(prompter_.texts().last(),
        "Failed to Auto Import File. Check the import file and try again. For your "
        "reference the error occured on: 1099-MISC/Recipient:123456789, Line:1");
    EXPECT_EQ(Count("Recipient"), 2) << "the row added before the failure is gone";
    EXPECT_EQ(twk().CurrentCompany.CompanyID, before.CompanyID);
}

// A form sheet stopped by an error value in a column the import maps ends the whole import,
// whether the value stands in its first data row (which is read as the sheet is opened) or in a
// later one: nothing of the workbook stays, and the failure names the cell once. A column nothing
// maps is not read, so an error value there stops nothing. A sheet without data rows adds nothing.
TEST_P(TemplateImportRun, AnErrorValueInAMappedColumnFailsTheWholeImport)
{
    struct Case
    {
        int row; // the data row of the 1099-MISC sheet holding #DIV/0!, 0 for none
        int column;
        bool fails;
    } cases[] = {{0, 0, false}, {1, 7, false}, {2, 7, false}, {1, 6, true}, {2, 6, true}};
    // Rows and columns count from 0 with the heading as row 0, so row 1 is the first data row.
    // Column 6 is mapped and must fail; column 7 is not and must pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(c.row).arg(c.column).toStdString());
        BiffWriter book;
        BiffWriter::Sheet& company = book.AddSheet(QStringLiteral("COMPANY INFORMATION"));
        company.Text(12, 1, QStringLiteral("2012"));
        company.Text(13, 1, QStringLiteral("987654321"));
        company.Text(14, 1, QStringLiteral("Template Payer"));
        book.AddSheet(QStringLiteral("1099-LTC")).Text(0, 0, QStringLiteral("RecipientTaxID"));
        // BOX 1 (column G) maps to Rents; Notes (column H) to nothing.
        const QStringList headers
            = {"RecipientTaxID", "Recipient Name1", "Address1", "City", "STATE", "ZipCode", "BOX 1", "Notes"};
        const auto sheet = [&](const QString& name, const QList<QStringList>& rows, int error) {
            BiffWriter::Sheet& s = book.AddSheet(name);
            for (int r = 0; r < rows.size(); ++r)
                for (int col = 0; col < rows[r].size(); ++col)
                    if (!(r == error && col == c.column))
                        s.Text(r, col, rows[r][col]);
            // 0x07 is the BIFF error code for #DIV/0!, stored as the result of a formula.
            if (error > 0)
                s.FormulaError(error, c.column, 0x07);
        };
        // A sound sheet beside the one with the error: when the import fails, its payee must be
        // gone too, which shows that the undo covers the whole workbook.
        sheet(QStringLiteral("1099-INT"),
            {headers, {"111223333", "Ann Payee", "1 Elm St", "Peoria", "IL", "61602", "100"}}, 0);
        sheet(QStringLiteral("1099-MISC"),
            {headers, {"222334444", "Bob Payee", "2 Elm St", "Peoria", "IL", "61602", "200", "paid twice"},
                {"333445555", "Cid Payee", "3 Elm St", "Peoria", "IL", "61602", "300"}},
            c.row);
        // Headings alone add nothing, so a good pass gives 3 recipients: one from 1099-INT and two
        // from 1099-MISC.
        sheet(QStringLiteral("1099-DIV"), {headers}, 0);
        const QString path = dir.filePath(QStringLiteral("template.xls"));
        ASSERT_TRUE(book.Write(path));
        prompter_.said.clear();

        const bool imported = TemplateImport().AutoImportTemplate(path);

        if (!c.fails) {
            EXPECT_TRUE(imported) << prompter_.said.join('\n').toStdString();
            EXPECT_EQ(Count("Recipient"), 3);
            EXPECT_EQ(Count("1099MISCDetail", "\"Rents\" IN ('200.00', '300.00')"), 2);
            // Leaves ACME as the only company, as the failing passes later expect exactly one. The
            // recipient counts of the next pass likewise need this pass's three to be gone.
            ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Company\" WHERE \"CompanyID\" <> 'ACME'"), {}}));
            continue;
        }
        EXPECT_FALSE(imported);
        EXPECT_EQ(Count("Recipient"), 0);
        EXPECT_EQ(Count("Company"), 1) << "the company the workbook made is gone";
        // Turns the row counted from 0 into the sheet's own number: c.row 1 is cell G2, c.row 2 is
        // G3, and column 6 is G.
        const QString cell = QStringLiteral("Cell G%1 of the sheet 1099-MISC").arg(c.row + 1);
        // Looks through everything the prompter recorded, so a second message naming the same cell
        // would fail here even if the last text is right.
        EXPECT_EQ(prompter_.said.filter(cell).size(), 1) << prompter_.said.join('\n').toStdString();
        EXPECT_TRUE(prompter_.texts().last().startsWith("Failed to Auto Import File."))
            << prompter_.texts().last().toStdString();
        EXPECT_TRUE(prompter_.texts().last().contains(cell + QStringLiteral(" in the file ")))
            << prompter_.texts().last().toStdString();
    }
}

TEST_P(TemplateImportRun, WorkbooksThatAreNoTemplateAreRefused)
{
    // The workbooks accepted above carry a sheet 1099-LTC. Here the name is in lower case and the
    // file is refused, so letter case counts in this check.
    const QString lower = WriteWorkbook(dir, {{"1099-ltc", {{"x"}}}});
    EXPECT_FALSE(TemplateImport().AutoImportTemplate(lower));
    EXPECT_EQ(prompter_.texts().last(), "Invalid Document, unable to process.");
    // A file that cannot be opened ends earlier, with a message of its own.
    EXPECT_FALSE(TemplateImport().AutoImportTemplate(dir.filePath("missing.xlsx")));
    EXPECT_EQ(prompter_.texts().last(), "Unable to list sheet items. Invalid Document.");
    EXPECT_EQ(Count("Company"), 1);
}

TEST(TemplateAutoMap, HeadersMapByNameBoxLabelAndKey)
{
    ImportFieldMap map;
    map.LoadSystemFields("1042S");
    // The fields of 1042S are the only targets, which is why the heading Rents finds no partner
    // below although it is a field of 1099MISC.
    map.LoadFileFields("0-STATE//1-box2//2-BOX 99//3-Rents//4-GrossIncome//5-Amt12//");
    TemplateImport::AutoMap(map);
    QStringList pairs;
    for (const auto& m : map.FieldMap)
        pairs << m.FieldMap;
    // STATE matches by name in any letter case, box2 by its box label, GrossIncome and Amt12 by
    // key; BOX 99 fits nothing. GrossIncome appears twice because AutoMap lets two headings map to
    // one field.
    EXPECT_EQ(pairs, QStringList({"State/STATE", "GrossIncome/box2", "GrossIncome/GrossIncome", "Amt12/Amt12"}));
}

// Runs each TEST_P above once per engine; the plain TEST for AutoMap runs once.
INSTANTIATE_TEST_SUITE_P(Engines, TemplateImportRun, TestEngines(), TestEngineName);

} // namespace

// One payee, one return: rows of one payee inside a file, account numbers written in another
// letter case, a filed TIN under a new account number, and cells the import would store as
// another value than the file gives.
#include "app/AsciiSpelling.h"
#include "import/ImportFixture.h"
#include "import/ImportRecipientBuilder.h"

namespace {

// Imports small 1099-MISC row lists through RecipientImport and compares the stored recipients and
// the last message with what the rows should give. Import joins an extra account column to
// AccountNum, Payee builds rows in that same layout, and Said returns the text that ends the run.
// The database lasts through a test, so a second Import meets what the first one stored, and
// setting EFileStatus to 'S' in between makes those rows filed ones. The plain test at the end
// calls the amount check alone, without an import.
class SamePayeeImport : public ImportTest
{
protected:
    // The test columns of ImportTest, then 9 Acct.
    bool Import(const QList<QStringList>& rows)
    {
        // Drops the texts of an earlier run, so that Said cannot return a message left over from
        // it.
        prompter_.said.clear();
        prompter_.yesNoAnswers.push_back(true);
        RecipientImport run;
        run.iImportFormat = RecipientImport::CSV;
        run.FormID = QStringLiteral("1099MISC");
        run.Map.LoadSystemFields(run.FormID);
        // Acct is appended behind the fixture's own headings and so has index 9, where Payee puts
        // the account; the two must stay in step.
        run.Map.LoadFileFields(HeaderList(Headers() << "Acct"));
        for (const auto& [key, column] : QList<std::pair<QString, QString>> {{"TaxID", "SSN"}, {"Name1", "Name"},
                 {"Address1", "Street"}, {"City", "City"}, {"State", "State"}, {"ZipCode", "Zip"}, {"Rents", "Rents"},
                 {"NonemployeeComp", "Nonemployee"}, {"Data1", "Note"}, {"AccountNum", "Acct"}})
            Join(run.Map, key, column);
        // The rows are captured by value, so the source can be opened during Run without relying
        // on the caller's list.
        run.OpenSource = [rows] { return std::make_unique<RowsSource>(rows); };
        return run.Run();
    }

    static QStringList Payee(int i, const QString& account = {}, const QString& rents = QStringLiteral("1500"))
    {
        QStringList row = Row(i);
        row[6] = rents;
        return row << account;
    }

    // The empty check comes first because last() must not be called on an empty list.
    QString Said() const { return prompter_.texts().isEmpty() ? QString() : prompter_.texts().last(); }
};

TEST_P(SamePayeeImport, RowsOfOnePayeeInsideOneFile)
{
    QStringList again = Payee(0, "A1");
    again[0] = "123456700"; // the same TIN without its dashes, the account in another case
    again[9] = "a1";
    ASSERT_TRUE(Import({Payee(0, "A1"), again, Payee(1), Payee(1, {}, "1750"), Payee(2, "B1"), Payee(2, "B2")}))
        << prompter_.said.join('\n').toStdString();

    EXPECT_EQ(Recipients("1099MISC"), 5) << "the row alike in every field is one return";
    const QString said = Said();
    EXPECT_TRUE(said.contains("5 recipients were imported")) << said.toStdString();
    EXPECT_TRUE(said.contains("1 row repeats an earlier row of the same payee in every imported field and was not "
                              "imported again: one return is filed once.\r\nLine 3: as line 2"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("1 payee (TIN and account number) is on more than one row with other values; the rows "
                              "were imported. Please check that each is a return of its own:\r\nthe same payee on "
                              "lines 4 and 5"))
        << said.toStdString();
    EXPECT_FALSE(said.contains("lines 6")) << "two account numbers are two returns";
}

TEST_P(SamePayeeImport, AccountNumbersAsTheFileWritesThemAndAFiledTinUnderAnotherAccount)
{
    ASSERT_TRUE(Import({Payee(0, "ACCT-a1"), Payee(1, "A-100")})) << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'", {}}));

    // The first two rows differ from the filed ACCT-a1 only in letter case and a trailing space,
    // so they count as one payee on two rows. A-101 is a new account for a filed TIN and is
    // stored: two filed and one new make three.
    ASSERT_TRUE(Import({Payee(0, "acct-A1"), Payee(0, "ACCT-A1 "), Payee(1, "A-101")}))
        << prompter_.said.join('\n').toStdString();

    EXPECT_EQ(Recipients("1099MISC"), 3);
    EXPECT_EQ(Count("Recipient", "\"EFileStatus\" = 'P' AND \"AccountNum\" = 'A-101'"), 1);
    const QString said = Said();
    EXPECT_TRUE(said.contains("1 payee (2 rows) was already filed as it stands")) << said.toStdString();
    EXPECT_TRUE(said.contains("1 TIN was already filed under another account number; imported as a return of its "
                              "own."))
        << said.toStdString();
    EXPECT_TRUE(said.contains("\r\nLine 4, Payee 1: filed under account A-100, in the file A-101"))
        << said.toStdString();
}

// Each cell either reaches the recipient as the file gives it or keeps its row out, listed with
// its line and column; the other rows import.
TEST_P(SamePayeeImport, CellsThatWouldBeStoredAsAnotherValueAreRefused)
{
    const struct
    {
        const char* tin;
        const char* rents;
        const char* stored; // nullptr: the row is refused
    } cases[] = {
        {"123-45-6789", "1,234.56", "1234.56"},
        {"123 45 6780", "$1,234", "1234.00"},
        {"123456781", " 12.5 ", "12.50"},
        {"123456782", "", ""},
        {"123456783", "1.234,56", nullptr},
        {"123456784", "1e3", nullptr},
        {"123456785", "12O0", nullptr},
        {"123456786", "(150.00)", nullptr},
        {"123456787", "12,34", nullptr},
        {"１２３-４５-６７８８", "１０", "10.00"}, // full-width digits are the digits they stand for
        {"١٢٣٤٥٦٧٨٩", "10", nullptr}, // Arabic-Indic digits
        {"1234567890", "10", nullptr}, // ten digits
        {"12345678", "10", nullptr},
    };
    QList<QStringList> rows;
    for (const auto& c : cases) {
        QStringList row = Payee(int(rows.size()), {}, QString::fromUtf8(c.rents));
        row[0] = QString::fromUtf8(c.tin);
        row[7] = "";
        rows << row;
    }
    ASSERT_TRUE(Import(rows)) << prompter_.said.join('\n').toStdString();

    const QString said = Said();
    int line = 2;
    for (const auto& c : cases) {
        // The lookup needs the TIN as it is stored: full-width digits become ASCII ones, then
        // dashes and spaces go.
        const QString tin = AsciiSpelling::Transliterate(QString::fromUtf8(c.tin)).remove(u'-').remove(u' ');
        SCOPED_TRACE(c.tin + std::string(" ") + c.rents);
        const int stored = Count("Recipient", "\"TaxID\" = ?", {tin});
        // The pointer is tested, not the text behind it, so an expected blank amount still means a
        // stored row.
        if (c.stored) {
            EXPECT_EQ(stored, 1);
            EXPECT_EQ(
                Value("SELECT D.\"Rents\" FROM \"1099MISCDetail\" D JOIN \"Recipient\" R ON R.\"Seq\" = D.\"Seq\" "
                      "AND R.\"FormID\" = D.\"FormID\" WHERE R.\"TaxID\" = ?",
                    {tin})
                    .toString(),
                c.stored);
        } else {
            EXPECT_EQ(stored, 0);
            EXPECT_TRUE(said.contains(QStringLiteral("\r\nLine %1, field ").arg(line))) << said.toStdString();
        }
        // Advances for stored and refused rows alike, since both take up a line of the file.
        ++line;
    }
    EXPECT_EQ(Recipients("1099MISC"), 5);
    EXPECT_TRUE(said.contains("8 rows were skipped:")) << said.toStdString();
    EXPECT_TRUE(said.contains("Line 6, field 7 (Rents): \"1.234,56\" is not a plain amount")) << said.toStdString();
    EXPECT_TRUE(said.contains("Line 13, field 1 (TaxID): the TIN \"1234567890\" is not nine digits"))
        << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, SamePayeeImport, TestEngines(), TestEngineName);

TEST(PlainAmountCell, DigitsOnePointALeadingSignAndUsThousands)
{
    // The minus may stand before or after the dollar sign, and digits may be missing on one side
    // of the point. Commas must part groups of three: 1,000 passes, 1,23 below does not. A blank
    // cell passes too.
    for (const char* plain : {"", "0", "12", "-300", "$12.50", "-$1,234,567.89", "$-5", ".5", "1,000", "7."})
        EXPECT_TRUE(ImportRecipientBuilder::IsPlainAmount(QString::fromUtf8(plain))) << plain;
    for (const char* other :
        {"1.234,56", "1e3", "12O0", "(150.00)", "1,23", "1.2.3", "12-", "--1", "$", "-", "٣", "1 000", "+5"})
        EXPECT_FALSE(ImportRecipientBuilder::IsPlainAmount(QString::fromUtf8(other))) << other;
}

} // namespace

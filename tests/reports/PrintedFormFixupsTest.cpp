/*
 * Checks how a record bound to a form copy is made ready for print: TINs masked and dashed,
 * contact and city lines composed, boxes formatted, names deciphered and blocks moved to an
 * envelope layout. Most tests take the sample row, change a few columns, bind it to a copy's
 * layout in a CopyRecord, run the fix-ups and read the items back by name. The masking switch and
 * the cipher reach the fix-ups through shared state, so they are set before the fix-ups run.
 * Envelope placement reads its layout from a database and is therefore run per engine.
 */
#include "reports/PrintedFormFixups.h"

#include "CopyFixture.h"
#include "TwkSwitches.h"
#include "data/TestCipher.h"
#include "data/cTWK.h"
#include "forms/PanelTable.h"
#include "reports/CopyLayout.h"
#include "reports/PrintCopies.h"
#include "support/TestDatabase.h"
#include "validation/FormFieldRules.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Recipient columns carry the prefix D., payer columns A., and the others have none. The values
// are picked for the rules under test: a nine-digit ZIP beside a five-digit one, a zero amount, an
// empty second name, and no OtherIncome at all. Each call returns a new hash, so a test may change
// its own.
QHash<QString, QString> recipientRow()
{
    return {{"D.TaxID", "123456789"}, {"TINType", "2"}, {"D.Name1", "Ann Example"}, {"D.Name2", ""},
        {"D.Address1", "12 Main St"}, {"D.City", "Portland"}, {"D.State", "OR"}, {"D.ZipCode", "972011234"},
        {"A.Name1", "Payer Co"}, {"A.City", "Salem"}, {"A.State", "OR"}, {"A.ZipCode", "97301"},
        {"TelephoneNumber", "5035551212"}, {"TelephoneExtension", "12"}, {"Rents", "0"}, {"Royalties", "12.50"},
        {"CorrectedReturn", "G"}};
}

// The year is 2012 unless a test needs a page of an earlier year, such as the 1099-R Copy BC2 of
// 2010.
CopyReport copyOf(const char* formId, const char* caption, const char* year = "2012")
{
    return CopyLayout::Build(QString::fromUtf8(year), QString::fromUtf8(formId), QString::fromUtf8(caption));
}

struct TinCase
{
    const char* mask;
    const char* tin;
    const char* type;
    const char* printed;
};

class PrintedTin : public testing::TestWithParam<TinCase>
{
};

TEST_P(PrintedTin, MaskedThenDashedByType)
{
    const TinCase& c = GetParam();
    EXPECT_EQ(PrintedFormFixups::PrintedTaxID(c.tin, c.type, QString::fromUtf8(c.mask) == u"Y"),
        QString::fromUtf8(c.printed));
}

// Masking keeps the last four characters behind XXXXX, then the type sets the dashes: 2 gives
// XXX-XX-6789, 1 gives XX-XXX6789, and 0, 5 or an empty type none. The type is read as a number,
// so 01 counts as 1. Existing dashes and blanks go first: 40-0000011 under type 2 becomes
// 400-00-0011. A short value is cut from both ends, so 12345 under type 2 prints 123-45-2345 with
// digits repeated, and abc, shorter than four, is kept whole behind the mask.
INSTANTIATE_TEST_SUITE_P(Cases, PrintedTin,
    testing::Values(TinCase {"Y", "123456789", "2", "XXX-XX-6789"}, TinCase {"Y", "123456789", "1", "XX-XXX6789"},
        TinCase {"Y", "123456789", "0", "XXXXX6789"}, TinCase {"Y", "123456789", "", "XXXXX6789"},
        TinCase {"Y", "123456789", "5", "XXXXX6789"}, TinCase {"N", "123456789", "2", "123-45-6789"},
        TinCase {"N", "123456789", "1", "12-3456789"}, TinCase {"N", "123456789", "0", "123456789"},
        TinCase {"Y", "abc", "", "XXXXXabc"}, TinCase {"N", "12345", "2", "123-45-2345"},
        TinCase {"N", "123456789", "01", "12-3456789"}, TinCase {"N", "40-0000011", "2", "400-00-0011"},
        TinCase {"N", "400 00 0011", "1", "40-0000011"}, TinCase {"Y", "400-00-0011", "2", "XXX-XX-0011"}));

TEST(PrintedTin, TypeThatIsNotANumberFails)
{
    // An empty type is accepted and means no dashes, but text that is not a number raises the
    // error, even with masking off.
    EXPECT_THROW(PrintedFormFixups::PrintedTaxID("123456789", "A", false), FormFixupError);
}

TEST(ContactLine, PrintedForm)
{
    // A small x sets off the extension and a comma the text after it. The number is formatted only
    // when it has ten digits, or eleven beginning with 1; 25035551212 and 555-1212 stay as they
    // are. A capital X is no separator, so 5035551212X12 counts as one unreadable number and is
    // left alone. With nothing before the comma, the text prints without it.
    const std::pair<const char*, const char*> cases[] = {
        {"5035551212", "(503) 555-1212"},
        {"15035551212", "1 (503) 555-1212"},
        {"25035551212", "25035551212"},
        {"555-1212", "555-1212"},
        {"5035551212x12", "(503) 555-1212 Ext: 12"},
        {"5035551212,Main office", "(503) 555-1212, Main office"},
        {"5035551212x12,Main office", "(503) 555-1212 Ext: 12, Main office"},
        {",Main office", "Main office"},
        {"5035551212X12", "5035551212X12"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PrintedFormFixups::FormatContactLine(in), QString::fromUtf8(out)) << in;
}

TEST(FormFixupsRecord, MaskedTinContactCurrencyAndCorrection)
{
    TwkSwitches sw;
    sw.mask("Y");
    CopyRecord rec(copyOf("1099MISC", "Copy B - For Recipient"), recipientRow());
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(rec);
    EXPECT_EQ(rec.value("RecipientTaxID"), "XXX-XX-6789");
    // Composed from two columns, TelephoneNumber and TelephoneExtension, and printed in the same
    // form as a contact line written 5035551212x12.
    EXPECT_EQ(rec.value("CompanyContactInfo"), "(503) 555-1212 Ext: 12");
    EXPECT_EQ(rec.value("CompanyCSZ"), "Salem, OR 97301");
    // The nine-digit ZIP 972011234 gets its dash, while the payer's five digits above are left as
    // they are.
    EXPECT_EQ(rec.value("RecipientCSZ"), "Portland, OR 97201-1234");
    // A stored zero is an amount and prints with two decimals, unlike the empty one below.
    EXPECT_EQ(rec.value("Rents"), "0.00");
    EXPECT_EQ(rec.value("Royalties"), "12.50");
    EXPECT_EQ(rec.value("OtherIncome"), ""); // an empty amount stays empty
    EXPECT_EQ(rec.value("CorrectedMark"), "CORRECTED");

    auto row = recipientRow();
    row["CorrectedReturn"] = "";
    CopyRecord plain(copyOf("1099MISC", "Copy B - For Recipient"), row);
    sw.mask("y"); // only an upper-case Y masks
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(plain);
    EXPECT_EQ(plain.value("RecipientTaxID"), "123-45-6789");
    EXPECT_EQ(plain.value("CorrectedMark"), "");
    // The payer's copy has the "2nd TIN not." box.
    row["SecondTINNot"] = "Y";
    CopyRecord payers(copyOf("1099MISC", "Copy C - For Payer"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(payers);
    // The item's name holds the column and the value it stands for, and the X appears because the
    // column holds that value, Y.
    EXPECT_EQ(payers.value("Mark_SecondTINNot_Y"), "X");
}

// Every copy of a corrected record says so: the correction rows the print screen prints and the
// recipient row a correction leaves behind, which the recipients screen prints. The payer's EIN is
// dashed like the recipient's and never masked.
TEST(FormFixupsRecord, CorrectedOnEveryCorrectionAndThePayerTinDashed)
{
    TwkSwitches sw;
    sw.mask("Y");
    // G and C mark a correction, alone or after "B-". An empty value and an unknown letter such as
    // X print no mark.
    const std::pair<const char*, const char*> cases[]
        = {{"G", "CORRECTED"}, {"C", "CORRECTED"}, {"B-G", "CORRECTED"}, {"B-GC", "CORRECTED"}, {"", ""}, {"X", ""}};
    for (const auto& [stored, printed] : cases) {
        auto row = recipientRow();
        row["CorrectedReturn"] = stored;
        row["A.TaxID"] = "931234567";
        CopyRecord rec(copyOf("W2G", "Copy BC - Copy B & C Combined"), row);
        PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(rec);
        EXPECT_EQ(rec.value("CorrectedMark"), printed) << stored;
        // This page holds more than one copy of the form, and the items of a further copy have a
        // numbered suffix. They must be filled as well, or only the first copy would say that it
        // is corrected.
        EXPECT_EQ(rec.value("CorrectedMark_2"), printed) << stored;
        EXPECT_EQ(rec.value("CompanyTaxID"), "93-1234567");
        EXPECT_EQ(rec.value("CompanyTaxID_2"), "93-1234567");
    }
}

// Every box of the 29 forms that is not an amount prints as its entry rule formats it: never under
// the amount format, a date as MM/DD/YYYY, a state in capitals, the tax rate as its percentage.
TEST(FormFixupsRecord, NonAmountBoxesPrintAsTheirRuleFormatsThem)
{
    using namespace PanelTable;
    using H = FieldHandling;
    // What each handling makes of a typed value on paper.
    const std::map<H, std::pair<QString, QString>> typed = {
        {H::Date, {"1/5/2012", "01/05/2012"}},
        {H::Year, {"2011", "2011"}},
        {H::TaxRate, {"3000", "30.00"}},
        {H::Decimal, {"12.5", "12.5"}},
        {H::WholeCount, {"12.5", "12.5"}},
        {H::WholePercent, {"12.5", "12.5"}},
        {H::Code, {"c", "C"}},
        {H::Digits, {"12-34", "1234"}},
        {H::StateCode, {"or", "OR"}},
        {H::Alphanumeric, {"AB-12", "AB12"}},
        {H::Text, {"Ab 1", "Ab 1"}},
        {H::DatabaseText, {"Ab 1", "Ab 1"}},
    };
    // Counts the boxes really compared, since the loop below passes over many without a failure.
    int checked = 0;
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        // Takes the first caption offered for the form. If that copy draws no boxes, the form adds
        // nothing to the count.
        const CopyReport copy = CopyLayout::Build("2012", id, PrintCopies::Captions(id, "2012").captions.value(0));
        const FieldSection* section = FormFieldRules::Section(id);
        ASSERT_NE(section, nullptr);
        for (const PanelBox& b : PanelTable::find(form.formId)->boxes) {
            if ((b.kind != BoxKind::Text && b.kind != BoxKind::Date && b.kind != BoxKind::Year) || b.has(kHidden)
                || b.has(kRetired))
                continue;
            const QString key = FormCatalogue::toQString(b.key);
            // A year box is laid out under its key with Year_ in front, but its rule and its
            // column are still looked up by the plain key.
            const QString name = b.kind == BoxKind::Year ? QStringLiteral("Year_") + key : key;
            const CopyItem* item = copy.item(name);
            if (!item)
                continue; // a copy without boxes (an instructions page)
            EXPECT_TRUE(item->format.isEmpty()) << id.toStdString() << " " << key.toStdString();
            const H handling = section->RuleFor(key).handling;
            // A handling added to the rules without a sample above fails here with the form and
            // box named, before at() would throw.
            ASSERT_TRUE(typed.contains(handling)) << id.toStdString() << " " << key.toStdString();
            const auto& [in, out] = typed.at(handling);
            auto row = recipientRow();
            row[CopyLayout::DetailBind(key)] = in;
            CopyRecord rec(copy, row);
            // Runs the composing step alone; being static, it needs neither the masking switch nor
            // a cipher.
            PrintedFormFixups::ComposeFormFields(rec);
            EXPECT_EQ(rec.value(name), out) << id.toStdString() << " " << key.toStdString();
            ++checked;
        }
    }
    // Without this floor the test would pass even if a renamed item or a changed layout made the
    // loop skip nearly every box.
    EXPECT_GT(checked, 90);
    // The rate in hundredths of a percent, and values the rule cannot read, which print as stored.
    EXPECT_EQ(PrintedFormFixups::PrintedBoxValue("1042S", "TaxRate", "0450"), "4.50");
    // A value with a decimal point is taken as a percentage already, so 4.5 and the digits 0450
    // print the same rate.
    EXPECT_EQ(PrintedFormFixups::PrintedBoxValue("1042S", "TaxRate", "4.5"), "4.50");
    EXPECT_EQ(PrintedFormFixups::PrintedBoxValue("1042S", "TaxRate", "0"), "0.00");
    // A rate a document brought as written, which the format would make another rate of.
    EXPECT_EQ(PrintedFormFixups::PrintedBoxValue("1042S", "TaxRate", ".125"), ".125");
    EXPECT_EQ(PrintedFormFixups::PrintedBoxValue("1042S", "TaxRate", "100."), "100.");
    EXPECT_EQ(PrintedFormFixups::PrintedBoxValue("1042S", "TaxRate", "4.125"), "4.125");
    EXPECT_EQ(PrintedFormFixups::PrintedBoxValue("W2G", "DateWon", "not a date"), "not a date");
}

TEST(FormFixupsRecord, NamesAreDecipheredEvenWithoutATin)
{
    TwkSwitches sw;
    TestCipher cipher;
    cTWK::Instance().SetFieldCipher(&cipher);
    sw.mask("Y");
    auto row = recipientRow();
    row["D.Name1"] = cipher.Encrypt("Ann Example");
    row["D.Address1"] = cipher.Encrypt("12 Main St");
    row["D.TaxID"] = "";
    CopyRecord rec(copyOf("1099MISC", "Copy B - For Recipient"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(rec);
    EXPECT_EQ(rec.value("RecipientName1A"), "Ann Example");
    EXPECT_EQ(rec.value("RecipientAddress1A"), "12 Main St");
    EXPECT_EQ(rec.value("RecipientName2A"), "");
    // An empty TIN stays empty even with masking on; no row of X's is printed for a number that is
    // not there.
    EXPECT_EQ(rec.value("RecipientTaxID"), "");

    row["D.TaxID"] = cipher.Encrypt("123456789");
    CopyRecord withTin(copyOf("1099MISC", "Copy B - For Recipient"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(withTin);
    // The TIN has to be deciphered before it is masked, since otherwise the last four characters
    // shown would be those of the cipher text.
    EXPECT_EQ(withTin.value("RecipientTaxID"), "XXX-XX-6789");
    EXPECT_EQ(withTin.value("RecipientName1"), "Ann Example");

    // Masking follows the switch alone, with encryption off as well.
    cTWK::Instance().SetFieldCipher(nullptr);
    row["D.TaxID"] = "123456789";
    CopyRecord clear(copyOf("1099MISC", "Copy B - For Recipient"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(clear);
    EXPECT_EQ(clear.value("RecipientTaxID"), "XXX-XX-6789");
}

TEST(FormFixupsRecord, PagesWithSeveralCopiesAndTheJoinedDonorName)
{
    TwkSwitches sw;
    sw.mask("N");
    auto row = recipientRow();
    // The combined page repeats the recipient's block under suffixed names, so the TIN and name
    // are read here from RecipientTaxID1 and RecipientName1B.
    CopyRecord w2g(copyOf("W2G", "Copy BC - Copy B & C Combined"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(w2g);
    EXPECT_EQ(w2g.value("RecipientTaxID1"), "123-45-6789");
    EXPECT_EQ(w2g.value("RecipientName1B"), "Ann Example");

    CopyRecord bc2(copyOf("1099R", "Copy BC2 - For Recipient Combined", "2010"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(bc2);
    EXPECT_EQ(bc2.value("RecipientTaxID1"), "123-45-6789");
    // Both TIN items of the combined 1099-R page are filled, not just the first.
    EXPECT_EQ(bc2.value("RecipientTaxID2"), "123-45-6789");

    row["D.TaxID"] = "";
    CopyRecord emptyTin(copyOf("W2G", "Copy BC - Copy B & C Combined"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(emptyTin);
    EXPECT_EQ(emptyTin.value("RecipientTaxID1"), "");

    TestCipher cipher;
    cTWK::Instance().SetFieldCipher(&cipher);
    row = recipientRow();
    row["D.Name1"] = cipher.Encrypt("Ann Example");
    row["D.Address1"] = cipher.Encrypt("12 Main St");
    row["D.TaxID"] = cipher.Encrypt("123456789");
    CopyRecord donor(copyOf("1098C", "Copy B - For Donor"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(donor);
    // The names are deciphered before they are joined. With no second name the first stands alone,
    // without a trailing comma.
    EXPECT_EQ(donor.value("RecipientNameCombined"), "Ann Example");
    row["D.Name2"] = cipher.Encrypt("Bob Example");
    CopyRecord both(copyOf("1098C", "Copy B - For Donor"), row);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(both);
    EXPECT_EQ(both.value("RecipientNameCombined"), "Ann Example, Bob Example");
}

TEST(FormFixupsRecord, FailureLeavesTheRestOfTheRecordAsBound)
{
    TwkSwitches sw;
    sw.mask("Y");
    auto row = recipientRow();
    // A type that is not a number makes the TIN step throw, and the error passes out of
    // FormatFormSection to the caller.
    row["TINType"] = "EIN";
    CopyRecord rec(copyOf("1099MISC", "Copy B - For Recipient"), row);
    EXPECT_THROW(PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(rec), FormFixupError);
    // The error comes before the result is written back, so the item holds the value as bound,
    // without mask or dashes. A record is not ready for print after this exception.
    EXPECT_EQ(rec.value("RecipientTaxID"), "123456789");
    EXPECT_EQ(rec.value("Rents"), "0"); // FixCurrency did not run
}

class EnvelopePlacement : public testing::TestWithParam<DbEngine>
{
};

TEST_P(EnvelopePlacement, MovesBlocksAndKeepsThemOnThePage)
{
    TestDatabase tdb(GetParam());
    cTWK& twk = cTWK::Instance();
    twk.SetConnection(tdb.connection());
    cEnvelope env;
    env.EnvID = QStringLiteral("NUMBER10");
    // The detail row carries the same EnvID as its envelope, so both have to be set to the name
    // that the fix-ups are given below.
    env.Detail.EnvID = env.EnvID;
    // Each coordinate is judged alone. Y 1440 moves the logo down, while X 0 means no setting and
    // keeps its left edge. A negative value and one that is not a number count as no setting too,
    // so the payer's name stays where the layout has it.
    env.Detail.CompanyImageY = QStringLiteral("1440");
    env.Detail.CompanyImageX = QStringLiteral("0");
    env.Detail.CompanyName1Y = QStringLiteral("-200");
    env.Detail.CompanyName1X = QStringLiteral("abc");
    env.Detail.RecipName1Y = QStringLiteral("3000");
    env.Detail.RecipName1X = QStringLiteral("900");
    env.Detail.RecipBarcodeY = QStringLiteral("16850"); // the Y slider at its end: past the page
    env.Detail.RecipCSZX = QStringLiteral("99999");
    ASSERT_TRUE(tdb.db().exec(env.Insert()));
    ASSERT_TRUE(tdb.db().exec(env.Detail.Insert()));

    const CopyReport report = copyOf("1099MISC", "Copy B - For Recipient");
    CopyRecord rec(report, recipientRow());
    // Taken before the placement runs, as the positions that unset coordinates must keep.
    const QRect logo = rec.rect("CompanyLogo");
    const QRect name1 = rec.rect("CompanyName1");
    PrintedFormFixups(twk, QStringLiteral("NUMBER10")).AssignEnvelope(rec);
    EXPECT_EQ(rec.rect("CompanyLogo").top(), 1440);
    EXPECT_EQ(rec.rect("CompanyLogo").left(), logo.left());
    EXPECT_EQ(rec.rect("CompanyName1"), name1);
    EXPECT_EQ(rec.rect("RecipientName1A").topLeft(), QPoint(900, 3000));
    const QRect barcode = rec.rect("RecipientBarCode");
    // Top plus height is used because QRect::bottom() is one less than that sum. A position past
    // the edge is pulled back until the block ends exactly at the page's edge, with its size
    // included.
    EXPECT_EQ(barcode.top() + barcode.height(), report.sectionHeight());
    const QRect csz = rec.rect("RecipientCSZ");
    EXPECT_EQ(csz.left() + csz.width(), report.sectionWidth());

    // No layout chosen, or one that does not exist: nothing moves.
    CopyRecord none(report, recipientRow());
    PrintedFormFixups(twk, QString()).AssignEnvelope(none);
    PrintedFormFixups(twk, QStringLiteral("NOSUCH")).AssignEnvelope(none);
    EXPECT_EQ(none.rect("CompanyLogo"), logo);
    // The database is local to this test, so the singleton must let go of its connection before
    // the function returns.
    twk.SetConnection(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, EnvelopePlacement, TestEngines(), TestEngineName);

} // namespace

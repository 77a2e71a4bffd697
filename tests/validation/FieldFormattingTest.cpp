/*
 * Checks how cValidator rewrites field values, with tables of a form or section, a field, the text
 * given and the text expected. The form tables run through one parameterized test that calls
 * FormatField, under an ImportScope where a row asks for it, because imported and typed values
 * follow different rules for some fields. The record tables' sections are checked twice, through
 * FormatField and through ValidateKeypress in whole-text mode, as the two treat some of the same
 * fields differently.
 */
#include "validation/cValidator.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    const char* form;
    const char* field;
    const char* in;
    const char* out;
    // Comes last with a default, so that a row of four strings means a typed value and only import
    // rows need a fifth entry.
    bool fromImport = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row with it when a case fails,
// so it has to stay in the same namespace as FormatCase.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.form << "." << c.field << " \"" << c.in << "\"" << (c.fromImport ? " (import)" : "");
}

class FormatFieldTable : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatFieldTable, GivesTheFormattedValue)
{
    const FormatCase& c = GetParam();
    cValidator v;
    // The scope has to outlive the FormatField call below, which is why it is held here and not
    // inside the if. Declared after the validator it is built on, it is also destroyed before it.
    std::optional<cValidator::ImportScope> import;
    if (c.fromImport)
        import.emplace(v);
    const QString in = QString::fromUtf8(c.in);
    EXPECT_EQ(v.FormatField(QString::fromUtf8(c.form), QString::fromUtf8(c.field), in), QString::fromUtf8(c.out));
}

} // namespace

// An empty amount stays empty, while a lone point becomes 0.00. Text from a second point on is
// dropped: "1.2.3" gives 1.20, not 1.23. A half cent rounds up, 1.005 to 1.01. A typed minus sign
// is lost on Rents but kept on import, so -3 gives 3.00 or -3.00; the 1099Q's Earnings keep it
// even when typed.
INSTANTIATE_TEST_SUITE_P(Money, FormatFieldTable,
    ::testing::Values(FormatCase {"1099MISC", "Rents", "12", "12.00"}, FormatCase {"1099MISC", "Rents", ".5", "0.50"},
        FormatCase {"1099MISC", "Rents", "1.2.3", "1.20"}, FormatCase {"1099MISC", "Rents", ".", "0.00"},
        FormatCase {"1099MISC", "Rents", "", ""}, FormatCase {"1099MISC", "Rents", " 12.5 ", "12.50"},
        FormatCase {"1099MISC", "Rents", "1.005", "1.01"}, FormatCase {"1099MISC", "Rents", "-3", "3.00"},
        FormatCase {"1099MISC", "Rents", "-3", "-3.00", true}, FormatCase {"5498", "RMDAmount", "$1,234.5", "1234.50"},
        FormatCase {"1099Q", "Earnings", "-3", "-3.00"}, FormatCase {"1099Q", "Earnings", "-125.5", "-125.50"},
        FormatCase {"1097BTC", "Total", "1,234.56", "1234.56"}, FormatCase {"1097BTC", "Total", "1234.00", "1234.00"},
        FormatCase {"1097BTC", "Total", "-5", "5.00"}, FormatCase {"1097BTC", "DecAmt", "-5", "-5.00", true},
        FormatCase {"1099DIV", "TotalOrdDiv", "-250", "-250.00", true}));

INSTANTIATE_TEST_SUITE_P(WholeDollarsAndTaxRate, FormatFieldTable,
    ::testing::Values(FormatCase {"1042S", "GrossIncome", "1234.56", "1235.00"},
        FormatCase {"1042S", "GrossIncome", "1234.5", "1234.00"},
        FormatCase {"1042S", "NetIncome", "1235.5", "1236.00"},
        FormatCase {"1042S", "USFedTaxWith", "$1,000.49", "1000.00"},
        FormatCase {"1042S", "AmountRepaid", "-2.5", "-2.00"}, FormatCase {"1042S", "GrossIncome", "", ""},
        FormatCase {"1042S", "grossincome", "1234.5", "12345"}, FormatCase {"1042S", "TaxRate", "30", "3000"},
        FormatCase {"1042S", "TaxRate", "4.5", "0450"}, FormatCase {"1042S", "TaxRate", "12.5", "1250"},
        FormatCase {"1042S", "TaxRate", "4.25", "0425"}, FormatCase {"1042S", "TaxRate", ".5", "0050"},
        FormatCase {"1042S", "TaxRate", "5", "0500"}, FormatCase {"1042S", "TaxRate", "30.00", "3000"},
        FormatCase {"1042S", "TaxRate", "0450", "0450"}, FormatCase {"1042S", "TaxRate", "100", "0100"},
        FormatCase {"1042S", "TaxRate", "", "0000"}));

// A date that does not exist or has extra text is emptied, not repaired: 2/29/2012 passes as a
// leap day, 2/30/2012 does not. Year fields depend on the source: a typed full date is cut to its
// year, 5/6/2011 to 2011, but an imported bare year is widened to 01/01/2011. Four digits are not
// enough for a year, since 1800 is emptied.
INSTANTIATE_TEST_SUITE_P(DatesAndYears, FormatFieldTable,
    ::testing::Values(FormatCase {"1099A", "DateOfLAcqOrKnowAbnd", "3/5/2012", "03/05/2012"},
        FormatCase {"1099A", "DateOfLAcqOrKnowAbnd", "13/45/2012", ""},
        FormatCase {"1099A", "DateOfLAcqOrKnowAbnd", "01/02/20123", ""},
        FormatCase {"1099A", "DateOfLAcqOrKnowAbnd", "03/04/2012 approx", "", true},
        FormatCase {"1099LTC", "DateCertified", "2/29/2012", "02/29/2012"},
        FormatCase {"1099LTC", "DateCertified", "2/30/2012", ""},
        FormatCase {"5498", "RMDDate", "4/1/2013", "04/01/2013"}, FormatCase {"W2G", "DateWon", "2013", ""},
        FormatCase {"W2G", "DateWon", "Mar 5, 2012", "03/05/2012"}, FormatCase {"W2G", "DateWon", "", ""},
        FormatCase {"1098C", "VYear", "2011", "2011"}, FormatCase {"1098C", "VYear", "5/6/2011", "2011"},
        FormatCase {"1098C", "VYear", "1800", ""}, FormatCase {"1098C", "VYear", "12", ""},
        FormatCase {"1098C", "VYear", "2011", "01/01/2011", true},
        FormatCase {"1099G", "TaxYearRefund", "3/15/2011", "2011"},
        FormatCase {"1099R", "DateDesigRothContrib", "12/31/2011", "2011"},
        FormatCase {"5498", "PostPonYear", "2011", "01/01/2011", true}));

// For DirectSalesInd only an empty value or a capital "N" gives N; other text gives Y, even "n",
// "No" and "0". RMDInd has no such default and stays empty. A numbered choice outside its set is
// emptied, as 3 is for USFedTaxWithInd, although " 2" keeps its leading blank. ForeignCountry on
// import is turned into Y or N for the 1098C but left as given for the 1098.
INSTANTIATE_TEST_SUITE_P(IndicatorsAndCodes, FormatFieldTable,
    ::testing::Values(FormatCase {"1099MISC", "DirectSalesInd", "", "N"},
        FormatCase {"1099MISC", "DirectSalesInd", "N", "N"}, FormatCase {"1099MISC", "DirectSalesInd", "n", "Y"},
        FormatCase {"1099MISC", "DirectSalesInd", "No", "Y"}, FormatCase {"1099MISC", "DirectSalesInd", "0", "Y"},
        FormatCase {"1042S", "ProRataBasis", "X", "Y"}, FormatCase {"5498", "RMDInd", "", ""},
        FormatCase {"5498", "RMDInd", "X", "X"}, FormatCase {"1099SA", "ArcherMSAInd", "x", "Y"},
        FormatCase {"1098C", "ForeignCountry", "Yes", "Y", true}, FormatCase {"1098C", "ForeignCountry", "", "N", true},
        FormatCase {"1098", "ForeignCountry", "Yes", "Yes", true}, FormatCase {"1042S", "ForeignCountry", "", "", true},
        FormatCase {"1099Q", "TypeOfTuitionPayment", "3", "3"},
        FormatCase {"1099Q", "TypeOfTuitionPayment", " 2", " 2"},
        FormatCase {"1099Q", "TypeOfTuitionPayment", "12", ""}, FormatCase {"1099Q", "TypeOfTuitionPayment", "Y", ""},
        FormatCase {"1099K", "TransRepInd", "3", ""}, FormatCase {"1099LTC", "TypeOfPayInd", "2", "2"},
        FormatCase {"1042S", "USFedTaxWithInd", "0", "0"}, FormatCase {"1042S", "USFedTaxWithInd", "3", ""},
        FormatCase {"1042S", "RecipUSTINType", "3", "3"}, FormatCase {"1042S", "RecipUSTINType", "5", ""},
        FormatCase {"1099C", "IdentEventCode", "A", "A"},
        // Kept whole and upper-cased, so that the save names a code its list does not hold.
        FormatCase {"1097BTC", "Code", " c ", "C"}, FormatCase {"1097BTC", "Code", "X", "X"},
        FormatCase {"1097BTC", "BondType", "1-01", "101"}, FormatCase {"1097BTC", "BondType", "102", "102"}));

// The same field name can have different rules by form: ZipCode keeps letters and blanks on the
// 1042S, but is reduced to digits on the 1098. The form name is matched without regard to case or
// surrounding blanks, the field name exactly: " 1099misc " still formats Rents as money, while
// "rents" turns 12.5 into 125. A form that is not known returns the value untouched.
INSTANTIATE_TEST_SUITE_P(DigitsAndText, FormatFieldTable,
    ::testing::Values(FormatCase {"1042S", "ZipCode", "SW1A 1AA", "SW1A 1AA"},
        FormatCase {"1098", "ZipCode", "12345-6789", "123456789"},
        FormatCase {"1042S", "PayersUSTIN", "12-3456789", "123456789"},
        FormatCase {"1042S", "NQIFlowThroughPTPUSTIN", "12-3456789", "12-3456789"},
        FormatCase {"1099K", "MerchCatCode", "5411-A", "5411"},
        FormatCase {"1099LTC", "SSNOfInsured", "123-45-6789", "123456789"},
        FormatCase {"1099MISC", "TaxID", "12-345 6789", "123456789"},
        FormatCase {"1099MISC", "AccountNum", "A/C #1-2", "A/C #1-2"}, FormatCase {"W2G", "Window", "A-1", "A-1"},
        FormatCase {"1099R", "DistribCode", "7d", "7d"}, FormatCase {"1099R", "RothIRAInd", "x.", "x"},
        FormatCase {"1099H", "NoMonthsElig", "1.2", "12"}, FormatCase {" 1099misc ", "Rents", "12", "12.00"},
        FormatCase {"1099MISC", "rents", "12.5", "125"}, FormatCase {"NOSUCHFORM", "Rents", "1,2'", "1,2'"}));

// Faults of the field rules mended here.
INSTANTIATE_TEST_SUITE_P(Mended, FormatFieldTable,
    ::testing::Values(FormatCase {"1099INT", "CUSIPNumber", "38259P508", "38259P508"},
        FormatCase {"1099INT", "CUSIPNumber", "3825 9P-508", "38259P508"},
        FormatCase {"1099B", "QuantitySold", "10.5", "10.5"}, FormatCase {"1099B", "QuantitySold", "1,000", "1000"},
        FormatCase {"1099B", "QuantitySold", "1.2.3", "1.2.3"},
        FormatCase {"3921", "NumSharesTran", "1,000 sh", "1000"},
        FormatCase {"3921", "NumSharesTran", "2.000.000", "2.000.000"},
        FormatCase {"3922", "NumSharesTrans", "2.5", "2.5"}, FormatCase {"1099CAP", "NumSharesExch", "10.5", "10.5"},
        FormatCase {"1099CAP", "NumSharesExch", "10.5", "10.5", true},
        FormatCase {"1099R", "PercentTotalDistrib", "12.5%", "12.5"},
        FormatCase {"1099R", "OtherPerc", "-33.33", "-33.33", true}, FormatCase {"1099MISC", "State", "ny", "NY"},
        FormatCase {"1042S", "State", "on", "ON"}, FormatCase {"1099G", "StateCode", "ca", "CA"}));

struct SectionCase
{
    const char* section;
    const char* field;
    const char* in;
    const char* out;
};

// Shows which punctuation each field can hold: additional data keeps "&" and "-" but loses points
// and commas, a company name loses both, and an e-mail address keeps its points. Order comments
// lose quotes but keep their line breaks. A time given as 2:07 PM is stored on the 24-hour clock
// with seconds, 14:07:00.
TEST(RecordSections, FormatFieldOfTheRecordTables)
{
    cValidator v;
    const SectionCase cases[] = {
        {"ADDLINFO", "Amt3", "1,234.5", "1234.50"},
        {"AddlInfo", "Amt12", "", ""},
        {"ADDLINFO", "Date3", "2/29/2012", "02/29/2012"},
        {"ADDLINFO", "Date3", "2/30/2012", ""},
        {"ADDLINFO", "Data3", "A&B-C.D,E", "A&B-CDE"},
        {"Company", "CompanyID", "AB-12 3", "AB123"},
        {"Company", "TelephoneNumber", "(555) 123-4567", "5551234567"},
        {"Company", "EMailAddress", "a.b@c.com", "a.b@c.com"},
        {"Company", "Name1", "Acme, Inc.", "Acme Inc"},
        {"Company", "ZipCode", "12345", "12345"},
        {"REGISTRATION", "FirstName", "O'Neil <b>", "ONeil b"},
        {"TWKORDERS", "IRSTransDate", "3/5/2012 2:07 PM", "03/05/2012 14:07:00"},
        {"TWKORDERS", "IRSTransDate", "03/05/2012 14:07:09", "03/05/2012 14:07:09"},
        {"TWKORDERS", "TTLPrices", "$1,250", "1250.00"},
        {"TWKORDERS", "Comment", "line 1\r\nline \"2\"", "line 1\r\nline 2"},
        // Sections that FormatField does not reach leave the value as it was.
        {"PREPAY", "CardExp", "01/13", "01/13"},
        {"TWKMESSAGES", "Body", "it's", "it's"},
        {"TWKFBATCHES", "TransState", "x", "x"},
        {"TWKPMBATCHES", "TransDate", "junk'", "junk'"},
    };
    for (const SectionCase& c : cases) {
        // All rows share one test, so the trace names the row that failed. The leading std::string
        // is needed for the joining, as two plain C strings cannot be added.
        SCOPED_TRACE(std::string(c.section) + "." + c.field + " \"" + c.in + "\"");
        EXPECT_EQ(v.FormatField(QString::fromUtf8(c.section), QString::fromUtf8(c.field), QString::fromUtf8(c.in)),
            QString::fromUtf8(c.out));
    }
}

// Passes key 0 and true for whole text, so the value is treated at once and rewritten in place.
// The return is 0 even for a value that gets emptied, such as the state "X", so the outcome can
// only be read from the text.
TEST(RecordSections, WholeTextModeOfTheRecordTables)
{
    cValidator v;
    // Several of these fields pass through FormatField unchanged but are cleaned here: CardExp
    // "01/13" becomes 0113. A date without a time gets midnight, 03/05/2012 00:00:00. The form
    // sections go the other way, with Rents "12" left without its decimals and an empty
    // DirectSalesInd not turned into N.
    const SectionCase cases[] = {
        {"PrePay", "CardExp", "01/13", "0113"},
        {"PrePay", "TTLPrice", "$1,250.00", "1250.00"},
        {"PrePay", "ContactFirstName", "Ann-Marie.", "Ann-Marie"},
        {"TWKFBatches", "TransState", "t", "T"},
        {"TWKFBatches", "TransState", "X", ""},
        {"TWKFBatches", "TransState", "", ""},
        {"TWKFBatches", "TransDate", "not a date", ""},
        {"TWKFBatches", "TransDate", "3/5/2012", "03/05/2012 00:00:00"},
        {"TWKFBatches", "Comment", "a 'b'", "a b"},
        {"TWKCustomers", "Notes", "x<y>\r\nz", "xy\r\nz"},
        {"Company", "TaxID", "12-3456789", "123456789"},
        // Whole-text mode runs no format step for the form sections.
        {"1099MISC", "Rents", "12", "12"},
        {"1099MISC", "DirectSalesInd", "", ""},
        {"TWKPMBatches", "TransDate", "junk'", "junk'"},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "." + c.field + " \"" + c.in + "\"");
        // Needs a variable of its own for each row, since the call writes its result back into it.
        QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(v.ValidateKeypress(QString::fromUtf8(c.section), QString::fromUtf8(c.field), 0, true, text), 0);
        EXPECT_EQ(text, QString::fromUtf8(c.out));
    }
}

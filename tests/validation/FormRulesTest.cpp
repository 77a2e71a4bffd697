#include "forms/cIRSForm.h"
#include "validation/cValidator.h"

#include <gtest/gtest.h>
#include <map>

namespace {

const QString kNoAmount
    = QStringLiteral("//AMT0-You must specify at least ONE amount, and that amount MUST be greater than 0.");
const QString kNoAmountShort = QStringLiteral("//AMT0-You must specify at least ONE amount.");
const QString kAbove = QStringLiteral("//Amount fields cannot exceed 9999999999.99");
const QString kBelowZero = QStringLiteral("//Amount fields cannot be less than 0.");
const QString kBelowLower = QStringLiteral("//Amount fields cannot be less than -999999999.99");
const QString kTotalOrdDiv = QStringLiteral("//Total Ordinary Dividends requires an amount greater than 0.");
const QString kIndicator1042S = QStringLiteral("//US Federal Tax Withheld indicator must be set. You must select "
                                               "either either, correctly reported, over withheld, or underwithheld. ");
const QString kMonthly
    = QStringLiteral("//Gross Amount of Payments must be equal to the sum of all individual monthly payments.");
const QString kRollover = QStringLiteral("//Rollover Contributions or Fair Market Value have an amount. You must "
                                         "indicate either an IRA, SEP, SIMPLE, or ROTHIRA indicator.");

QString Code(const char* code, const char* kind)
{
    return QStringLiteral("//%1 is not a valid %2 code. Please review instructions for a list of valid codes.")
        .arg(QString::fromUtf8(code), QString::fromUtf8(kind));
}

cIRSForm Record(const char* formId, const std::map<std::string, std::string>& fields)
{
    auto record = cIRSForm::Create(QString::fromUtf8(formId));
    EXPECT_TRUE(record) << formId;
    record->FormID = QString::fromUtf8(formId);
    for (const auto& [key, value] : fields)
        EXPECT_TRUE(record->SetField(QString::fromStdString(key), QString::fromStdString(value))) << key;
    return *record;
}

struct RuleCase
{
    const char* name;
    const char* formId;
    std::map<std::string, std::string> fields;
    QStringList messages;
};

} // namespace

TEST(FormRules, MessagesInTheOrderOfTheChecks)
{
    const std::map<std::string, std::string> valid1042S = {{"USFedTaxWithInd", "0"}, {"GrossIncome", "100.00"}};
    auto with1042S = [&](std::map<std::string, std::string> extra) {
        extra.insert(valid1042S.begin(), valid1042S.end());
        return extra;
    };
    const RuleCase cases[] = {
        {"1098 empty", "1098", {}, {kNoAmount}},
        {"1098-C empty", "1098C", {}, {}},
        {"negative is an amount", "1098", {{"MortRecvFromPB", "-5"}}, {kBelowZero}},
        {"upper bound passes", "1099MISC", {{"Rents", "9999999999.99"}}, {}},
        {"one cent above", "1099MISC", {{"Rents", "10000000000.00"}}, {kAbove}},
        {"1099-MISC empty", "1099MISC", {}, {kNoAmount}},
        {"1099-INT negative", "1099INT", {{"InvExp", "-3.00"}}, {kBelowZero}},
        {"1099-G per amount", "1099G",
            {{"UnempComp", "99999999999"}, {"MarketGain", "10000000000.01"}, {"TaxableGrants", "-1"}},
            {kAbove, kAbove, kBelowZero}},
        {"1099-B lower bound", "1099B", {{"StocksBondsEtc", "-999999999.99"}}, {}},
        {"1099-B below", "1099B", {{"StocksBondsEtc", "-1000000000.00"}}, {kBelowLower}},
        {"1099-B small loss", "1099B", {{"StocksBondsEtc", "-5"}}, {}},
        {"1099-B empty", "1099B", {}, {kNoAmountShort}},
        {"1099-Q bound", "1099Q", {{"Earnings", "-999999999.99"}}, {}},
        {"1099-Q below", "1099Q", {{"Basis", "-999999999.999"}}, {kBelowLower}},
        {"1099-Q empty", "1099Q", {}, {kNoAmountShort}},
        {"1099-S empty", "1099S", {}, {}},
        {"comma reads the digits before it", "1098", {{"MortRecvFromPB", "1,000"}}, {}},
        {"dollar sign reads as 0", "1098", {{"MortRecvFromPB", "$5"}}, {kNoAmount}},
        // An amount that is no plain amount is named, never read as the amount it begins with.
        {"second point", "1099MISC", {{"Rents", "1.234.56"}},
            {QStringLiteral("//Box 1 (Rents): \"1.234.56\" is not an amount (an amount such as 1234.56 or "
                            "1,234.56, with one point at most).")}},
        {"decimal comma", "1099MISC", {{"Rents", "500"}, {"Royalties", "1.234,56"}},
            {QStringLiteral("//Box 2 (Royalties): \"1.234,56\" is not an amount (an amount such as 1234.56 or "
                            "1,234.56, with one point at most).")}},
        {"1042-S valid", "1042S", with1042S({{"IncomeCode", "17"}, {"ExemptionCode", "04"}, {"RecipCode", "22"}}), {}},
        {"1042-S income 20", "1042S", with1042S({{"IncomeCode", "20"}}), {Code("20", "income")}},
        {"1042-S income 6", "1042S", with1042S({{"IncomeCode", "6"}}), {Code("6", "income")}},
        {"1042-S recipient 19", "1042S", with1042S({{"IncomeCode", "01"}, {"RecipCode", "19"}}),
            {Code("19", "recipient")}},
        {"1042-S blank code", "1042S", with1042S({{"IncomeCode", "  "}}), {Code("Blank", "income")}},
        {"1042-S exemption", "1042S", with1042S({{"ExemptionCode", "11"}}), {Code("11", "exemption")}},
        {"1042-S no amount", "1042S", {{"USFedTaxWithInd", "0"}}, {kNoAmount}},
        {"1042-S no indicator", "1042S", {}, {kNoAmount, kIndicator1042S}},
        // A tax rate is kept in hundredths of a percent: one with a point that would be another
        // rate there is named.
        {"1042-S rate as stored", "1042S", with1042S({{"TaxRate", "0450"}}), {}},
        {"1042-S rate with two decimals", "1042S", with1042S({{"TaxRate", "12.25"}}), {}},
        {"1042-S rate of three decimals", "1042S", with1042S({{"TaxRate", ".125"}}),
            {QStringLiteral("//Box 5 (TaxRate): \".125\" is not a tax rate (a percentage such as 30, 4.5 or 12.25, "
                            "with at most two digits before a point and one or two after it).")}},
        {"1042-S repaid", "1042S", {{"AmountRepaid", "-1"}, {"USFedTaxWithInd", "2"}}, {kBelowZero}},
        {"1098-T both boxes", "1098T", {{"PayRecQTRE", "1"}, {"AmtBillQTRE", "2"}},
            {QStringLiteral("//1098T Box 1 and Box 2 cannot both be specified. You must specified one or the other, "
                            "not both.")}},
        {"1098-T one box", "1098T", {{"PayRecQTRE", "1"}, {"AmtBillQTRE", "0.00"}}, {}},
        {"1099-DIV empty", "1099DIV", {}, {kNoAmount, kTotalOrdDiv}},
        {"1099-DIV qualified only", "1099DIV", {{"QualifiedDiv", "5"}}, {kTotalOrdDiv}},
        {"1099-DIV cash liquidation", "1099DIV", {{"CashLiqDist", "5"}}, {}},
        // Only an amount the IRS file carries as a payment counts for the no-amount rule.
        {"1099-DIV box 10 beside a filed amount", "1099DIV",
            {{"TotalOrdDiv", "0.00"}, {"CashLiqDist", "1"}, {"ExemptIntDiv", "5"}}, {}},
        {"1099-DIV no place for box 10", "1099DIV", {{"ExemptIntDiv", "5"}},
            {kNoAmount,
                QStringLiteral("//Box 10 (ExemptIntDiv) is no payment amount of the IRS file, so it cannot be the "
                               "record's only amount."),
                kTotalOrdDiv}},
        {"1099-MISC state tax alone", "1099MISC", {{"StateIncTaxWith", "5"}},
            {kNoAmount,
                QStringLiteral("//Box 16a (StateIncTaxWith) is no payment amount of the IRS file, so it cannot be "
                               "the record's only amount.")}},
        {"1099-G year that is none", "1099G", {{"UnempComp", "1"}, {"TaxYearRefund", "11"}},
            {QStringLiteral("//Box 3 (TaxYearRefund): \"11\" is not a year (YYYY).")}},
        {"1099-DIV total first", "1099DIV", {{"QualifiedDiv", "10000000000"}}, {kTotalOrdDiv, kAbove}},
        {"1099-R only allocation", "1099R", {{"AmountAllocToIRRW5Year", "100"}, {"DistribCode", "7"}}, {kNoAmount}},
        {"1099-R no code", "1099R", {{"GrossDistribution", "100"}}, {Code("Blank", "distribution")}},
        {"1099-R code as stored", "1099R", {{"GrossDistribution", "100"}, {"DistribCode", "7c"}},
            {Code("7c", "distribution")}},
        // The share of a total distribution is filed in whole percents: a fraction is named, never rounded.
        {"1099-R percent", "1099R", {{"GrossDistribution", "1"}, {"DistribCode", "7"}, {"PercentTotalDistrib", "12"}},
            {}},
        {"1099-R percent fraction", "1099R",
            {{"GrossDistribution", "1"}, {"DistribCode", "7"}, {"PercentTotalDistrib", "12.5"}},
            {QStringLiteral("//Box 9a (PercentTotalDistrib) must be a whole percentage from 0 to 100, not 12.5.")}},
        {"1099-R percent above 100", "1099R",
            {{"GrossDistribution", "1"}, {"DistribCode", "G"}, {"OtherPerc", "100.01"}},
            {QStringLiteral("//Percentage fields cannot exceed 100.")}},
        {"1099-SA code", "1099SA", {{"GrossDistribution", "1"}, {"DistribCode", "7"}}, {Code("7", "distribution")}},
        {"W-2G code", "W2G", {{"GrossWinnings", "1"}, {"TypeOfWagerCode", " "}}, {Code("Blank", "wager")}},
        {"W-2G valid", "W2G", {{"GrossWinnings", "1"}, {"TypeOfWagerCode", "9"}}, {}},
        {"1099-K gross without months", "1099K", {{"GrossAmtOfMerchTPNetPay", "100.00"}}, {kMonthly}},
        {"1099-K whole cents", "1099K", {{"GrossAmtOfMerchTPNetPay", "0.30"}, {"JanAmt", "0.10"}, {"FebAmt", "0.20"}},
            {}},
        {"1099-K sum", "1099K", {{"GrossAmtOfMerchTPNetPay", "100.00"}, {"MayAmt", "60.00"}, {"DecAmt", "40"}}, {}},
        {"1099-K off by a cent", "1099K", {{"GrossAmtOfMerchTPNetPay", "100.01"}, {"MayAmt", "100"}}, {kMonthly}},
        {"5498 no indicator", "5498", {{"FairMarkVOA", "1000.00"}, {"IRAInd", "N"}}, {kRollover}},
        {"5498 SEP", "5498", {{"RolloverContrib", "1000.00"}, {"SEPInd", "Y"}}, {}},
        {"5498 lower-case y", "5498", {{"FairMarkVOA", "1000.00"}, {"SEPInd", "y"}}, {kRollover}},
        {"5498 nothing", "5498", {}, {kNoAmount}},
        {"3921 whole shares", "3921", {{"ExPricePerShare", "1"}, {"NumSharesTran", "100.00"}}, {}},
        {"3922 fraction of a share", "3922", {{"ExPricePerShare", "1"}, {"NumSharesTrans", "12.5"}},
            {QStringLiteral("//Box 6 (NumSharesTrans) must be a whole number of shares, not 12.5.")}},
        {"1099-CAP count with thousands commas", "1099CAP",
            {{"AggregateAmtReceived", "1"}, {"NumSharesExch", "12,345,678"}}, {}},
        {"1099-CAP count too long for the file", "1099CAP",
            {{"AggregateAmtReceived", "1"}, {"NumSharesExch", "123456789"}},
            {QStringLiteral("//Box 3 (NumSharesExch) cannot hold more than 8 digits: 123456789.")}},
        {"1099-CAP comma out of place", "1099CAP", {{"AggregateAmtReceived", "1"}, {"NumSharesExch", "1,20"}},
            {QStringLiteral("//Box 3 (NumSharesExch) holds \"1,20\", which is not a number. Please type a number "
                            "such as 2000000 or 1234.5, with one point at most.")}},
        // A count, a quantity or a percentage with a second point is named as no number, never read
        // to its first point.
        {"3921 count with a second point", "3921", {{"ExPricePerShare", "1"}, {"NumSharesTran", "2.000.00"}},
            {QStringLiteral("//Box 5 (NumSharesTran) holds \"2.000.00\", which is not a number. Please type a "
                            "number such as 2000000 or 1234.5, with one point at most.")}},
        {"1099-CAP count with a second point", "1099CAP",
            {{"AggregateAmtReceived", "1"}, {"NumSharesExch", "5.000.000"}},
            {QStringLiteral("//Box 3 (NumSharesExch) holds \"5.000.000\", which is not a number. Please type a "
                            "number such as 2000000 or 1234.5, with one point at most.")}},
        {"1099-B quantity with a second point", "1099B", {{"StocksBondsEtc", "1"}, {"QuantitySold", "1.234.56"}},
            {QStringLiteral("//Box 1e (QuantitySold) holds \"1.234.56\", which is not a number. Please type a "
                            "number such as 2000000 or 1234.5, with one point at most.")}},
        {"1099-B quantity", "1099B", {{"StocksBondsEtc", "1"}, {"QuantitySold", "1234.56"}}, {}},
        {"1099-R percent with a second point", "1099R",
            {{"GrossDistribution", "1"}, {"DistribCode", "7"}, {"OtherPerc", "33.3.3"}},
            {QStringLiteral("//Box 8b (OtherPerc) holds \"33.3.3\", which is not a number. Please type a number "
                            "such as 2000000 or 1234.5, with one point at most.")}},
        {"1099-C event code", "1099C", {{"AmtDebtCanc", "1"}, {"IdentEventCode", "Z"}},
            {QStringLiteral("//Z is not a valid Box 6 (IdentEventCode) code. Valid codes are: A (bankruptcy), B "
                            "(other judicial debt relief), C (statute of limitations or expiration of deficiency "
                            "period), D (foreclosure election), E (debt relief from probate or similar proceeding), F "
                            "(by agreement), G (decision or policy to discontinue collection), H (expiration of "
                            "nonpayment testing period).")}},
        {"1097-BTC codes", "1097BTC", {{"Total", "1"}, {"Code", "O"}, {"BondType", "199"}}, {}},
        {"1097-BTC negative and codes", "1097BTC", {{"Total", "-1"}, {"Code", "B"}, {"BondType", "1"}},
            {kBelowZero,
                QStringLiteral("//B is not a valid Box 2a (Code) code. Valid codes are: A (account number), C (CUSIP "
                               "number), O (other identifier)."),
                QStringLiteral("//1 is not a valid Box 3 (BondType) code. Valid codes are: 101 (clean renewable "
                               "energy bond), 199 (other).")}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cValidator::ValidateFormObject(Record(c.formId, c.fields)), c.messages.join(QString()));
    }
}

TEST(FormRules, ObjectFormatterOfAnImportedRecord)
{
    cValidator v;
    cValidator::ImportScope import(v);

    cIRSForm misc = Record("1099MISC", {{"Rents", "1,500"}, {"SecondTINNot", "Y"}});
    misc.CompanyID = QStringLiteral("C1");
    misc.Seq = 7;
    misc.WhoStamp = QStringLiteral("ann");
    v.FormatFormObject(misc);
    EXPECT_EQ(misc.Field(u"Rents"), u"1500.00");
    EXPECT_EQ(misc.Field(u"DirectSalesInd"), u"N");
    EXPECT_EQ(misc.Field(u"SecondTINNot"), u"Y");
    EXPECT_EQ(misc.Field(u"Royalties"), QString()); // an empty amount stays empty
    EXPECT_EQ(misc.CompanyID, u"C1");
    EXPECT_EQ(misc.Seq, 7);
    EXPECT_EQ(misc.WhoStamp, u"ann");

    cIRSForm ira = Record("5498", {{"RMDAmount", "1,000"}, {"PostPonYear", "2011"}, {"RMDDate", "4/1/2013"}});
    v.FormatFormObject(ira);
    EXPECT_EQ(ira.Field(u"RMDAmount"), u"1000.00");
    EXPECT_EQ(ira.Field(u"PostPonYear"), u"01/01/2011");
    EXPECT_EQ(ira.Field(u"RMDDate"), u"04/01/2013");
    EXPECT_EQ(ira.Field(u"SEPInd"), u"N");
    EXPECT_EQ(ira.Field(u"RMDInd"), QString());

    cIRSForm foreign = Record("1042S", {{"RecipUSTINType", "3"}, {"USFedTaxWithInd", "4"}});
    v.FormatFormObject(foreign);
    EXPECT_EQ(foreign.Field(u"TaxRate"), u"0000");
    EXPECT_EQ(foreign.Field(u"RecipUSTINType"), u"3");
    EXPECT_EQ(foreign.Field(u"USFedTaxWithInd"), QString());
}

TEST(FormRules, ObjectFormatterFollowsTheRecordsOwnFormId)
{
    const cValidator v;
    cIRSForm misc = Record("1099MISC", {{"Rents", "1,500"}});
    misc.FormID = QStringLiteral("NOTAFORM");
    v.FormatFormObject(misc);
    EXPECT_EQ(misc.Field(u"Rents"), u"1,500");
    misc.FormID = QStringLiteral("1099misc");
    v.FormatFormObject(misc);
    EXPECT_EQ(misc.Field(u"Rents"), u"1500.00");
}

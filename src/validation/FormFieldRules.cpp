/*
 * Gives each form of the catalogue a section that tells how the values of its fields and of its
 * recipient boxes are to be handled. The constants are the rules, and kRows ties them to a form
 * and a field key as constant data, so that two static assertions can hold the table against
 * FormCatalogue and stop the build on a mismatch. At run time the first call of Section builds the
 * sections of all forms, the recipient rules first and then the form's rows, and later calls only
 * look one up. Rows hands out the bare table, which does not hold the recipient boxes.
 */
#include "validation/FormFieldRules.h"

#include "forms/FormCatalogue.h"

#include <QHash>
#include <cstddef>
#include <iterator>

namespace {

using H = FieldHandling;
using FormFieldRules::Row;

// The rules are constexpr because kRows is, and the static assertions below read it while
// compiling. This one serves the recipient's account number and Box4Info of the 1098.
constexpr FieldRule kDatabaseText {H::DatabaseText};
// For values that are digits alone, such as TINs and ZIP codes. A field that may hold letters must
// not have it, which is why the 1042-S recipient's ZipCode is left without it below.
constexpr FieldRule kDigits {H::Digits};
// One of the three rules that satisfy amountWithoutMoneyRule; kSignedMoney and kWholeDollar are
// the others.
constexpr FieldRule kMoney {H::Money};
// Used by the amounts of the 1099-B and the 1099-Q alone. The sign is part of the handling, so a
// row moved between this rule and kMoney still passes the build check, which asks only for some
// money rule.
constexpr FieldRule kSignedMoney {H::SignedMoney};
// Used by the 1042-S alone, and for each of its amount rows: no row of that form has kMoney.
constexpr FieldRule kWholeDollar {H::WholeDollar};
constexpr FieldRule kTaxRate {H::TaxRate};
// For a full date. A field that holds only a year has kYear, whatever its key says:
// DateDesigRothContrib of the 1099-R is a year.
constexpr FieldRule kDate {H::Date};
constexpr FieldRule kYear {H::Year};
// A key that ends in "Ind" does not settle the rule. IssuerIsInd, GrossProcInd, TypeOfGainInd and
// TransRepInd, for example, hold a code 1 or 2 and have kOneOrTwo.
constexpr FieldRule kIndicator {H::Indicator};
constexpr FieldRule kAlphanumeric {H::Alphanumeric};
// For quantities and percentages where a fraction is a proper value, such as 12.5: QuantitySold of
// the 1099-B and OtherPerc of the 1099-R.
constexpr FieldRule kDecimal {H::Decimal};
// For the share counts of the 1099-CAP, 3921 and 3922, which have to be whole; QuantitySold of the
// 1099-B may be a fraction and has kDecimal.
constexpr FieldRule kWholeCount {H::WholeCount};
// Used by PercentTotalDistrib alone; OtherPerc on the same form may have a fraction and has
// kDecimal.
constexpr FieldRule kWholePercent {H::WholePercent};
// Unlike a CodeList rule it carries no list of its own, so the codes admitted for the 1097-BTC and
// 1099-C fields that have it cannot be read from this table.
constexpr FieldRule kCode {H::Code};
constexpr FieldRule kStateCode {H::StateCode};
// The text lists the codes one character each: "12" admits 1 or 2, not the number twelve. A code
// of two characters cannot be written this way.
constexpr FieldRule kOneOrTwo {H::CodeList, "12"};
constexpr FieldRule kOneToThree {H::CodeList, "123"};
// Here 0 is a code like the others, not a blank; USFedTaxWithInd of the 1042-S uses it.
constexpr FieldRule kZeroToTwo {H::CodeList, "012"};
// The 1042-S entry panel offers the five recipient TIN types 0 to 4.
constexpr FieldRule kTinType {H::CodeList, "01234"};

// The form fields a section names. Share quantities and percentages keep their point (fractional
// shares, 12.5%), a CUSIP keeps its letters, and two-letter state codes are upper-cased. The share
// counts and the percentage that the FIRE file carries keep a typed point too, so that the save and
// the validation name a fraction instead of the file reading 10.5 shares as 105. The 1097-BTC credits are never
// negative, and its code and bond type, like the 1099-C event code, are held against their lists.
// clang-format off
constexpr Row kRows[] = {
    {"1042S", "PayersUSTIN", kDigits},
    {"1042S", "GrossIncome", kWholeDollar},
    {"1042S", "WithholdAllow", kWholeDollar},
    {"1042S", "NetIncome", kWholeDollar},
    {"1042S", "AmountRepaid", kWholeDollar},
    {"1042S", "USFedTaxWith", kWholeDollar},
    {"1042S", "WithByOtherAgents", kWholeDollar},
    {"1042S", "TotalWithCredit", kWholeDollar},
    {"1042S", "StateIncomeTaxWith", kWholeDollar},
    {"1042S", "ProRataBasis", kIndicator},
    {"1042S", "TaxRate", kTaxRate},
    {"1042S", "USFedTaxWithInd", kZeroToTwo},
    {"1042S", "RecipUSTINType", kTinType},
    {"1042S", "PayersStateCode", kStateCode},
    {"1042S", "NQIFlowThroughPTPStateCode", kStateCode},
    {"1097BTC", "IssuerIsInd", kOneOrTwo},
    {"1097BTC", "Total", kMoney},
    {"1097BTC", "JanAmt", kMoney},
    {"1097BTC", "FebAmt", kMoney},
    {"1097BTC", "MarAmt", kMoney},
    {"1097BTC", "AprilAmt", kMoney},
    {"1097BTC", "MayAmt", kMoney},
    {"1097BTC", "JuneAmt", kMoney},
    {"1097BTC", "JulyAmt", kMoney},
    {"1097BTC", "AugAmt", kMoney},
    {"1097BTC", "SeptAmt", kMoney},
    {"1097BTC", "OctAmt", kMoney},
    {"1097BTC", "NovAmt", kMoney},
    {"1097BTC", "DecAmt", kMoney},
    {"1097BTC", "Code", kCode},
    {"1097BTC", "BondType", kCode},
    {"1098", "Box4Info", kDatabaseText},
    {"1098", "MortRecvFromPB", kMoney},
    {"1098", "PointsPaidOnPPR", kMoney},
    {"1098", "RefundOfOInt", kMoney},
    {"1098", "MortInsPrem", kMoney},
    {"1098C", "GrossProcFromSale", kMoney},
    {"1098C", "ValueOfGoodsOrServ", kMoney},
    {"1098C", "TransIndicator", kIndicator},
    {"1098C", "TransAftImpInd", kIndicator},
    {"1098C", "TransBelFMVInd", kIndicator},
    {"1098C", "IntangReligBenInd", kIndicator},
    {"1098C", "Deduct500orLessInd", kIndicator},
    {"1098C", "DoneeInd", kIndicator},
    {"1098C", "DateOfContribution", kDate},
    {"1098C", "DateOfSale", kDate},
    {"1098C", "VYear", kYear},
    {"1098E", "OrigFeesCapIntInd", kIndicator},
    {"1098E", "StudentLoanIRBL", kMoney},
    {"1098T", "HalfStudentInd", kIndicator},
    {"1098T", "GradStudentInd", kIndicator},
    {"1098T", "AcademicPerInd", kIndicator},
    {"1098T", "MethodOfRepPriorAmtInd", kIndicator},
    {"1098T", "PayRecQTRE", kMoney},
    {"1098T", "AmtBillQTRE", kMoney},
    {"1098T", "AdjMadeForPYear", kMoney},
    {"1098T", "ScholOrGrants", kMoney},
    {"1098T", "AdjScholOrGFPYear", kMoney},
    {"1098T", "RemRefQTREIC", kMoney},
    {"1099A", "PersonalLiabInd", kIndicator},
    {"1099A", "BalanceOfPO", kMoney},
    {"1099A", "FairMarketVOfP", kMoney},
    {"1099A", "DateOfLAcqOrKnowAbnd", kDate},
    {"1099B", "QuantitySold", kDecimal},
    {"1099B", "StocksBondsEtc", kSignedMoney},
    {"1099B", "Bartering", kSignedMoney},
    {"1099B", "FedIncomeTaxWith", kSignedMoney},
    {"1099B", "ProfitOrLossCur", kSignedMoney},
    {"1099B", "UnProfitOrLossPrior", kSignedMoney},
    {"1099B", "UnProfitOrLossCur", kSignedMoney},
    {"1099B", "AggregrateProfitOrLoss", kSignedMoney},
    {"1099B", "StateIncTaxWith", kSignedMoney},
    {"1099B", "LocalIncTaxWith", kSignedMoney},
    {"1099B", "CostOrOtherBasis", kSignedMoney},
    {"1099B", "WashSaleLossDisallowed", kSignedMoney},
    {"1099B", "SecondTINNotice", kIndicator},
    {"1099B", "RecipientInd", kIndicator},
    {"1099B", "LossNotAllowBox2aInd", kIndicator},
    {"1099B", "NonCoverSecInd", kIndicator},
    {"1099B", "BasisRepIrsInd", kIndicator},
    {"1099B", "GrossProcInd", kOneOrTwo},
    {"1099B", "TypeOfGainInd", kOneOrTwo},
    {"1099B", "DateOfSaleOrExchange", kDate},
    {"1099B", "DateOfAquisition", kDate},
    {"1099C", "PersonalLiabInd", kIndicator},
    {"1099C", "AmtDebtCanc", kMoney},
    {"1099C", "InterestIfIncAmt2", kMoney},
    {"1099C", "FairMarketValue", kMoney},
    {"1099C", "DateCanceled", kDate},
    {"1099C", "IdentEventCode", kCode},
    {"1099CAP", "ShareholderInd", kIndicator},
    {"1099CAP", "AggregateAmtReceived", kMoney},
    {"1099CAP", "DateOfSaleOrExch", kDate},
    {"1099CAP", "NumSharesExch", kWholeCount},
    {"1099DIV", "SecondTINNot", kIndicator},
    {"1099DIV", "TotalOrdDiv", kMoney},
    {"1099DIV", "QualifiedDiv", kMoney},
    {"1099DIV", "TotalCapGainDist", kMoney},
    {"1099DIV", "UnreSec1250Gain", kMoney},
    {"1099DIV", "Section1202Gain", kMoney},
    {"1099DIV", "Coll28RateGain", kMoney},
    {"1099DIV", "NonDivDist", kMoney},
    {"1099DIV", "FedIncomeTaxWith", kMoney},
    {"1099DIV", "InvestmentExpense", kMoney},
    {"1099DIV", "ForeignTaxPaid", kMoney},
    {"1099DIV", "CashLiqDist", kMoney},
    {"1099DIV", "NonCashLiqDist", kMoney},
    {"1099DIV", "StateIncTaxWith", kMoney},
    {"1099DIV", "LocalIncTaxWith", kMoney},
    {"1099DIV", "SpecPrivBIntDiv", kMoney},
    {"1099DIV", "ExemptIntDiv", kMoney},
    {"1099G", "TradeOrBizInd", kIndicator},
    {"1099G", "TaxYearRefund", kYear},
    {"1099G", "UnempComp", kMoney},
    {"1099G", "StateOrLocalITRCO", kMoney},
    {"1099G", "FedIncomeTaxWith", kMoney},
    {"1099G", "AltTradeAdjAss", kMoney},
    {"1099G", "TaxableGrants", kMoney},
    {"1099G", "AgriculturePayments", kMoney},
    {"1099G", "StateIncTaxWith", kMoney},
    {"1099G", "LocalIncTaxWith", kMoney},
    {"1099G", "MarketGain", kMoney},
    {"1099G", "StateCode", kStateCode},
    {"1099H", "GrossAmtHIAP", kMoney},
    {"1099H", "AmtAdvPayJan", kMoney},
    {"1099H", "AmtAdvPayFeb", kMoney},
    {"1099H", "AmtAdvPayMar", kMoney},
    {"1099H", "AmtAdvPayApr", kMoney},
    {"1099H", "AmtAdvPayMay", kMoney},
    {"1099H", "AmtAdvPayJune", kMoney},
    {"1099H", "AmtAdvPayJuly", kMoney},
    {"1099H", "AmtAdvPayAug", kMoney},
    {"1099H", "AmtAdvPaySep", kMoney},
    {"1099H", "AmtAdvPayOct", kMoney},
    {"1099H", "AmtAdvPayNov", kMoney},
    {"1099H", "AmtAdvPayDec", kMoney},
    {"1099INT", "SecondTINNot", kIndicator},
    {"1099INT", "IntIncNotAmtCode3", kMoney},
    {"1099INT", "EarlyWithPenalty", kMoney},
    {"1099INT", "IntOnUSSavBTO", kMoney},
    {"1099INT", "FedIncomeTaxWith", kMoney},
    {"1099INT", "InvExp", kMoney},
    {"1099INT", "ForeignTaxPaid", kMoney},
    {"1099INT", "TaxExemptInterest", kMoney},
    {"1099INT", "SpecPriActBondInt", kMoney},
    {"1099INT", "StateIncTaxWith", kMoney},
    {"1099INT", "LocalIncTaxWith", kMoney},
    {"1099INT", "CUSIPNumber", kAlphanumeric},
    {"1099K", "MerchCatCode", kDigits},
    {"1099K", "GrossAmtOfMerchTPNetPay", kMoney},
    {"1099K", "JanAmt", kMoney},
    {"1099K", "FebAmt", kMoney},
    {"1099K", "MarAmt", kMoney},
    {"1099K", "AprAmt", kMoney},
    {"1099K", "MayAmt", kMoney},
    {"1099K", "JuneAmt", kMoney},
    {"1099K", "JulAmt", kMoney},
    {"1099K", "AugAmt", kMoney},
    {"1099K", "SeptAmt", kMoney},
    {"1099K", "OctAmt", kMoney},
    {"1099K", "NovAmt", kMoney},
    {"1099K", "DecAmt", kMoney},
    {"1099K", "TransRepInd", kOneOrTwo},
    {"1099K", "TypeOfFilerInd", kOneOrTwo},
    {"1099LTC", "SSNOfInsured", kDigits},
    {"1099LTC", "ZipCodeOfInsured", kDigits},
    {"1099LTC", "QualContractInd", kIndicator},
    {"1099LTC", "StatusOfIllInd", kOneOrTwo},
    {"1099LTC", "TypeOfPayInd", kOneOrTwo},
    {"1099LTC", "DateCertified", kDate},
    {"1099LTC", "GrossLongTCarBen", kMoney},
    {"1099LTC", "AccelDeathBenPaid", kMoney},
    {"1099LTC", "StateIncTaxWith", kMoney},
    {"1099LTC", "LocalIncTaxWith", kMoney},
    {"1099LTC", "StateOfInsured", kStateCode},
    {"1099MISC", "SecondTINNot", kIndicator},
    {"1099MISC", "DirectSalesInd", kIndicator},
    {"1099MISC", "Rents", kMoney},
    {"1099MISC", "Royalties", kMoney},
    {"1099MISC", "OtherIncome", kMoney},
    {"1099MISC", "FedIncomeTaxWith", kMoney},
    {"1099MISC", "FishingBoatProc", kMoney},
    {"1099MISC", "MedicalAndHealthCP", kMoney},
    {"1099MISC", "NonemployeeComp", kMoney},
    {"1099MISC", "SubPayInLieuDOI", kMoney},
    {"1099MISC", "CropsInsProc", kMoney},
    {"1099MISC", "ExcessGoldParaPay", kMoney},
    {"1099MISC", "GrossProcPaidAtt", kMoney},
    {"1099MISC", "Section409ADef", kMoney},
    {"1099MISC", "Section409AInc", kMoney},
    {"1099MISC", "StateIncTaxWith", kMoney},
    {"1099MISC", "LocalIncTaxWith", kMoney},
    {"1099MISC", "StateIncome", kMoney},
    {"1099MISC", "LocalIncome", kMoney},
    {"1099OID", "SecondTINNot", kIndicator},
    {"1099OID", "OriginalIssueDiscCur", kMoney},
    {"1099OID", "OtherPerInt", kMoney},
    {"1099OID", "EarlyWithPen", kMoney},
    {"1099OID", "FedIncomeTaxWith", kMoney},
    {"1099OID", "OrigIssueDiscOnUST", kMoney},
    {"1099OID", "InvestmentExpense", kMoney},
    {"1099OID", "StateIncTaxWith", kMoney},
    {"1099OID", "LocalIncTaxWith", kMoney},
    {"1099PATR", "SecondTINNot", kIndicator},
    {"1099PATR", "PatronageDiv", kMoney},
    {"1099PATR", "NonPatronageDiv", kMoney},
    {"1099PATR", "PerUnitRetAlloc", kMoney},
    {"1099PATR", "FedIncomeTaxWith", kMoney},
    {"1099PATR", "RedNonNotRetAlloc", kMoney},
    {"1099PATR", "DecQualProActInc", kMoney},
    {"1099PATR", "InvestmentCredit", kMoney},
    {"1099PATR", "WorkOppCredit", kMoney},
    {"1099PATR", "PatAltMinTaxAdj", kMoney},
    {"1099PATR", "PassThroughCredDed", kMoney},
    {"1099PATR", "StateIncTaxWith", kMoney},
    {"1099PATR", "LocalIncTaxWith", kMoney},
    {"1099Q", "TtoTTransInd", kIndicator},
    {"1099Q", "DesigBenefic", kIndicator},
    {"1099Q", "TypeOfTuitionPayment", kOneToThree},
    {"1099Q", "GrossDistribution", kSignedMoney},
    {"1099Q", "Earnings", kSignedMoney},
    {"1099Q", "Basis", kSignedMoney},
    {"1099R", "IRSSEPSIMPInd", kIndicator},
    {"1099R", "TaxAmtNotDetInd", kIndicator},
    {"1099R", "TotalDistribInd", kIndicator},
    {"1099R", "GrossDistribution", kMoney},
    {"1099R", "TaxableAmount", kMoney},
    {"1099R", "CapitalGain", kMoney},
    {"1099R", "FedIncomeTaxWith", kMoney},
    {"1099R", "EmpContInsPrem", kMoney},
    {"1099R", "NetUnrelAppEmpSec", kMoney},
    {"1099R", "Other", kMoney},
    {"1099R", "TotalEmpCont", kMoney},
    {"1099R", "TradIRASEPSIMPLE", kMoney},
    {"1099R", "StateIncTaxWith", kMoney},
    {"1099R", "LocalIncTaxWith", kMoney},
    {"1099R", "StateDistrib", kMoney},
    {"1099R", "LocalDistrib", kMoney},
    {"1099R", "AmountAllocToIRRW5Year", kMoney},
    {"1099R", "DateDesigRothContrib", kYear},
    {"1099R", "PercentTotalDistrib", kWholePercent},
    {"1099R", "OtherPerc", kDecimal},
    {"1099S", "PropServInd", kIndicator},
    {"1099S", "GrossProceeds", kMoney},
    {"1099S", "BuyerPartRelTaxes", kMoney},
    {"1099S", "StateIncTaxWith", kMoney},
    {"1099S", "LocalIncTaxWith", kMoney},
    {"1099S", "DateOfClosing", kDate},
    {"1099SA", "HSAInd", kIndicator},
    {"1099SA", "ArcherMSAInd", kIndicator},
    {"1099SA", "MediAdvMSAInd", kIndicator},
    {"1099SA", "GrossDistribution", kMoney},
    {"1099SA", "EarningsOnExcCont", kMoney},
    {"1099SA", "FairMktVOADOD", kMoney},
    {"1099SA", "StateIncTaxWith", kMoney},
    {"1099SA", "LocalIncTaxWith", kMoney},
    {"5498", "IRAInd", kIndicator},
    {"5498", "SEPInd", kIndicator},
    {"5498", "SIMPLEInd", kIndicator},
    {"5498", "RothIRAInd", kIndicator},
    {"5498", "IRAContrib", kMoney},
    {"5498", "RolloverContrib", kMoney},
    {"5498", "RothConvAmt", kMoney},
    {"5498", "RecharContrib", kMoney},
    {"5498", "FairMarkVOA", kMoney},
    {"5498", "LifeInsCostAmt1", kMoney},
    {"5498", "SEPContrib", kMoney},
    {"5498", "SIMPLEContrib", kMoney},
    {"5498", "RothIRAContrib", kMoney},
    {"5498", "RMDAmount", kMoney},
    {"5498", "PostPonContrib", kMoney},
    {"5498", "Repay", kMoney},
    {"5498", "OtherContrib", kMoney},
    {"5498", "RMDDate", kDate},
    {"5498", "PostPonYear", kYear},
    {"5498ESA", "CoverESAContrib", kMoney},
    {"5498ESA", "RolloverContrib", kMoney},
    {"5498SA", "MedicAdvMSAInd", kIndicator},
    {"5498SA", "HSAInd", kIndicator},
    {"5498SA", "ArcherMSAInd", kIndicator},
    {"5498SA", "EmpSelfMSACCurFuCur", kMoney},
    {"5498SA", "TotalCur", kMoney},
    {"5498SA", "TotalHSAMSAContribForCur", kMoney},
    {"5498SA", "RolloverContrib", kMoney},
    {"5498SA", "FairMktVHSAMSA", kMoney},
    {"W2G", "GrossWinnings", kMoney},
    {"W2G", "FedIncomeTaxWith", kMoney},
    {"W2G", "WinningsFIW", kMoney},
    {"W2G", "StateIncTaxWith", kMoney},
    {"W2G", "LocalIncTaxWith", kMoney},
    {"W2G", "DateWon", kDate},
    {"3921", "NumSharesTran", kWholeCount},
    {"3921", "ExPricePerShare", kMoney},
    {"3921", "FMVOfShareOnExDate", kMoney},
    {"3921", "DateGrantOption", kDate},
    {"3921", "DateOptionExercised", kDate},
    {"3922", "NumSharesTrans", kWholeCount},
    {"3922", "FMVPShareOnGrantDate", kMoney},
    {"3922", "FMVOfShareOnExDate", kMoney},
    {"3922", "ExPricePerShare", kMoney},
    {"3922", "ExPricePerShareDet", kMoney},
    {"3922", "DateOptGrantToTrans", kDate},
    {"3922", "DateOptionExByTrans", kDate},
    {"3922", "DateLegalTitleTransByTrans", kDate},

};
// clang-format on
static_assert(NoneRefused<FormCatalogue::unknownField(kRows), "a field rule names a field its form does not have">());

// Every amount field of the catalogue has a money rule here: a field this table does not name is
// handled as text, which drops the point of "1234.56" as it is typed.
constexpr RefusedField amountWithoutMoneyRule()
{
    // Stops at the first amount that fails, so several missing rules show up one build at a time.
    // If the row for Rents of the 1099-MISC were taken out while the catalogue marks it as an
    // amount, the result would name that form and that key.
    for (const FormEntry& form : FormCatalogue::kForms)
        for (const FormField& field : form.fields) {
            // The row is looked up for amounts only. A null row therefore means either that the
            // field is no amount or that an amount has no row.
            const Row* row = field.amount ? FormCatalogue::findRow(kRows, form.formId, field.key) : nullptr;
            // Testing the amount flag again tells those two cases apart, and testing the row
            // before its rule keeps a null pointer from being read. An amount whose row has
            // another handling, such as kDigits, is refused just like one without a row.
            if (field.amount && !(row && IsMoney(row->rule.handling)))
                return RefusedField::Of(form.formId, field.key);
        }
    // An empty RefusedField means that nothing was refused, which is what NoneRefused looks for.
    return {};
}
// The result is a template argument, so the compiler has to work it out and the check costs
// nothing at run time. It looks at amounts only: a date or an indicator without a row still
// compiles and is handled as text, so a new field of that kind needs its row added by hand.
static_assert(
    NoneRefused<amountWithoutMoneyRule(), "this amount field needs kMoney, kSignedMoney or kWholeDollar in kRows">());

// The recipient boxes of a form's panel. A 1042-S recipient may have a foreign postal code, and
// neither 1042-S nor 1098 makes ForeignCountry an indicator.
void AddRecipientKeys(FieldSection& section, std::string_view formId)
{
    // These keys are added in code and are not in kRows, so neither static assertion covers them:
    // a misspelt key here would compile.
    section.Add("AccountNum", kDatabaseText);
    // TINs are compared by their digits, "40-0000011" being 400000011, so the dash carries nothing
    // that has to be kept.
    section.Add("TaxID", kDigits);
    section.Add("State", kStateCode);
    // A foreign postal code such as "K1A 0B1" would lose its letters under the digits rule.
    // Without a rule the field is handled as text.
    if (formId != "1042S")
        section.Add("ZipCode", kDigits);
    // The exceptions differ by box: a 1098 gets the ZipCode rule but not this one, a 1042-S gets
    // neither, and every other form gets both.
    if (formId != "1042S" && formId != "1098")
        section.Add("ForeignCountry", kIndicator);
}

// Makes one section for each form of the catalogue, found by its FormID. A form without rows in
// kRows still has one, with the recipient rules. Each form goes through the whole table, which is
// acceptable because Section runs this only once.
QHash<QString, FieldSection> BuildSections()
{
    QHash<QString, FieldSection> sections;
    for (const FormEntry& form : FormCatalogue::kForms) {
        // The subscript inserts an empty section and gives a reference to it. A later insertion
        // may move the entries of a QHash, so the reference is used only within this pass and
        // taken anew for the next form.
        FieldSection& section = sections[FormCatalogue::toQString(form.formId)];
        // No row of kRows repeats a recipient key at present, so the order of the two steps does
        // not show. A row that did would make the outcome depend on how FieldSection::Add treats a
        // second rule for one key.
        AddRecipientKeys(section, form.formId);
        for (const Row& row : kRows) {
            // Whole IDs are compared, so "5498" does not take in the rows of "5498ESA" or
            // "5498SA", nor "1099C" those of "1099CAP".
            if (row.formId == form.formId)
                section.Add(row.key, row.rule);
        }
    }
    return sections;
}

} // namespace

namespace FormFieldRules {

// The span points at the constant table itself: nothing is copied, and it stays valid for as long
// as the program runs. Rows come in the order they are written, grouped by form.
std::span<const Row> Rows()
{
    return kRows;
}

// Gives nullptr for a FormID outside the catalogue, so a caller must test the result before using
// it. The section belongs to this function's table and must not be deleted.
const FieldSection* Section(const QString& formId)
{
    // Built on the first call, and the language guarantees that this happens once even when
    // threads call together. Since the table is const and never changed afterwards, the pointers
    // handed out stay good until the program ends.
    static const QHash<QString, FieldSection> sections = BuildSections();
    // A subscript on a const QHash would return a default section by value for an unknown form,
    // which would hide the miss and leave no stored entry to point at.
    const auto it = sections.constFind(formId);
    // Dereferencing the iterator and taking the address gives the section stored in the table, not
    // a copy. For "1098" that is a section with the recipient rules and its five rows.
    return it == sections.cend() ? nullptr : &*it;
}

} // namespace FormFieldRules

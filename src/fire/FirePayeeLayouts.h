/*
 * Holds, as constant tables, where a form's own data stands in the 2012 payee record, and hands
 * the right table out by FormID. A caller gets the units from SetBIndSpecs and asks JoinedField
 * whether a text unit is put together from several form fields. The remaining functions run in
 * static_asserts and compare the tables with the form catalogue, the validation rules and the
 * amount codes, so a misfit stops the build before any record is written. A change to one field
 * therefore often touches several places together: its unit, the unit count, kFieldsNotFiled and
 * the rules in FormRules.
 */
#pragma once

#include "fire/FireAmountCodes.h"
#include "fire/FireRecordLayouts.h"
#include "forms/FormCatalogue.h"
#include "validation/FormRules.h"

// The form-specific part of the payee (B) record of each form: the sixteen payment amount slots
// (55-246) and the form's own fields (544-748). Field keys are the form record's field keys, but
// for the joined units (kJoinedFields).
namespace fire {

// The 2012 form: the total and the twelve monthly credits under the codes 1 to D, the issuer
// indicator, the code that says what the unique identifier is (A account number, C CUSIP, O other),
// the identifier (right-justified, blank-filled) and the bond type. The comments box is not filed.
// SetB1097BTCIndSpecs
inline constexpr cSpecUnit k1097BTCLayout[] = {
    Amount(55, "Total", "1"),
    Amount(67, "JanAmt", "2"),
    Amount(79, "FebAmt", "3"),
    Amount(91, "MarAmt", "4"),
    Amount(103, "AprilAmt", "5"),
    Amount(115, "MayAmt", "6"),
    Amount(127, "JuneAmt", "7"),
    Amount(139, "JulyAmt", "8"),
    Amount(151, "AugAmt", "9"),
    Amount(163, "SeptAmt", "A"),
    Amount(175, "OctAmt", "B"),
    Amount(187, "NovAmt", "C"),
    Amount(199, "DecAmt", "D"),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "IssuerIsInd"),
    Blank(548, 8),
    Detail(556, 1, FireType::String, "Code"),
    Blank(557, 3),
    Detail(560, 39, FireType::StringRight, "UniqueID"),
    Detail(599, 3, FireType::String, "BondType"),
    Blank(602, 61),
    Blank(663, 60),
    Blank(723, 26),
};
// An amount's code and its slot move together: slot n starts at 55 + 12 * (n - 1), with A as the
// tenth, so code 4 stands at 91 and D at 199. Behind the slots the units follow on: 544 + 3 = 547,
// 547 + 1 = 548, and so on to 723 + 26 = 749, one past the last position. The count is 16 slots +
// 10 units = 26 and has to be changed along with any unit added, split or merged.
static_assert(std::size(k1097BTCLayout) == 26 && coversRecord({kPayeeCommonLayout, k1097BTCLayout}));

// SetB1098IndSpecs. The mortgage insurance premiums of box 4 stand under amount code 4, which the
// publication gives the 1098 again for 2012; the text of box 4 is not filed.
inline constexpr cSpecUnit k1098Layout[] = {
    Amount(55, "MortRecvFromPB", "1"),
    Amount(67, "PointsPaidOnPPR", "2"),
    Amount(79, "RefundOfOInt", "3"),
    Amount(91, "MortInsPrem", "4"),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 119),
    Blank(663, 60),
    Blank(723, 26),
};
// The twelve slots without an amount are still listed, so that all sixteen have a unit. No field
// of the form stands in 544-748; three blanks fill it, 119 + 60 + 26 = 205 positions, which gives
// 16 + 3 = 19 units.
static_assert(std::size(k1098Layout) == 19 && coversRecord({kPayeeCommonLayout, k1098Layout}));

// SetB1098CIndSpecs. The vehicle's make, model and year stand together at 549-587 (see
// kJoinedFields).
inline constexpr cSpecUnit k1098CLayout[] = {
    NoAmount(55),
    NoAmount(67),
    NoAmount(79),
    Amount(91, "GrossProcFromSale", "4"),
    NoAmount(103),
    Amount(115, "ValueOfGoodsOrServ", "6"),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 2),
    Detail(546, 1, FireType::String, "TransIndicator", "Y=1/N=Blank"),
    Detail(547, 1, FireType::String, "TransAftImpInd", "Y=1/N=Blank"),
    Detail(548, 1, FireType::String, "TransBelFMVInd", "Y=1/N=Blank"),
    Detail(549, 39, FireType::String, "MakeModelYear"),
    Detail(588, 25, FireType::String, "VehicleOrOthID"),
    Detail(613, 39, FireType::String, "VehicleDescrip"),
    Detail(652, 8, FireType::Date, "DateOfContribution"),
    Detail(660, 1, FireType::String, "DoneeInd", "Y=1/N=2"),
    Detail(661, 1, FireType::String, "IntangReligBenInd", "Y=1/N=Blank"),
    Detail(662, 1, FireType::String, "Deduct500orLessInd", "Y=1/N=Blank"),
    Blank(663, 60),
    Detail(723, 8, FireType::Date, "DateOfSale"),
    Detail(731, 16, FireType::String, "GoodsAndServices"),
    Blank(747, 2),
};
// The date of sale takes 723-730 and the goods text 731-746, the space where other layouts keep
// the state and local tax withheld, so this form has no room for those two units. DoneeInd is the
// one indicator here that writes a 2 for N; the others leave a blank.
static_assert(std::size(k1098CLayout) == 31 && coversRecord({kPayeeCommonLayout, k1098CLayout}));

// SetB1098EIndSpecs
inline constexpr cSpecUnit k1098ELayout[] = {
    Amount(55, "StudentLoanIRBL", "1"),
    NoAmount(67),
    NoAmount(79),
    NoAmount(91),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "OrigFeesCapIntInd", "Y=1/N=Blank"),
    Blank(548, 115),
    Blank(663, 60),
    Blank(723, 26),
};
// One amount and one indicator are all the form brings. The long blank starts right behind the
// indicator at 548 and runs to 662 (548 + 115 = 663), so a field placed there has to shorten it by
// its own width.
static_assert(std::size(k1098ELayout) == 21 && coversRecord({kPayeeCommonLayout, k1098ELayout}));

// SetB1098TIndSpecs
inline constexpr cSpecUnit k1098TLayout[] = {
    Amount(55, "PayRecQTRE", "1"),
    Amount(67, "AmtBillQTRE", "2"),
    Amount(79, "AdjMadeForPYear", "3"),
    Amount(91, "ScholOrGrants", "4"),
    Amount(103, "AdjScholOrGFPYear", "5"),
    NoAmount(115),
    Amount(127, "RemRefQTREIC", "7"),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "HalfStudentInd", "Y=1/N=Blank"),
    Detail(548, 1, FireType::String, "GradStudentInd", "Y=1/N=Blank"),
    Detail(549, 1, FireType::String, "AcademicPerInd", "Y=1/N=Blank"),
    Detail(550, 1, FireType::String, "MethodOfRepPriorAmtInd", "Y=1/N=Blank"),
    Blank(551, 112),
    Blank(663, 60),
    Blank(723, 26),
};
// Code 6 has no amount, and its slot at 115 stays in the table. RemRefQTREIC must remain at 127
// under code 7; moved up to close the gap, it would be read as the amount of another code. The
// four indicators stand side by side at 547-550.
static_assert(std::size(k1098TLayout) == 24 && coversRecord({kPayeeCommonLayout, k1098TLayout}));

// SetB1099AIndSpecs
inline constexpr cSpecUnit k1099ALayout[] = {
    NoAmount(55),
    Amount(67, "BalanceOfPO", "2"),
    NoAmount(79),
    Amount(91, "FairMarketVOfP", "4"),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "PersonalLiabInd", "Y=1/N=Blank"),
    Detail(548, 8, FireType::Date, "DateOfLAcqOrKnowAbnd"),
    Detail(556, 39, FireType::String, "DescriptionOfProperty"),
    Blank(595, 68),
    Blank(663, 60),
    Blank(723, 26),
};
// The two amounts belong to codes 2 and 4, so they start at 67 and 91 and not at the first slot.
// The date ends at 555, the description fills 556-594, and the blank takes over at 595 (556 + 39).
static_assert(std::size(k1099ALayout) == 23 && coversRecord({kPayeeCommonLayout, k1099ALayout}));

// SetB1099BIndSpecs
inline constexpr cSpecUnit k1099BLayout[] = {
    NoAmount(55),
    Amount(67, "StocksBondsEtc", "2"),
    Amount(79, "Bartering", "3"),
    Amount(91, "FedIncomeTaxWith", "4"),
    NoAmount(103),
    Amount(115, "ProfitOrLossCur", "6"),
    Amount(127, "UnProfitOrLossPrior", "7"),
    Amount(139, "UnProfitOrLossCur", "8"),
    Amount(151, "AggregrateProfitOrLoss", "9"),
    Amount(163, "CostOrOtherBasis", "A"),
    Amount(175, "WashSaleLossDisallowed", "B"),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Detail(544, 1, FireType::String, "SecondTINNotice", "Y=2/N=Blank"),
    Detail(545, 1, FireType::String, "NonCoverSecInd", "Y=1/N=Blank"),
    Detail(546, 1, FireType::String, "TypeOfGainInd"),
    Detail(547, 1, FireType::String, "GrossProcInd"),
    Detail(548, 8, FireType::Date, "DateOfSaleOrExchange"),
    Detail(556, 13, FireType::String, "CUSIPNum"),
    Detail(569, 39, FireType::String, "Description"),
    Detail(608, 8, FireType::Date, "DateOfAquisition"),
    Blank(616, 10),
    Detail(626, 1, FireType::String, "RecipientInd", "Y=1/N=Blank"),
    Blank(627, 36),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Blank(747, 2),
};
// Keys are spelt as the form record has them, odd spellings included: AggregrateProfitOrLoss,
// DateOfAquisition, and SecondTINNotice where other layouts have SecondTINNot. Tidying a key here
// alone makes layoutKeysKnown fail. A second TIN notice is written as 2, not 1, while
// TypeOfGainInd and GrossProcInd have no translation at all.
static_assert(std::size(k1099BLayout) == 31 && coversRecord({kPayeeCommonLayout, k1099BLayout}));

// SetB1099CIndSpecs. Box 6, the identifiable event code, stands at 547; the 2012 record takes
// only "A" (bankruptcy) there and a blank for every other event.
inline constexpr cSpecUnit k1099CLayout[] = {
    NoAmount(55),
    Amount(67, "AmtDebtCanc", "2"),
    Amount(79, "InterestIfIncAmt2", "3"),
    NoAmount(91),
    NoAmount(103),
    NoAmount(115),
    Amount(127, "FairMarketValue", "7"),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "IdentEventCode", "B=Blank/C=Blank/D=Blank/E=Blank/F=Blank/G=Blank/H=Blank"),
    Detail(548, 8, FireType::Date, "DateCanceled"),
    Detail(556, 39, FireType::String, "DebtDescription"),
    Detail(595, 1, FireType::String, "PersonalLiabInd", "Y=1/N=Blank"),
    Blank(596, 67),
    Blank(663, 60),
    Blank(723, 26),
};
// The translation at 547 names B to H and not A: a stored C becomes a blank, and a stored A stays
// A. A new event code would need its own entry there if the record is not to carry it.
// PersonalLiabInd stands at 595 on this form but at 547 on the 1099-A.
static_assert(std::size(k1099CLayout) == 24 && coversRecord({kPayeeCommonLayout, k1099CLayout}));

// SetB1099CAPIndSpecs
inline constexpr cSpecUnit k1099CAPLayout[] = {
    NoAmount(55),
    Amount(67, "AggregateAmtReceived", "2"),
    NoAmount(79),
    NoAmount(91),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 4),
    Detail(548, 8, FireType::Date, "DateOfSaleOrExch"),
    Blank(556, 52),
    Detail(608, 8, FireType::Numeric, "NumSharesExch"),
    Detail(616, 10, FireType::String, "ClassesOfStockExch"),
    Blank(626, 37),
    Blank(663, 60),
    Blank(723, 26),
};
// The same positions mean different things from form to form: 608-615 is a number of shares here
// and a date on the 1099-B, although both are eight wide. Units can therefore not be shared
// between forms by position. Nothing stands at 547 on this form, so the first blank is four wide.
static_assert(std::size(k1099CAPLayout) == 24 && coversRecord({kPayeeCommonLayout, k1099CAPLayout}));

// SetB1099DIVIndSpecs
inline constexpr cSpecUnit k1099DIVLayout[] = {
    Amount(55, "TotalOrdDiv", "1"),
    Amount(67, "QualifiedDiv", "2"),
    Amount(79, "TotalCapGainDist", "3"),
    NoAmount(91),
    NoAmount(103),
    Amount(115, "UnreSec1250Gain", "6"),
    Amount(127, "Section1202Gain", "7"),
    Amount(139, "Coll28RateGain", "8"),
    Amount(151, "NonDivDist", "9"),
    Amount(163, "FedIncomeTaxWith", "A"),
    Amount(175, "InvestmentExpense", "B"),
    Amount(187, "ForeignTaxPaid", "C"),
    Amount(199, "CashLiqDist", "D"),
    Amount(211, "NonCashLiqDist", "E"),
    NoAmount(223),
    NoAmount(235),
    Detail(544, 1, FireType::String, "SecondTINNot", "Y=2/N=Blank"),
    Blank(545, 2),
    Detail(547, 40, FireType::String, "ForeignCOrUSPoss"),
    Blank(587, 76),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Counter(747, 2, FireType::CurCFSCode),
};
// The federal tax withheld is under code A at 163 here, under 4 on the 1099-INT and 1099-MISC, and
// under 2 on the W-2G, always with the same key. Copying a row from another form would file it
// under the wrong code. The last unit, at 747, names no form field, which is why CombFedStateCode
// has a row in kFieldsNotFiled.
static_assert(std::size(k1099DIVLayout) == 24 && coversRecord({kPayeeCommonLayout, k1099DIVLayout}));

// SetB1099GIndSpecs
inline constexpr cSpecUnit k1099GLayout[] = {
    Amount(55, "UnempComp", "1"),
    Amount(67, "StateOrLocalITRCO", "2"),
    NoAmount(79),
    Amount(91, "FedIncomeTaxWith", "4"),
    Amount(103, "AltTradeAdjAss", "5"),
    Amount(115, "TaxableGrants", "6"),
    Amount(127, "AgriculturePayments", "7"),
    NoAmount(139),
    Amount(151, "MarketGain", "9"),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "TradeOrBizInd", "Y=1/N=Blank"),
    Detail(548, 4, FireType::DateYear, "TaxYearRefund"),
    Blank(552, 111),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Counter(747, 2, FireType::CurCFSCode),
};
// TaxYearRefund is a year only, four positions at 548-551, so the blank starts at 552 and 552 +
// 111 = 663. Codes 3 and 8 have no amount, and their slots at 79 and 139 stay in place between the
// filled ones.
static_assert(std::size(k1099GLayout) == 24 && coversRecord({kPayeeCommonLayout, k1099GLayout}));

// SetB1099HIndSpecs
inline constexpr cSpecUnit k1099HLayout[] = {
    Amount(55, "GrossAmtHIAP", "1"),
    Amount(67, "AmtAdvPayJan", "2"),
    Amount(79, "AmtAdvPayFeb", "3"),
    Amount(91, "AmtAdvPayMar", "4"),
    Amount(103, "AmtAdvPayApr", "5"),
    Amount(115, "AmtAdvPayMay", "6"),
    Amount(127, "AmtAdvPayJune", "7"),
    Amount(139, "AmtAdvPayJuly", "8"),
    Amount(151, "AmtAdvPayAug", "9"),
    Amount(163, "AmtAdvPaySep", "A"),
    Amount(175, "AmtAdvPayOct", "B"),
    Amount(187, "AmtAdvPayNov", "C"),
    Amount(199, "AmtAdvPayDec", "D"),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 2, FireType::String, "NoMonthsElig"),
    Blank(549, 114),
    Blank(663, 60),
    Blank(723, 26),
};
// Here the total has code 1 and January code 2, so December comes out at D (199) and the last
// three slots are empty. NoMonthsElig is two wide, enough for 12, and pushes the blank to 549.
static_assert(std::size(k1099HLayout) == 21 && coversRecord({kPayeeCommonLayout, k1099HLayout}));

// SetB1099INTIndSpecs
inline constexpr cSpecUnit k1099INTLayout[] = {
    Amount(55, "IntIncNotAmtCode3", "1"),
    Amount(67, "EarlyWithPenalty", "2"),
    Amount(79, "IntOnUSSavBTO", "3"),
    Amount(91, "FedIncomeTaxWith", "4"),
    Amount(103, "InvExp", "5"),
    Amount(115, "ForeignTaxPaid", "6"),
    NoAmount(127),
    Amount(139, "TaxExemptInterest", "8"),
    Amount(151, "SpecPriActBondInt", "9"),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Detail(544, 1, FireType::String, "SecondTINNot", "Y=2/N=Blank"),
    Blank(545, 2),
    Detail(547, 40, FireType::String, "ForeignCOrUSPoss"),
    Detail(587, 13, FireType::NumericPadBlank, "CUSIPNumber"),
    Blank(600, 63),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Counter(747, 2, FireType::CurCFSCode),
};
// CUSIPNumber is of type NumericPadBlank, and boxReadingMisfit demands a row in
// FormRules::kBoxReadings with the same width for it. Changing its 13 positions means changing
// that row as well. The CUSIPNum of the 1099-B is a plain String and falls outside that demand.
static_assert(std::size(k1099INTLayout) == 25 && coversRecord({kPayeeCommonLayout, k1099INTLayout}));

// SetB1099KIndSpecs
inline constexpr cSpecUnit k1099KLayout[] = {
    Amount(55, "GrossAmtOfMerchTPNetPay", "1"),
    NoAmount(67),
    NoAmount(79),
    NoAmount(91),
    Amount(103, "JanAmt", "5"),
    Amount(115, "FebAmt", "6"),
    Amount(127, "MarAmt", "7"),
    Amount(139, "AprAmt", "8"),
    Amount(151, "MayAmt", "9"),
    Amount(163, "JuneAmt", "A"),
    Amount(175, "JulAmt", "B"),
    Amount(187, "AugAmt", "C"),
    Amount(199, "SeptAmt", "D"),
    Amount(211, "OctAmt", "E"),
    Amount(223, "NovAmt", "F"),
    Amount(235, "DecAmt", "G"),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "TypeOfFilerInd"),
    Blank(548, 17),
    Detail(565, 40, FireType::String, "PSENameAndTelNumber"),
    Detail(605, 4, FireType::Numeric, "MerchCatCode"),
    Blank(609, 140),
};
// The months start at code 5 and not at 2 as on the 1097-BTC: 5 to 9 are January to May and A to G
// June to December, which uses the last slot, 235-246. Codes 2 to 4 stay empty. The tail is one
// blank, 609 + 140 = 749, with no units for state or local tax.
static_assert(std::size(k1099KLayout) == 22 && coversRecord({kPayeeCommonLayout, k1099KLayout}));

// SetB1099LTCIndSpecs
inline constexpr cSpecUnit k1099LTCLayout[] = {
    Amount(55, "GrossLongTCarBen", "1"),
    Amount(67, "AccelDeathBenPaid", "2"),
    NoAmount(79),
    NoAmount(91),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "TypeOfPayInd"),
    Detail(548, 9, FireType::String, "SSNOfInsured"),
    Detail(557, 40, FireType::String, "NameOfInsured"),
    Detail(597, 40, FireType::String, "AddressOfInsured"),
    Detail(637, 40, FireType::String, "CityOfInsured"),
    Detail(677, 2, FireType::String, "StateOfInsured"),
    Detail(679, 9, FireType::String, "ZipCodeOfInsured"),
    Detail(688, 1, FireType::String, "StatusOfIllInd"),
    Detail(689, 8, FireType::Date, "DateCertified"),
    Detail(697, 1, FireType::String, "QualContractInd", "Y=1/N=Blank"),
    Blank(698, 25),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Blank(747, 2),
};
// The data on the insured runs past 663, where most layouts start a 60-position blank. It ends at
// 697, so a blank of 25 at 698 leads up to the state tax at 723. Lengthening any of these fields
// shifts the start of all that follow it up to there.
static_assert(std::size(k1099LTCLayout) == 31 && coversRecord({kPayeeCommonLayout, k1099LTCLayout}));

// SetB1099MISCIndSpecs
inline constexpr cSpecUnit k1099MISCLayout[] = {
    Amount(55, "Rents", "1"),
    Amount(67, "Royalties", "2"),
    Amount(79, "OtherIncome", "3"),
    Amount(91, "FedIncomeTaxWith", "4"),
    Amount(103, "FishingBoatProc", "5"),
    Amount(115, "MedicalAndHealthCP", "6"),
    Amount(127, "NonemployeeComp", "7"),
    Amount(139, "SubPayInLieuDOI", "8"),
    NoAmount(151),
    Amount(163, "CropsInsProc", "A"),
    Amount(175, "ExcessGoldParaPay", "B"),
    Amount(187, "GrossProcPaidAtt", "C"),
    Amount(199, "Section409ADef", "D"),
    Amount(211, "Section409AInc", "E"),
    NoAmount(223),
    NoAmount(235),
    Detail(544, 1, FireType::String, "SecondTINNot", "Y=2/N=Blank"),
    Blank(545, 2),
    Detail(547, 1, FireType::String, "DirectSalesInd", "Y=1/N=Blank"),
    Blank(548, 115),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Counter(747, 2, FireType::CurCFSCode),
};
// Code 9 has no amount, so the crop insurance proceeds stand under A at 163 and the slot at 151
// stays empty. With 223 and 235 also empty, thirteen of the sixteen slots carry an amount.
static_assert(std::size(k1099MISCLayout) == 24 && coversRecord({kPayeeCommonLayout, k1099MISCLayout}));

// SetB1099OIDIndSpecs
inline constexpr cSpecUnit k1099OIDLayout[] = {
    Amount(55, "OriginalIssueDiscCur", "1"),
    Amount(67, "OtherPerInt", "2"),
    Amount(79, "EarlyWithPen", "3"),
    Amount(91, "FedIncomeTaxWith", "4"),
    NoAmount(103),
    Amount(115, "OrigIssueDiscOnUST", "6"),
    Amount(127, "InvestmentExpense", "7"),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Detail(544, 1, FireType::String, "SecondTINNot", "Y=2/N=Blank"),
    Blank(545, 2),
    Detail(547, 39, FireType::String, "Description"),
    Blank(586, 77),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Counter(747, 2, FireType::CurCFSCode),
};
// Alike boxes have other codes than on the 1099-INT: the early withdrawal penalty is under 3 here
// and under 2 there, the investment expense under 7 here and under 5 there. The description is 39
// wide and starts at 547, so the blank begins at 586.
static_assert(std::size(k1099OIDLayout) == 24 && coversRecord({kPayeeCommonLayout, k1099OIDLayout}));

// SetB1099PATRIndSpecs
inline constexpr cSpecUnit k1099PATRLayout[] = {
    Amount(55, "PatronageDiv", "1"),
    Amount(67, "NonPatronageDiv", "2"),
    Amount(79, "PerUnitRetAlloc", "3"),
    Amount(91, "FedIncomeTaxWith", "4"),
    Amount(103, "RedNonNotRetAlloc", "5"),
    Amount(115, "DecQualProActInc", "6"),
    Amount(127, "InvestmentCredit", "7"),
    Amount(139, "WorkOppCredit", "8"),
    Amount(151, "PatAltMinTaxAdj", "9"),
    Amount(163, "PassThroughCredDed", "A"),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Detail(544, 1, FireType::String, "SecondTINNot", "Y=2/N=Blank"),
    Blank(545, 118),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Counter(747, 2, FireType::CurCFSCode),
};
// The ten amounts fill codes 1 to A without a gap. Apart from the second TIN notice the form has
// nothing before the state tax, so one blank covers 545-662 (545 + 118 = 663), and the form comes
// to 16 + 6 = 22 units.
static_assert(std::size(k1099PATRLayout) == 22 && coversRecord({kPayeeCommonLayout, k1099PATRLayout}));

// SetB1099QIndSpecs
inline constexpr cSpecUnit k1099QLayout[] = {
    Amount(55, "GrossDistribution", "1"),
    Amount(67, "Earnings", "2"),
    Amount(79, "Basis", "3"),
    NoAmount(91),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "TtoTTransInd", "Y=1/N=Blank"),
    Detail(548, 1, FireType::String, "TypeOfTuitionPayment"),
    Detail(549, 1, FireType::String, "DesigBenefic", "Y=1/N=Blank"),
    Blank(550, 113),
    Blank(663, 60),
    Blank(723, 26),
};
// TypeOfTuitionPayment stands between two Y/N indicators but has no translation, as it is a code
// and not a yes or no. Giving it the translation of its neighbours would change what it means.
static_assert(std::size(k1099QLayout) == 23 && coversRecord({kPayeeCommonLayout, k1099QLayout}));

// The percentage of total distribution is written in whole percent, blank for a full share.
// SetB1099RIndSpecs
inline constexpr cSpecUnit k1099RLayout[] = {
    Amount(55, "GrossDistribution", "1"),
    Amount(67, "TaxableAmount", "2"),
    Amount(79, "CapitalGain", "3"),
    Amount(91, "FedIncomeTaxWith", "4"),
    Amount(103, "EmpContInsPrem", "5"),
    Amount(115, "NetUnrelAppEmpSec", "6"),
    NoAmount(127),
    Amount(139, "Other", "8"),
    Amount(151, "TotalEmpCont", "9"),
    Amount(163, "TradIRASEPSIMPLE", "A"),
    Amount(175, "AmountAllocToIRRW5Year", "B"),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 1),
    Detail(545, 2, FireType::String, "DistribCode"),
    Detail(547, 1, FireType::String, "TaxAmtNotDetInd", "Y=1/N=Blank"),
    Detail(548, 1, FireType::String, "IRSSEPSIMPInd", "Y=1/N=Blank"),
    Detail(549, 1, FireType::String, "TotalDistribInd", "Y=1/N=Blank"),
    Detail(550, 2, FireType::Percent, "PercentTotalDistrib"),
    Detail(552, 4, FireType::DateYear, "DateDesigRothContrib"),
    Blank(556, 107),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Counter(747, 2, FireType::CurCFSCode),
};
// The percentage has two positions, so 99 is the largest it can show, and a full share of 100
// could not be written there. DistribCode has two positions as well, 545-546, against one on the
// 1099-SA, which moves the indicators behind it no further because they start at 547 on both.
static_assert(std::size(k1099RLayout) == 28 && coversRecord({kPayeeCommonLayout, k1099RLayout}));

// SetB1099SIndSpecs
inline constexpr cSpecUnit k1099SLayout[] = {
    NoAmount(55),
    Amount(67, "GrossProceeds", "2"),
    NoAmount(79),
    NoAmount(91),
    Amount(103, "BuyerPartRelTaxes", "5"),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "PropServInd", "Y=1/N=Blank"),
    Detail(548, 8, FireType::Date, "DateOfClosing"),
    Detail(556, 39, FireType::String, "AddressOrLegalDescrip"),
    Blank(595, 68),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Blank(747, 2),
};
// State and local tax are written, but 747-748 is a plain blank: the form has no combined
// federal/state code. The 1099-B, 1099-LTC, 1099-SA and W-2G end the same way, while the 1099-MISC
// and others end in a Counter.
static_assert(std::size(k1099SLayout) == 25 && coversRecord({kPayeeCommonLayout, k1099SLayout}));

// SetB1099SAIndSpecs
inline constexpr cSpecUnit k1099SALayout[] = {
    Amount(55, "GrossDistribution", "1"),
    Amount(67, "EarningsOnExcCont", "2"),
    NoAmount(79),
    Amount(91, "FairMktVOADOD", "4"),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 1),
    Detail(545, 1, FireType::String, "DistribCode"),
    Blank(546, 1),
    Detail(547, 1, FireType::String, "MediAdvMSAInd", "Y=1/N=Blank"),
    Detail(548, 1, FireType::String, "HSAInd", "Y=1/N=Blank"),
    Detail(549, 1, FireType::String, "ArcherMSAInd", "Y=1/N=Blank"),
    Blank(550, 113),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Blank(747, 2),
};
// The distribution code is a single position at 545 with a blank on each side, 544 and 546. The
// three account indicators at 547-549 are separate units with a translation each, so nothing in
// the layout keeps two of them from being set together.
static_assert(std::size(k1099SALayout) == 27 && coversRecord({kPayeeCommonLayout, k1099SALayout}));

// SetB5498IndSpecs
inline constexpr cSpecUnit k5498Layout[] = {
    Amount(55, "IRAContrib", "1"),
    Amount(67, "RolloverContrib", "2"),
    Amount(79, "RothConvAmt", "3"),
    Amount(91, "RecharContrib", "4"),
    Amount(103, "FairMarkVOA", "5"),
    Amount(115, "LifeInsCostAmt1", "6"),
    NoAmount(127),
    Amount(139, "SEPContrib", "8"),
    Amount(151, "SIMPLEContrib", "9"),
    Amount(163, "RothIRAContrib", "A"),
    Amount(175, "RMDAmount", "B"),
    Amount(187, "PostPonContrib", "C"),
    Amount(199, "Repay", "D"),
    Amount(211, "OtherContrib", "E"),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "IRAInd", "Y=1/N=Blank"),
    Detail(548, 1, FireType::String, "SEPInd", "Y=1/N=Blank"),
    Detail(549, 1, FireType::String, "SIMPLEInd", "Y=1/N=Blank"),
    Detail(550, 1, FireType::String, "RothIRAInd", "Y=1/N=Blank"),
    Detail(551, 1, FireType::String, "RMDInd", "Y=1/N=Blank"),
    Detail(552, 4, FireType::DateYear, "PostPonYear"),
    Detail(556, 2, FireType::String, "PostPonCode"),
    Detail(558, 2, FireType::String, "RepayCode"),
    Detail(560, 2, FireType::String, "OtherContribCode"),
    Detail(562, 8, FireType::Date, "RMDDate"),
    Blank(570, 93),
    Blank(663, 60),
    Blank(723, 24),
    Counter(747, 2, FireType::CurCFSCode),
};
// This form has the combined federal/state code at 747-748 without any state or local tax before
// it, so 723-746 is one blank of 24. The five account indicators are followed by three
// two-position codes at 556, 558 and 560, each belonging to an amount above, and by the RMD date
// at 562.
static_assert(std::size(k5498Layout) == 31 && coversRecord({kPayeeCommonLayout, k5498Layout}));

// SetB5498ESAIndSpecs
inline constexpr cSpecUnit k5498ESALayout[] = {
    Amount(55, "CoverESAContrib", "1"),
    Amount(67, "RolloverContrib", "2"),
    NoAmount(79),
    NoAmount(91),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 119),
    Blank(663, 60),
    Blank(723, 24),
    Blank(747, 2),
};
// Nothing but two amounts is filed from this form. The end of the record is split into 723-746 and
// 747-748, both blank, which is why the count is 16 + 4 = 20 and not the 19 of the 1098, whose
// tail is a single blank.
static_assert(std::size(k5498ESALayout) == 20 && coversRecord({kPayeeCommonLayout, k5498ESALayout}));

// SetB5498SAIndSpecs
inline constexpr cSpecUnit k5498SALayout[] = {
    Amount(55, "EmpSelfMSACCurFuCur", "1"),
    Amount(67, "TotalCur", "2"),
    Amount(79, "TotalHSAMSAContribForCur", "3"),
    Amount(91, "RolloverContrib", "4"),
    Amount(103, "FairMktVHSAMSA", "5"),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "MedicAdvMSAInd", "Y=1/N=Blank"),
    Detail(548, 1, FireType::String, "HSAInd", "Y=1/N=Blank"),
    Detail(549, 1, FireType::String, "ArcherMSAInd", "Y=1/N=Blank"),
    Blank(550, 113),
    Blank(663, 60),
    Blank(723, 26),
    Blank(747, 2),
};
// The indicators stand at 547-549 as on the 1099-SA, but the first key is MedicAdvMSAInd here and
// MediAdvMSAInd there. The five amounts fill codes 1 to 5 without a gap.
static_assert(std::size(k5498SALayout) == 24 && coversRecord({kPayeeCommonLayout, k5498SALayout}));

// SetBW2GIndSpecs
inline constexpr cSpecUnit kW2GLayout[] = {
    Amount(55, "GrossWinnings", "1"),
    Amount(67, "FedIncomeTaxWith", "2"),
    NoAmount(79),
    NoAmount(91),
    NoAmount(103),
    NoAmount(115),
    Amount(127, "WinningsFIW", "7"),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 1, FireType::String, "TypeOfWagerCode"),
    Detail(548, 8, FireType::Date, "DateWon"),
    Detail(556, 15, FireType::String, "TransactionNum"),
    Detail(571, 5, FireType::String, "Race"),
    Detail(576, 5, FireType::String, "Cashier"),
    Detail(581, 5, FireType::String, "Window"),
    Detail(586, 15, FireType::String, "FirstID"),
    Detail(601, 15, FireType::String, "SecondID"),
    Blank(616, 47),
    Blank(663, 60),
    TaxWithheld(723, "StateIncTaxWith", "SITW"),
    TaxWithheld(735, "LocalIncTaxWith", "LITW"),
    Blank(747, 2),
};
// The six text fields from the transaction number to the second ID follow each other without a
// blank: 15 + 5 + 5 + 5 + 15 + 15 = 60 positions, 556 to 615. The amounts take codes 1, 2 and 7
// only.
static_assert(std::size(kW2GLayout) == 30 && coversRecord({kPayeeCommonLayout, kW2GLayout}));

// Set3921IndSpecs
inline constexpr cSpecUnit k3921Layout[] = {
    NoAmount(55),
    NoAmount(67),
    Amount(79, "ExPricePerShare", "3"),
    Amount(91, "FMVOfShareOnExDate", "4"),
    NoAmount(103),
    NoAmount(115),
    NoAmount(127),
    NoAmount(139),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 8, FireType::Date, "DateGrantOption"),
    Detail(555, 8, FireType::Date, "DateOptionExercised"),
    Detail(563, 8, FireType::Numeric, "NumSharesTran"),
    Blank(571, 4),
    Detail(575, 40, FireType::String, "IfOtherThanTransInfo"),
    Blank(615, 134),
    Blank(747, 2),
};
// The first amount has code 3, so the slots at 55 and 67 stay empty. The exercise price per share
// is under 3 here and under 5 on the 3922, with the same key on both forms. The number of shares
// is a Numeric of eight positions and not an amount.
static_assert(std::size(k3921Layout) == 24 && coversRecord({kPayeeCommonLayout, k3921Layout}));

// Set3922IndSpecs
inline constexpr cSpecUnit k3922Layout[] = {
    NoAmount(55),
    NoAmount(67),
    Amount(79, "FMVPShareOnGrantDate", "3"),
    Amount(91, "FMVOfShareOnExDate", "4"),
    Amount(103, "ExPricePerShare", "5"),
    NoAmount(115),
    NoAmount(127),
    Amount(139, "ExPricePerShareDet", "8"),
    NoAmount(151),
    NoAmount(163),
    NoAmount(175),
    NoAmount(187),
    NoAmount(199),
    NoAmount(211),
    NoAmount(223),
    NoAmount(235),
    Blank(544, 3),
    Detail(547, 8, FireType::Date, "DateOptGrantToTrans"),
    Detail(555, 8, FireType::Date, "DateOptionExByTrans"),
    Detail(563, 8, FireType::Numeric, "NumSharesTrans"),
    Detail(571, 8, FireType::Date, "DateLegalTitleTransByTrans"),
    Blank(579, 170),
    Blank(747, 2),
};
// Code 3 is the market value on the grant date here, not the exercise price. A third date takes
// 571-578, where the 3921 has a short blank and the start of a text, so the units behind the
// number of shares differ between the two forms.
static_assert(std::size(k3922Layout) == 23 && coversRecord({kPayeeCommonLayout, k3922Layout}));

// One row makes a layout known: SetBIndSpecs and the checks below go through kPayeeLayouts, so a
// layout array without a row is neither handed out nor compared with the catalogue.
struct FirePayeeLayout
{
    // Spelt as the catalogue has it, "1098C" and not "1098-C". The checks look it up with
    // FormCatalogue::find and use the result at once; an unknown FormID gives a null pointer
    // there, which is no constant expression and so stops the build.
    std::string_view formId;
    std::string_view builder; // the layout's name in the engine's vocabulary
    // The form's own units only. The units common to all payee records are in kPayeeCommonLayout,
    // and the coverage checks above take the two together.
    FireRecordSpec units;
};

// In the order of the form catalogue; 1042-S has no payee layout.
inline constexpr FirePayeeLayout kPayeeLayouts[] = {
    {"1097BTC", "SetB1097BTCIndSpecs", k1097BTCLayout},
    {"1098", "SetB1098IndSpecs", k1098Layout},
    {"1098C", "SetB1098CIndSpecs", k1098CLayout},
    {"1098E", "SetB1098EIndSpecs", k1098ELayout},
    {"1098T", "SetB1098TIndSpecs", k1098TLayout},
    {"1099A", "SetB1099AIndSpecs", k1099ALayout},
    {"1099B", "SetB1099BIndSpecs", k1099BLayout},
    {"1099C", "SetB1099CIndSpecs", k1099CLayout},
    {"1099CAP", "SetB1099CAPIndSpecs", k1099CAPLayout},
    {"1099DIV", "SetB1099DIVIndSpecs", k1099DIVLayout},
    {"1099G", "SetB1099GIndSpecs", k1099GLayout},
    {"1099H", "SetB1099HIndSpecs", k1099HLayout},
    {"1099INT", "SetB1099INTIndSpecs", k1099INTLayout},
    {"1099K", "SetB1099KIndSpecs", k1099KLayout},
    {"1099LTC", "SetB1099LTCIndSpecs", k1099LTCLayout},
    {"1099MISC", "SetB1099MISCIndSpecs", k1099MISCLayout},
    {"1099OID", "SetB1099OIDIndSpecs", k1099OIDLayout},
    {"1099PATR", "SetB1099PATRIndSpecs", k1099PATRLayout},
    {"1099Q", "SetB1099QIndSpecs", k1099QLayout},
    {"1099R", "SetB1099RIndSpecs", k1099RLayout},
    {"1099S", "SetB1099SIndSpecs", k1099SLayout},
    {"1099SA", "SetB1099SAIndSpecs", k1099SALayout},
    {"5498", "SetB5498IndSpecs", k5498Layout},
    {"5498ESA", "SetB5498ESAIndSpecs", k5498ESALayout},
    {"5498SA", "SetB5498SAIndSpecs", k5498SALayout},
    {"W2G", "SetBW2GIndSpecs", kW2GLayout},
    {"3921", "Set3921IndSpecs", k3921Layout},
    {"3922", "Set3922IndSpecs", k3922Layout},
};

// The form fields no payee record carries, with the reason; every other field of a form with a
// layout has its position (checked below, and through the writer by the tests).
struct FireFieldNotFiled
{
    // A row holds for one form alone. The same key can be filed on one form and listed here for
    // another, so form and key are always compared together.
    std::string_view formId;
    // Has to be the form record's spelling. With any other the real field counts as not listed,
    // and the check for fields that are neither written nor explained refuses it.
    std::string_view key;
    // For the reader: the checks here compare form and key and do not look at the wording.
    std::string_view reason;
};

namespace notfiled {
// Goes with fields such as State and StateIDNo. The withheld amounts themselves are written, by
// the units at 723 and 735.
inline constexpr std::string_view kStateDetail
    = "state detail for the state's copy: the payee record carries only the state and local tax withheld";
// Eight forms have a row with this reason, the same eight whose layouts end in a Counter of type
// CurCFSCode. A form that gains or loses that unit needs its row looked at too.
inline constexpr std::string_view kCombinedCode
    = "the combined federal/state code at 747-748 is taken from the payee's state";
// A field with this reason is left out on purpose and its positions, where they are known at all,
// stay blank. Once its place is settled it gets a unit and loses its row.
inline constexpr std::string_view kUnconfirmed = "its place in the 2012 payee record is not confirmed";
} // namespace notfiled

// Giving one of these fields a unit means deleting its row in the same change, because
// fieldPlacedAndExplained(true) refuses a field that is in both. The two 1099-K rows rest on the
// layout keeping 548-564 as one blank of 17 positions; a unit placed in that range makes their
// wording untrue.
inline constexpr FireFieldNotFiled kFieldsNotFiled[] = {
    {"1097BTC", "Comments", notfiled::kUnconfirmed},
    {"1098", "Box4Info", "free text for the copies: the 2012 1098 record carries no text"},
    {"1099B", "NumberOfSharesExch", "a box of the forms before 2011, not of the 2012 form"},
    {"1099B", "ClassesOfStockExch", "a box of the forms before 2011, not of the 2012 form"},
    {"1099B", "CorpName", notfiled::kUnconfirmed},
    {"1099B", "StockOrOtherSymbol", notfiled::kUnconfirmed},
    {"1099B", "QuantitySold", notfiled::kUnconfirmed},
    {"1099B", "LossNotAllowBox2aInd", notfiled::kUnconfirmed},
    {"1099B", "BasisRepIrsInd", notfiled::kUnconfirmed},
    {"1099B", "State", notfiled::kStateDetail},
    {"1099B", "StateIDNo", notfiled::kStateDetail},
    {"1099CAP", "ShareholderInd", notfiled::kUnconfirmed},
    {"1099DIV", "CombFedStateCode", notfiled::kCombinedCode},
    {"1099DIV", "ExemptIntDiv", notfiled::kUnconfirmed},
    {"1099DIV", "SpecPrivBIntDiv", notfiled::kUnconfirmed},
    {"1099DIV", "State", notfiled::kStateDetail},
    {"1099DIV", "StateIDNo", notfiled::kStateDetail},
    {"1099G", "CombFedStateCode", notfiled::kCombinedCode},
    {"1099G", "StateIDNo", notfiled::kStateDetail},
    {"1099G", "StateCode", notfiled::kStateDetail},
    {"1099INT", "CombFedStateCode", notfiled::kCombinedCode},
    {"1099INT", "SpecialDataEnt", notfiled::kUnconfirmed},
    {"1099INT", "StateIDNo", notfiled::kStateDetail},
    {"1099INT", "State", notfiled::kStateDetail},
    {"1099K", "TransRepInd", "its place in the 2012 payee record is not confirmed: 548-564 stay blank"},
    {"1099K", "NumPurchTrans", "its place in the 2012 payee record is not confirmed: 548-564 stay blank"},
    {"1099MISC", "CombFedStateCode", notfiled::kCombinedCode},
    {"1099MISC", "StatePayerStateNoA", notfiled::kStateDetail},
    {"1099MISC", "StatePayerStateNoB", notfiled::kStateDetail},
    {"1099MISC", "StateIncome", notfiled::kStateDetail},
    {"1099MISC", "LocalIncome", notfiled::kStateDetail},
    {"1099OID", "CombFedStateCode", notfiled::kCombinedCode},
    {"1099OID", "StateIDNo", notfiled::kStateDetail},
    {"1099OID", "State", notfiled::kStateDetail},
    {"1099PATR", "CombFedStateCode", notfiled::kCombinedCode},
    {"1099R", "CombFedStateCode", notfiled::kCombinedCode},
    {"1099R", "OtherPerc", notfiled::kUnconfirmed},
    {"1099R", "StatePayerStateNo", notfiled::kStateDetail},
    {"1099R", "StateDistrib", notfiled::kStateDetail},
    {"1099R", "NameOfLocality", notfiled::kStateDetail},
    {"1099R", "LocalDistrib", notfiled::kStateDetail},
    {"5498", "CombFedStateCode", notfiled::kCombinedCode},
    {"W2G", "StatePayerStateNo", notfiled::kStateDetail},
};

// A text unit the file fills from several fields of the form record: the text fields joined by
// one blank, then the year field's four digits (a year stored as "01/01/2005" is 2005). When the
// whole is longer than the unit, the texts are cut so that the year stays.
struct FireJoinedField
{
    // Together with the key it picks the unit, so a key of the same name on another form stays an
    // ordinary field.
    std::string_view formId;
    // Must not be a field of the form record itself. It would be unclear whether the unit takes
    // that field or the joined ones, and layoutKeysKnown refuses it.
    std::string_view key; // the unit's key
    // In the order they are written. There are exactly two and layoutKeysKnown looks both up in
    // the form, so an empty entry for a single text would have to be allowed for there first.
    std::array<std::string_view, 2> texts;
    // The field that is kept whole. In the 39 positions of MakeModelYear its four digits leave at
    // most 35 for everything before them.
    std::string_view year;
};

// The 1098-C vehicle as the 2012 layout has it at 549-587: make, model and year.
inline constexpr FireJoinedField kJoinedFields[] = {
    {"1098C", "MakeModelYear", {"Make", "Model"}, "VYear"},
};

// Null is the usual answer and means that the unit takes one form field under its own key.
// ("1098C", "MakeModelYear") finds the row; ("1098C", "Make") does not, because the parts are no
// units.
constexpr const FireJoinedField* JoinedField(std::string_view formId, std::string_view key)
{
    for (const FireJoinedField& joined : kJoinedFields)
        if (joined.formId == formId && joined.key == key)
            return &joined;
    return nullptr;
}

// The form's own units, chosen by the FormID exactly as the catalogue spells it; empty for a form
// without a payee layout.
constexpr FireRecordSpec SetBIndSpecs(std::string_view formId)
{
    // A linear search in which the first row with the FormID wins, so a second row for the same
    // form would never be reached.
    for (const FirePayeeLayout& layout : kPayeeLayouts)
        if (layout.formId == formId)
            return layout.units;
    // An empty spec is the sign for "no payee layout" that amountOutsidePaymentsMisfit tests for.
    // The 1042-S ends here.
    return {};
}

// Every form field a layout names is a field of that form's record or a joined unit of fields the
// record has; a keyed amount is an amount field.
constexpr bool layoutKeysKnown()
{
    // The joined rows come first, on their own, since their parts do not appear as keys in any
    // unit and the loop over the layouts would not see them.
    for (const FireJoinedField& joined : kJoinedFields) {
        const FormEntry* form = FormCatalogue::find(joined.formId);
        // An unknown form is caught before it is used; otherwise the year, and below both texts,
        // must be fields of that form.
        if (!form || !form->field(joined.year))
            return false;
        for (std::string_view text : joined.texts)
            if (!form->field(text))
                return false;
    }
    for (const FirePayeeLayout& layout : kPayeeLayouts) {
        for (const cSpecUnit& u : layout.units) {
            // Blanks, counters and units filled from elsewhere name no field of the form, so there
            // is nothing to look up.
            if (u.source != FireSource::FormDetail)
                continue;
            if (JoinedField(layout.formId, u.key)) {
                // A joined unit has to be text, as it is made of words and digits, and its key
                // must be unknown to the form. That is the reverse of what is asked of an ordinary
                // unit, hence the separate branch and the continue.
                if (u.type != FireType::String || FormCatalogue::find(layout.formId)->field(u.key))
                    return false;
                continue;
            }
            // The test goes one way: money may only come from an amount field. Whether every
            // amount field gets a payment slot is for amountOutsidePaymentsMisfit to decide.
            const FormField* field = FormCatalogue::find(layout.formId)->field(u.key);
            if (!field || (u.type == FireType::Money && !field->amount))
                return false;
        }
    }
    return true;
}
// Gives a plain yes or no and does not name the key at fault; the checks that follow pass the
// refused field as a template argument so that the compiler can show it.
static_assert(layoutKeysKnown());

// Whether a unit of the form's layout (or a joined unit) writes the field.
constexpr bool fieldWritten(const FirePayeeLayout& layout, std::string_view key)
{
    // Finds the field under its own key, whatever the unit's type, so state and local tax withheld
    // count as written just like a payment amount.
    for (const cSpecUnit& u : layout.units)
        if (u.source == FireSource::FormDetail && u.key == key)
            return true;
    // The parts of a joined unit are matched here. For the 1098-C, Make, Model and VYear are
    // written through MakeModelYear although no unit bears their keys.
    for (const FireJoinedField& joined : kJoinedFields)
        if (joined.formId == layout.formId && (joined.year == key || joined.texts[0] == key || joined.texts[1] == key))
            return true;
    return false;
}

// Whether kFieldsNotFiled lists the field.
constexpr bool fieldNotFiled(std::string_view formId, std::string_view key)
{
    // Only the pair counts: State is listed for the 1099-B, and that says nothing about a State
    // field on a form without such a row.
    for (const FireFieldNotFiled& n : kFieldsNotFiled)
        if (n.formId == formId && n.key == key)
            return true;
    return false;
}

// Every field of a form with a layout is either written by a unit (or a joined unit) or listed as
// not filed, never both. both: the first field that is both; otherwise the first that is neither.
constexpr RefusedField fieldPlacedAndExplained(bool both)
{
    // One condition serves both questions by comparing each answer with the flag. With false it
    // catches a field where both answers are no; with true, one where both are yes. Box4Info of
    // the 1098 is not written but is listed, so the answers differ and it passes both times.
    for (const FirePayeeLayout& layout : kPayeeLayouts)
        for (const FormField& field : FormCatalogue::find(layout.formId)->fields)
            if (fieldWritten(layout, field.key) == both && fieldNotFiled(layout.formId, field.key) == both)
                return RefusedField::Of(layout.formId, field.key);
    // An empty RefusedField means that none was refused, which is what NoneRefused asks for.
    return {};
}
// Fails when the catalogue gains a field on a filed form and nobody has decided whether the file
// carries it. The answer is a unit in the layout or a row with a reason.
static_assert(NoneRefused<fieldPlacedAndExplained(false),
    "a form field has neither a unit in its form's payee layout nor a row in kFieldsNotFiled with the reason">());
// The second run of the same function, with the flag turned round. It fails when a field has been
// given a unit and its old row was left in place.
static_assert(NoneRefused<fieldPlacedAndExplained(true),
    "a form field written by a unit of its form's payee layout is also listed in kFieldsNotFiled: keep one">());

// Every amount field of a form with a layout either has its payment amount slot or is one the
// validation's no-amount rule leaves out (FormRules::kAmountsOutsidePayments), never both: a record
// whose only amounts were of the second kind would be filed carrying none. The first field that
// breaks this, or a row of that list naming no filed form's field.
constexpr RefusedField amountOutsidePaymentsMisfit()
{
    // Goes by the form's fields and not by the units, so that an amount without any unit is found
    // too.
    for (const FirePayeeLayout& layout : kPayeeLayouts) {
        for (const FormField& field : FormCatalogue::find(layout.formId)->fields) {
            if (!field.amount)
                continue;
            bool payment = false;
            // A nonzero slotStart marks a payment amount. An amount written elsewhere in the
            // record has a unit with the right key but no slot, and so does not count as a payment
            // here.
            for (const cSpecUnit& u : layout.units)
                payment
                    = payment || (u.source == FireSource::FormDetail && u.key == field.key && slotStart(u.amountCode));
            // Equal answers are the error: yes twice means the amount has a slot and is also left
            // out by the rule, no twice means it is in neither place. TotalOrdDiv of the 1099-DIV
            // has the slot at 55 and so must have no row in kAmountsOutsidePayments.
            if (payment == FormRules::IsAmountOutsidePayments(layout.formId, field.key))
                return RefusedField::Of(layout.formId, field.key);
        }
    }
    // The way back, from the rules to the forms. The test for an empty spec stands first and
    // refuses a form without a layout before its catalogue entry is used.
    for (const FormRules::AmountOutsidePayments& a : FormRules::kAmountsOutsidePayments)
        if (SetBIndSpecs(a.formId).empty() || !FormCatalogue::find(a.formId)->field(a.key))
            return RefusedField::Of(a.formId, a.key);
    return {};
}
static_assert(NoneRefused<amountOutsidePaymentsMisfit(),
    "an amount field has neither a payment amount slot nor a row in FormRules::kAmountsOutsidePayments, or both">());

// Every box the save, the validation and the file read alike (FormRules::kBoxReadings) has its unit
// in its form's layout, of the width the reading holds it to; and every identifier the file writes
// right-justified or without its points has a reading, so that none is cut where the save let it
// in. The first row or unit that breaks this. (That every box written through a Y/N translation is
// read as a check box is a test's to hold: the field rules are no table the build can read.)
constexpr RefusedField boxReadingMisfit()
{
    // First direction, from the readings to the layouts. A form without a layout gives an empty
    // spec, so no unit is found and the row is refused.
    for (const FormRules::BoxReadingRow& row : FormRules::kBoxReadings) {
        const cSpecUnit* unit = nullptr;
        for (const cSpecUnit& u : SetBIndSpecs(row.formId))
            if (u.source == FireSource::FormDetail && u.key == row.key)
                unit = &u;
        // The widths must be equal, not just large enough. If UniqueID, 39 wide on the 1097-BTC,
        // were narrowed in the layout alone, the save would still accept 39 characters and the
        // file would have to cut them.
        if (!unit || unit->length != row.reading.width)
            return RefusedField::Of(row.formId, row.key);
    }
    for (const FirePayeeLayout& layout : kPayeeLayouts)
        for (const cSpecUnit& u : layout.units) {
            // Second direction, limited to the two types that reshape an identifier. In the
            // present layouts that means UniqueID of the 1097-BTC and CUSIPNumber of the 1099-INT.
            if (u.source != FireSource::FormDetail
                || (u.type != FireType::StringRight && u.type != FireType::NumericPadBlank))
                continue;
            bool read = false;
            // Only the presence of a row is asked for here; its width has been compared in the
            // first loop.
            for (const FormRules::BoxReadingRow& row : FormRules::kBoxReadings)
                read = read || (row.formId == layout.formId && row.key == u.key);
            if (!read)
                return RefusedField::Of(layout.formId, u.key);
        }
    return {};
}
// A failure is settled by changing the layout and the reading together, since neither side alone
// decides the width.
static_assert(NoneRefused<boxReadingMisfit(),
    "a box of FormRules::kBoxReadings has no unit of its width in its form's layout, or an identifier unit has no "
    "reading there">());

// A payment amount that a layout files under a code its type of return does not allow
// (kReturnAmountCodes), or a layout of a form that table has no row for, spelt out so that the
// failed check below names it in its template argument: "1099DIV ExemptIntDiv F".
struct FireCodeMisfit
{
    // A fixed array of characters, because the object is used as a template argument and a
    // std::string_view, with its private members, cannot be one. It starts as all zeros, and
    // append leaves the last element alone, so up to 63 characters are kept and the text always
    // ends in a zero.
    char text[64] = {};

    constexpr bool none() const { return text[0] == 0; }
    constexpr void append(std::string_view part)
    {
        // Finds the end of what is there already, so that parts can be added one after another.
        // "1099DIV" fills 0-6, a blank goes to 7, "ExemptIntDiv" to 8-19, the next blank to 20 and
        // "F" to 21.
        std::size_t at = 0;
        while (at + 1 < std::size(text) && text[at] != 0)
            ++at;
        // The blank goes between parts only, not before the first, so that none() keeps its
        // meaning: a first character of zero says that nothing was added.
        if (at != 0 && at + 1 < std::size(text))
            text[at++] = ' ';
        // What does not fit is dropped without a sign. That shortens the message and leaves the
        // outcome of the check as it is.
        for (char c : part)
            if (at + 1 < std::size(text))
                text[at++] = c;
    }
};

// Stops at the first misfit, so with several wrong amounts the build names them one at a time.
constexpr FireCodeMisfit amountCodeMisfit()
{
    FireCodeMisfit misfit;
    for (const FirePayeeLayout& layout : kPayeeLayouts) {
        const FireAmountCodes* allowed = AmountCodesOf(layout.formId);
        // A form without a row in the table of codes is a misfit of its own and is reported in
        // words. It has to return here because the codes are read through this pointer below.
        if (!allowed) {
            misfit.append(layout.formId);
            misfit.append("has no type of return");
            return misfit;
        }
        for (const cSpecUnit& u : layout.units) {
            // Both conditions are needed: the type leaves out texts and dates, the slot leaves out
            // money that stands outside 55-246 and has no code among those of the return.
            const bool payment = u.type == FireType::Money && slotStart(u.amountCode) != 0;
            // The allowed codes are one string searched for the unit's code, so their order does
            // not matter. An amount under F on a form whose string has no F ends the search with
            // form, key and code.
            if (payment && allowed->codes.find(u.amountCode) == std::string_view::npos) {
                misfit.append(layout.formId);
                misfit.append(u.key);
                misfit.append(u.amountCode);
                return misfit;
            }
        }
    }
    return misfit;
}

// Taking the misfit as a template parameter is what brings its text into the compiler's message,
// and it needs a type whose members are all public.
template<FireCodeMisfit Misfit>
constexpr bool amountCodesAllowed()
{
    // The condition depends on the parameter, so it is tested when the template is used below and
    // not where it is written.
    static_assert(Misfit.none(),
        "a payee layout files an amount under a code its type of return does not allow: take the code the "
        "publication lists for the box (kReturnAmountCodes), or list the box in kFieldsNotFiled");
    // True whenever the function compiles at all, as the assertion above has then held.
    return Misfit.none();
}
// Runs the search and hands its result to the template in one step. Without this line neither
// function would be evaluated and a code that is not allowed would pass the build.
static_assert(amountCodesAllowed<amountCodeMisfit()>());

} // namespace fire

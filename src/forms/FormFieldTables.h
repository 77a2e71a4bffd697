/*
 * Holds constant data: for each form, a k…Fields array of rows, joined where needed by a
 * k…ImportOrder or k…XmlOrder array that refers to those rows by name. Each import list names
 * exactly the fields of its form whose row carries a label such as "Box 2a", while each XML list
 * names every field, labelled or not. The names are the link between the arrays, so a field that
 * is added, renamed or given a label must be changed in its order lists as well. The arrays are
 * inline constexpr over string literals, so several source files can include them and the views
 * stay valid for the whole run.
 */
#pragma once

#include "forms/FormField.h"

#include <string_view>

// The body fields of the 29 forms in declared order (the order of Update, Insert, GetXML and
// Clone), with the import order and the XML element order where they differ from it. Read through
// FormCatalogue; the tables are checked there.
namespace FormFieldTables {

using namespace FormRows;

// Row order here is the declared order and differs from the box order, so don't sort the rows by
// label. A box that is split over several fields gets extra letters: box 19c becomes 19ca for the
// city, 19cb for the state, 19cc for the province and 19cd for the zip code.
inline constexpr FormField k1042SFields[] = {
    text("RecipCode", 2, "Box 13b"),
    text("RecipCRCodeTP", 2, "Box 16"),
    text("RecipUSTINType", 1, "Box 14b"),
    text("RecipForeignTaxID", kUncut, "Box 15"),
    text("RecipCountryCode", 2, "Box 13ea"),
    text("RecipProvCode", 2, "Box 13eb"),
    text("RecipAddress2", 40, "RecipAddress2"),
    text("ProRataBasis", 1, "ProRataBasis"),
    text("IncomeCode", 2, "Box 1"),
    text("TaxRate", 4, "Box 5"),
    text("NQIFlowThroughPTPName1", 40, "Box 17a"),
    text("NQIFlowThroughPTPName2", 40, "Box 17b"),
    text("NQIFlowThroughPTPName3", 40, "Box 17c"),
    text("NQIFlowThroughPTPStreet1", 40, "Box 19a"),
    text("NQIFlowThroughPTPStreet2", 40, "Box 19b"),
    text("NQIFlowThroughPTPCity", 40, "Box 19ca"),
    text("NQIFlowThroughPTPStateCode", 2, "Box 19cb"),
    text("NQIFlowThroughPTPProvCode", 2, "Box 19cc"),
    text("NQIFlowThroughPTPCountryC", 2, "Box 18"),
    text("NQIFlowThroughPTPZipCode", 9, "Box 19cd"),
    text("NQIFlowThroughPTPUSTIN", 9, "Box 20"),
    text("PayersName", 40, "Box 21a"),
    text("PayersUSTIN", 9, "Box 21b"),
    text("PayersStateTaxNum", 10, "Box 24"),
    text("PayersStateCode", 2, "Box 25"),
    text("USFedTaxWithInd", 1, "Box 7b"),
    text("ExemptionCode", 2, "Box 6"),
    amount("GrossIncome", "Box 2"),
    amount("WithholdAllow", "Box 3"),
    amount("NetIncome", "Box 4"),
    amount("AmountRepaid", "Box 10"),
    amount("USFedTaxWith", "Box 7a"),
    amount("WithByOtherAgents", "Box 8"),
    amount("TotalWithCredit", "Box 9"),
    amount("StateIncomeTaxWith", "Box 23"),
};
// Starts with the two fields that have no box number, then follows the boxes from 1 to 25. For
// example, TaxRate is tenth in the declared rows but seventh here, because its box 5 comes after
// NetIncome in box 4. All 35 fields are labelled, so all 35 appear.
inline constexpr std::string_view k1042SImportOrder[] = {"ProRataBasis", "RecipAddress2", "IncomeCode", "GrossIncome",
    "WithholdAllow", "NetIncome", "TaxRate", "ExemptionCode", "USFedTaxWith", "USFedTaxWithInd", "WithByOtherAgents",
    "TotalWithCredit", "AmountRepaid", "RecipCode", "RecipCountryCode", "RecipProvCode", "RecipUSTINType",
    "RecipForeignTaxID", "RecipCRCodeTP", "NQIFlowThroughPTPName1", "NQIFlowThroughPTPName2", "NQIFlowThroughPTPName3",
    "NQIFlowThroughPTPCountryC", "NQIFlowThroughPTPStreet1", "NQIFlowThroughPTPStreet2", "NQIFlowThroughPTPCity",
    "NQIFlowThroughPTPStateCode", "NQIFlowThroughPTPProvCode", "NQIFlowThroughPTPZipCode", "NQIFlowThroughPTPUSTIN",
    "PayersName", "PayersUSTIN", "StateIncomeTaxWith", "PayersStateTaxNum", "PayersStateCode"};

// The rows already stand in label order and all carry a label, so no separate import list is
// needed. The month names are not uniform across forms: this table has AprilAmt and JulyAmt, while
// k1099KFields has AprAmt and JulAmt for the same box labels 5d and 5g.
inline constexpr FormField k1097BTCFields[] = {
    text("IssuerIsInd", 1, "IssuerIsInd"),
    amount("Total", "Box 1"),
    text("Code", 50, "Box 2a"),
    text("UniqueID", 39, "Box 2b"),
    text("BondType", 10, "Box 3"),
    amount("JanAmt", "Box 5a"),
    amount("FebAmt", "Box 5b"),
    amount("MarAmt", "Box 5c"),
    amount("AprilAmt", "Box 5d"),
    amount("MayAmt", "Box 5e"),
    amount("JuneAmt", "Box 5f"),
    amount("JulyAmt", "Box 5g"),
    amount("AugAmt", "Box 5h"),
    amount("SeptAmt", "Box 5i"),
    amount("OctAmt", "Box 5j"),
    amount("NovAmt", "Box 5k"),
    amount("DecAmt", "Box 5l"),
    text("Comments", 255, "Box 6"),
};

// Box 4 supplies two fields, so the second label has a suffix to keep the two labels distinct.
// Declared order also serves as import order.
inline constexpr FormField k1098Fields[] = {
    amount("MortRecvFromPB", "Box 1"),
    amount("PointsPaidOnPPR", "Box 2"),
    amount("RefundOfOInt", "Box 3"),
    text("Box4Info", 255, "Box 4"),
    // Reported in box 4 of the 2012 form, and filed under its own amount code.
    amount("MortInsPrem", "Box 4 Premiums"),
};

// The amounts come first here although they belong to boxes 4c and 6b, which is why this form
// needs its own import list. Both dates are text rows of 10, unlike the date rows used for dates
// in the other forms. Box 6c also feeds two fields, an indicator and a description, told apart by
// the label suffix.
inline constexpr FormField k1098CFields[] = {
    amount("GrossProcFromSale", "Box 4c"),
    amount("ValueOfGoodsOrServ", "Box 6b"),
    text("TransIndicator", 1, "Box 4a"),
    text("TransAftImpInd", 1, "Box 5a"),
    text("TransBelFMVInd", 1, "Box 5b"),
    text("VYear", 16, "Box 2a"),
    text("Make", 26, "Box 2b"),
    text("Model", 26, "Box 2c"),
    text("VehicleOrOthID", 25, "Box 3"),
    text("VehicleDescrip", 255, "Box 5c"),
    text("DateOfContribution", 10, "Box 1"),
    text("DoneeInd", 1, "Box 6a"),
    text("IntangReligBenInd", 1, "Box 6c"),
    text("Deduct500orLessInd", 1, "Box 7"),
    text("DateOfSale", 10, "Box 4b"),
    text("GoodsAndServices", 255, "Box 6c Description"),
};
// Follows the boxes from 1 to 7. The three box 4 fields show the effect: 4a, 4b and 4c are
// TransIndicator, DateOfSale and GrossProcFromSale, which are rows 3, 15 and 1 of the declared
// table.
inline constexpr std::string_view k1098CImportOrder[] = {"DateOfContribution", "VYear", "Make", "Model",
    "VehicleOrOthID", "TransIndicator", "DateOfSale", "GrossProcFromSale", "TransAftImpInd", "TransBelFMVInd",
    "VehicleDescrip", "DoneeInd", "ValueOfGoodsOrServ", "IntangReligBenInd", "GoodsAndServices", "Deduct500orLessInd"};

// Two labelled rows in box order, so the declared order is the import order too.
inline constexpr FormField k1098EFields[] = {
    amount("StudentLoanIRBL", "Box 1"),
    text("OrigFeesCapIntInd", 1, "Box 2"),
};

// Amounts are declared before indicators, which leaves boxes 3, 7, 8 and 9 out of sequence.
inline constexpr FormField k1098TFields[] = {
    amount("PayRecQTRE", "Box 1"),
    amount("AmtBillQTRE", "Box 2"),
    amount("AdjMadeForPYear", "Box 4"),
    amount("ScholOrGrants", "Box 5"),
    amount("AdjScholOrGFPYear", "Box 6"),
    amount("RemRefQTREIC", "Box 10"),
    text("HalfStudentInd", 1, "Box 8"),
    text("GradStudentInd", 1, "Box 9"),
    text("AcademicPerInd", 1, "Box 7"),
    text("MethodOfRepPriorAmtInd", 1, "Box 3"),
};
// Runs through boxes 1 to 10 without a gap. MethodOfRepPriorAmtInd, the last declared row, moves
// to third place because its label is box 3.
inline constexpr std::string_view k1098TImportOrder[]
    = {"PayRecQTRE", "AmtBillQTRE", "MethodOfRepPriorAmtInd", "AdjMadeForPYear", "ScholOrGrants", "AdjScholOrGFPYear",
        "AcademicPerInd", "HalfStudentInd", "GradStudentInd", "RemRefQTREIC"};

// DateOfLAcqOrKnowAbnd is declared fourth but belongs to box 1. No row uses box 3.
inline constexpr FormField k1099AFields[] = {
    amount("BalanceOfPO", "Box 2"),
    amount("FairMarketVOfP", "Box 4"),
    text("PersonalLiabInd", 1, "Box 5"),
    date("DateOfLAcqOrKnowAbnd", 16, "Box 1"),
    text("DescriptionOfProperty", 39, "Box 6"),
};
// Box order 1, 2, 4, 5, 6, which only moves the date from fourth place to the front.
inline constexpr std::string_view k1099AImportOrder[]
    = {"DateOfLAcqOrKnowAbnd", "BalanceOfPO", "FairMarketVOfP", "PersonalLiabInd", "DescriptionOfProperty"};

// Six of the 29 rows have no label: SecondTINNotice, LocalIncTaxWith and the four omitted ones.
// They still hold their place in the declared order, so removing one shifts what follows it. The
// two dates differ in their second argument: DateOfSaleOrExchange has 16 and DateOfAquisition has
// kNoTrim. The second TIN field is named SecondTINNotice here, but SecondTINNot in the other forms
// that have one.
inline constexpr FormField k1099BFields[] = {
    amount("StocksBondsEtc", "Box 2a"),
    amount("Bartering", "Box 7"),
    amount("FedIncomeTaxWith", "Box 4"),
    amount("ProfitOrLossCur", "Box 9"),
    amount("UnProfitOrLossPrior", "Box 10"),
    amount("UnProfitOrLossCur", "Box 11"),
    amount("AggregrateProfitOrLoss", "Box 12"),
    text("SecondTINNotice", 1),
    text("GrossProcInd", 1, "Box 2aa"),
    date("DateOfSaleOrExchange", 16, "Box 1a"),
    text("CUSIPNum", 13, "Box General"),
    text("Description", 39, "Box 8"),
    omitted("NumberOfSharesExch", kNoTrim),
    omitted("ClassesOfStockExch", 10),
    omitted("RecipientInd", 1),
    amount("StateIncTaxWith", "Box 15"),
    amount("LocalIncTaxWith"),
    omitted("CorpName", 255),
    date("DateOfAquisition", kNoTrim, "Box 1b"),
    text("StockOrOtherSymbol", 50, "Box 1d"),
    text("QuantitySold", 50, "Box 1e"),
    amount("CostOrOtherBasis", "Box 3"),
    amount("WashSaleLossDisallowed", "Box 5"),
    text("LossNotAllowBox2aInd", kNoTrim, "Box 2b"),
    text("NonCoverSecInd", 1, "Box 6a"),
    text("BasisRepIrsInd", 1, "Box 6b"),
    text("TypeOfGainInd", 1, "Box 1c"),
    text("State", 10, "Box 13"),
    text("StateIDNo", 50, "Box 14"),
};
// Lists the 23 labelled fields from box 1a to box 15, with CUSIPNum last because its label, "Box
// General", has no number. GrossProcInd, labelled 2aa, comes between 2a and 2b. Names must match
// the rows letter for letter, including AggregrateProfitOrLoss and DateOfAquisition.
inline constexpr std::string_view k1099BImportOrder[] = {"DateOfSaleOrExchange", "DateOfAquisition", "TypeOfGainInd",
    "StockOrOtherSymbol", "QuantitySold", "StocksBondsEtc", "GrossProcInd", "LossNotAllowBox2aInd", "CostOrOtherBasis",
    "FedIncomeTaxWith", "WashSaleLossDisallowed", "NonCoverSecInd", "BasisRepIrsInd", "Bartering", "Description",
    "ProfitOrLossCur", "UnProfitOrLossPrior", "UnProfitOrLossCur", "AggregrateProfitOrLoss", "State", "StateIDNo",
    "StateIncTaxWith", "CUSIPNum"};

// The declared rows begin with the amounts of boxes 2, 3 and 7, so the import sequence has to be
// given separately.
inline constexpr FormField k1099CFields[] = {
    amount("AmtDebtCanc", "Box 2"),
    amount("InterestIfIncAmt2", "Box 3"),
    amount("FairMarketValue", "Box 7"),
    text("IdentEventCode", 1, "Box 6"),
    date("DateCanceled", 16, "Box 1"),
    text("DebtDescription", 39, "Box 4"),
    text("PersonalLiabInd", 1, "Box 5"),
};
// Boxes 1 to 7 in sequence: DateCanceled moves from fifth to first, and FairMarketValue from third
// to last.
inline constexpr std::string_view k1099CImportOrder[] = {"DateCanceled", "AmtDebtCanc", "InterestIfIncAmt2",
    "DebtDescription", "PersonalLiabInd", "IdentEventCode", "FairMarketValue"};

// Only the first two rows are out of box order. NumSharesExch is a text row with kUncut, not an
// amount.
inline constexpr FormField k1099CAPFields[] = {
    amount("AggregateAmtReceived", "Box 2"),
    date("DateOfSaleOrExch", 16, "Box 1"),
    text("NumSharesExch", kUncut, "Box 3"),
    text("ClassesOfStockExch", 10, "Box 4"),
    text("ShareholderInd", 1, "Box 6"),
};
// Swaps the first two declared rows so that box 1 precedes box 2; the rest keeps its order.
inline constexpr std::string_view k1099CAPImportOrder[]
    = {"DateOfSaleOrExch", "AggregateAmtReceived", "NumSharesExch", "ClassesOfStockExch", "ShareholderInd"};

// LocalIncTaxWith and CombFedStateCode have no label and so stay out of the import list, but they
// remain body fields. The boxes 10 to 13 are declared after box 14.
inline constexpr FormField k1099DIVFields[] = {
    amount("TotalOrdDiv", "Box 1"),
    amount("QualifiedDiv", "Box 1b"),
    amount("TotalCapGainDist", "Box 2a"),
    amount("UnreSec1250Gain", "Box 2b"),
    amount("Section1202Gain", "Box 2c"),
    amount("Coll28RateGain", "Box 2d"),
    amount("NonDivDist", "Box 3"),
    amount("FedIncomeTaxWith", "Box 4"),
    amount("InvestmentExpense", "Box 5"),
    amount("ForeignTaxPaid", "Box 6"),
    amount("CashLiqDist", "Box 8"),
    amount("NonCashLiqDist", "Box 9"),
    text("SecondTINNot", 1, "Second TIN Notice"),
    text("ForeignCOrUSPoss", 40, "Box 7"),
    amount("StateIncTaxWith", "Box 14"),
    amount("LocalIncTaxWith"),
    text("CombFedStateCode", kNoTrim),
    amount("ExemptIntDiv", "Box 10"),
    amount("SpecPrivBIntDiv", "Box 11"),
    text("State", 10, "Box 12"),
    text("StateIDNo", 50, "Box 13"),
};
// Nineteen of the 21 fields, in box order from 1 to 14. SecondTINNot has a label without a box
// number and goes last. ForeignCOrUSPoss, box 7, moves up to sit between ForeignTaxPaid in box 6
// and CashLiqDist in box 8.
inline constexpr std::string_view k1099DIVImportOrder[]
    = {"TotalOrdDiv", "QualifiedDiv", "TotalCapGainDist", "UnreSec1250Gain", "Section1202Gain", "Coll28RateGain",
        "NonDivDist", "FedIncomeTaxWith", "InvestmentExpense", "ForeignTaxPaid", "ForeignCOrUSPoss", "CashLiqDist",
        "NonCashLiqDist", "ExemptIntDiv", "SpecPrivBIntDiv", "State", "StateIDNo", "StateIncTaxWith", "SecondTINNot"};

// The two tax amounts at state and local level are amountAsText rows here, whereas the other forms
// declare fields of these names with amount. Keep that difference when copying rows between
// tables. StateIDNo is 20 here and 50 in the other tables that have it.
inline constexpr FormField k1099GFields[] = {
    amount("UnempComp", "Box 1"),
    amount("StateOrLocalITRCO", "Box 2"),
    amount("FedIncomeTaxWith", "Box 4"),
    amount("AltTradeAdjAss", "Box 5"),
    amount("TaxableGrants", "Box 6"),
    amount("AgriculturePayments", "Box 7"),
    text("TradeOrBizInd", 1, "Box 8"),
    text("TaxYearRefund", 10, "Box 3"),
    amountAsText("StateIncTaxWith", "Box 11"),
    amountAsText("LocalIncTaxWith"),
    text("CombFedStateCode", kNoTrim),
    amount("MarketGain", "Box 9"),
    text("StateIDNo", 20, "Box 10b"),
    text("StateCode", 2, "Box 10a"),
};
// Boxes 1 to 11 in sequence, with StateCode (10a) before StateIDNo (10b). LocalIncTaxWith and
// CombFedStateCode are left out, as they have no label.
inline constexpr std::string_view k1099GImportOrder[]
    = {"UnempComp", "StateOrLocalITRCO", "TaxYearRefund", "FedIncomeTaxWith", "AltTradeAdjAss", "TaxableGrants",
        "AgriculturePayments", "TradeOrBizInd", "MarketGain", "StateCode", "StateIDNo", "StateIncTaxWith"};
// Holds all 14 fields, including the two that the import list leaves out. It differs from the
// declared order only at the end, where StateCode comes before StateIDNo; a new row must be added
// here too.
inline constexpr std::string_view k1099GXmlOrder[] = {"UnempComp", "StateOrLocalITRCO", "FedIncomeTaxWith",
    "AltTradeAdjAss", "TaxableGrants", "AgriculturePayments", "TradeOrBizInd", "TaxYearRefund", "StateIncTaxWith",
    "LocalIncTaxWith", "CombFedStateCode", "MarketGain", "StateCode", "StateIDNo"};

// NoMonthsElig is declared last because it is the one text row, although it belongs to box 2. The
// monthly amounts take boxes 3 to 14, so the box number is the month number plus 2: June, month 6,
// is box 8.
inline constexpr FormField k1099HFields[] = {
    amount("GrossAmtHIAP", "Box 1"),
    amount("AmtAdvPayJan", "Box 3"),
    amount("AmtAdvPayFeb", "Box 4"),
    amount("AmtAdvPayMar", "Box 5"),
    amount("AmtAdvPayApr", "Box 6"),
    amount("AmtAdvPayMay", "Box 7"),
    amount("AmtAdvPayJune", "Box 8"),
    amount("AmtAdvPayJuly", "Box 9"),
    amount("AmtAdvPayAug", "Box 10"),
    amount("AmtAdvPaySep", "Box 11"),
    amount("AmtAdvPayOct", "Box 12"),
    amount("AmtAdvPayNov", "Box 13"),
    amount("AmtAdvPayDec", "Box 14"),
    text("NoMonthsElig", 2, "Box 2"),
};
// Moves NoMonthsElig from last to second place, which gives boxes 1 to 14 without a gap.
inline constexpr std::string_view k1099HImportOrder[] = {"GrossAmtHIAP", "NoMonthsElig", "AmtAdvPayJan", "AmtAdvPayFeb",
    "AmtAdvPayMar", "AmtAdvPayApr", "AmtAdvPayMay", "AmtAdvPayJune", "AmtAdvPayJuly", "AmtAdvPayAug", "AmtAdvPaySep",
    "AmtAdvPayOct", "AmtAdvPayNov", "AmtAdvPayDec"};

// StateIDNo is declared before State, the reverse of both their box order and their XML order.
// That single pair is why this form needs an XML list as well as an import list.
inline constexpr FormField k1099INTFields[] = {
    amount("IntIncNotAmtCode3", "Box 1"),
    amount("EarlyWithPenalty", "Box 2"),
    amount("IntOnUSSavBTO", "Box 3"),
    amount("FedIncomeTaxWith", "Box 4"),
    amount("InvExp", "Box 5"),
    amount("ForeignTaxPaid", "Box 6"),
    amount("TaxExemptInterest", "Box 8"),
    amount("SpecPriActBondInt", "Box 9"),
    text("SecondTINNot", 1, "Second TIN Notice"),
    text("ForeignCOrUSPoss", 40, "Box 7"),
    amount("StateIncTaxWith", "Box 13"),
    amount("LocalIncTaxWith"),
    text("CombFedStateCode", kNoTrim),
    text("SpecialDataEnt", 60, "Optional Payer's RTN"),
    text("CUSIPNumber", 13, "Box 10"),
    text("StateIDNo", 50, "Box 12"),
    text("State", 10, "Box 11"),
};
// Starts with SpecialDataEnt, which has a label but no box number, runs through boxes 1 to 13, and
// ends with SecondTINNot. Fifteen of the 17 fields are listed.
inline constexpr std::string_view k1099INTImportOrder[] = {"SpecialDataEnt", "IntIncNotAmtCode3", "EarlyWithPenalty",
    "IntOnUSSavBTO", "FedIncomeTaxWith", "InvExp", "ForeignTaxPaid", "ForeignCOrUSPoss", "TaxExemptInterest",
    "SpecPriActBondInt", "CUSIPNumber", "State", "StateIDNo", "StateIncTaxWith", "SecondTINNot"};
// All 17 fields, equal to the declared order except that State comes before StateIDNo.
inline constexpr std::string_view k1099INTXmlOrder[]
    = {"IntIncNotAmtCode3", "EarlyWithPenalty", "IntOnUSSavBTO", "FedIncomeTaxWith", "InvExp", "ForeignTaxPaid",
        "TaxExemptInterest", "SpecPriActBondInt", "SecondTINNot", "ForeignCOrUSPoss", "StateIncTaxWith",
        "LocalIncTaxWith", "CombFedStateCode", "SpecialDataEnt", "CUSIPNumber", "State", "StateIDNo"};

// TransRepInd is declared second to last, yet both order lists put it second. Every row has a
// label, so the import list and the XML list name the same 18 fields. NumPurchTrans is a text row,
// not an amount.
inline constexpr FormField k1099KFields[] = {
    text("TypeOfFilerInd", 1, "TypeOfFilerInd"),
    text("PSENameAndTelNumber", 40, "PSENameAndTelNumber"),
    amount("GrossAmtOfMerchTPNetPay", "Box 1"),
    amount("JanAmt", "Box 5a"),
    amount("FebAmt", "Box 5b"),
    amount("MarAmt", "Box 5c"),
    amount("AprAmt", "Box 5d"),
    amount("MayAmt", "Box 5e"),
    amount("JuneAmt", "Box 5f"),
    amount("JulAmt", "Box 5g"),
    amount("AugAmt", "Box 5h"),
    amount("SeptAmt", "Box 5i"),
    amount("OctAmt", "Box 5j"),
    amount("NovAmt", "Box 5k"),
    amount("DecAmt", "Box 5l"),
    text("MerchCatCode", 4, "Box 2"),
    text("TransRepInd", 1, "TransRepInd"),
    text("NumPurchTrans", kNoTrim, "Box 3"),
};
// Places the unnumbered fields first, then boxes 1, 2 and 3, then the months 5a to 5l.
inline constexpr std::string_view k1099KImportOrder[] = {"TypeOfFilerInd", "TransRepInd", "PSENameAndTelNumber",
    "GrossAmtOfMerchTPNetPay", "MerchCatCode", "NumPurchTrans", "JanAmt", "FebAmt", "MarAmt", "AprAmt", "MayAmt",
    "JuneAmt", "JulAmt", "AugAmt", "SeptAmt", "OctAmt", "NovAmt", "DecAmt"};
// Differs from the declared order only in TransRepInd, which moves from 17th to second place.
// Unlike the import list, it keeps MerchCatCode and NumPurchTrans after the months, so the two
// lists can't be merged.
inline constexpr std::string_view k1099KXmlOrder[] = {"TypeOfFilerInd", "TransRepInd", "PSENameAndTelNumber",
    "GrossAmtOfMerchTPNetPay", "JanAmt", "FebAmt", "MarAmt", "AprAmt", "MayAmt", "JuneAmt", "JulAmt", "AugAmt",
    "SeptAmt", "OctAmt", "NovAmt", "DecAmt", "MerchCatCode", "NumPurchTrans"};

// The insured person's details are labelled in words instead of box numbers. The two tax amounts
// at the end have no label and are not imported.
inline constexpr FormField k1099LTCFields[] = {
    amount("GrossLongTCarBen", "Box 1"),
    amount("AccelDeathBenPaid", "Box 2"),
    text("TypeOfPayInd", 1, "Box 3"),
    text("SSNOfInsured", 11, "Insured's SSN"),
    text("NameOfInsured", 40, "Insured's Name"),
    text("AddressOfInsured", 40, "Insured's Street Address"),
    text("CityOfInsured", 40, "Insured's City"),
    text("StateOfInsured", 2, "Insured's State"),
    text("ZipCodeOfInsured", 10, "Insured's Zip Code"),
    text("StatusOfIllInd", 1, "Box 5"),
    date("DateCertified", 16, "Date certified"),
    text("QualContractInd", 1, "Box 4"),
    amount("StateIncTaxWith"),
    amount("LocalIncTaxWith"),
};
// Puts the insured person's six fields between boxes 3 and 4, then swaps the declared order of the
// last three so that QualContractInd (4), StatusOfIllInd (5) and the date follow each other.
inline constexpr std::string_view k1099LTCImportOrder[]
    = {"GrossLongTCarBen", "AccelDeathBenPaid", "TypeOfPayInd", "SSNOfInsured", "NameOfInsured", "AddressOfInsured",
        "CityOfInsured", "StateOfInsured", "ZipCodeOfInsured", "QualContractInd", "StatusOfIllInd", "DateCertified"};

// The state and local part has places for more than the import fills: StatePayerStateNoA has a
// label, while StatePayerStateNoB, LocalIncTaxWith and LocalIncome have none. With
// CombFedStateCode, that makes four unlabelled rows out of 22.
inline constexpr FormField k1099MISCFields[] = {
    amount("Rents", "Box 1"),
    amount("Royalties", "Box 2"),
    amount("OtherIncome", "Box 3"),
    amount("FedIncomeTaxWith", "Box 4"),
    amount("FishingBoatProc", "Box 5"),
    amount("MedicalAndHealthCP", "Box 6"),
    amount("NonemployeeComp", "Box 7"),
    amount("SubPayInLieuDOI", "Box 8"),
    amount("CropsInsProc", "Box 10"),
    amount("ExcessGoldParaPay", "Box 13"),
    amount("GrossProcPaidAtt", "Box 14"),
    amount("Section409ADef", "Box 15a"),
    amount("Section409AInc", "Box 15b"),
    text("SecondTINNot", 1, "Second TIN Notice"),
    text("DirectSalesInd", 1, "Box 9"),
    amount("StateIncTaxWith", "Box 16a"),
    amount("LocalIncTaxWith"),
    text("CombFedStateCode", kNoTrim),
    text("StatePayerStateNoA", kNoTrim, "Box 17a"),
    text("StatePayerStateNoB", kNoTrim),
    amount("StateIncome", "Box 18a"),
    amount("LocalIncome"),
};
// The 18 labelled fields in box order, with SecondTINNot at the end. DirectSalesInd, box 9, moves
// from 15th place to sit between boxes 8 and 10.
inline constexpr std::string_view k1099MISCImportOrder[]
    = {"Rents", "Royalties", "OtherIncome", "FedIncomeTaxWith", "FishingBoatProc", "MedicalAndHealthCP",
        "NonemployeeComp", "SubPayInLieuDOI", "DirectSalesInd", "CropsInsProc", "ExcessGoldParaPay", "GrossProcPaidAtt",
        "Section409ADef", "Section409AInc", "StateIncTaxWith", "StatePayerStateNoA", "StateIncome", "SecondTINNot"};

// As in the 1099INT table, StateIDNo is declared before State, so the XML order needs its own
// list. InvestmentExpense is box 7 here but box 5 in the 1099DIV table: labels belong to a form,
// not to a field name.
inline constexpr FormField k1099OIDFields[] = {
    amount("OriginalIssueDiscCur", "Box 1"),
    amount("OtherPerInt", "Box 2"),
    amount("EarlyWithPen", "Box 3"),
    amount("FedIncomeTaxWith", "Box 4"),
    amount("OrigIssueDiscOnUST", "Box 6"),
    amount("InvestmentExpense", "Box 7"),
    text("SecondTINNot", 1, "Second TIN Notice"),
    text("Description", 39, "Box 5"),
    amount("StateIncTaxWith", "Box 10"),
    amount("LocalIncTaxWith"),
    text("CombFedStateCode", kNoTrim),
    text("StateIDNo", 50, "Box 9"),
    text("State", 10, "Box 8"),
};
// Boxes 1 to 10 in sequence, then SecondTINNot. Description, box 5, moves in front of
// OrigIssueDiscOnUST, box 6.
inline constexpr std::string_view k1099OIDImportOrder[]
    = {"OriginalIssueDiscCur", "OtherPerInt", "EarlyWithPen", "FedIncomeTaxWith", "Description", "OrigIssueDiscOnUST",
        "InvestmentExpense", "State", "StateIDNo", "StateIncTaxWith", "SecondTINNot"};
// All 13 fields; only the last two, State and StateIDNo, change places against the declared order.
inline constexpr std::string_view k1099OIDXmlOrder[] = {"OriginalIssueDiscCur", "OtherPerInt", "EarlyWithPen",
    "FedIncomeTaxWith", "OrigIssueDiscOnUST", "InvestmentExpense", "SecondTINNot", "Description", "StateIncTaxWith",
    "LocalIncTaxWith", "CombFedStateCode", "State", "StateIDNo"};

// The three unlabelled rows come last and the labelled ones already stand in the order wanted, so
// no import list is needed. A labelled row added out of box order would change that.
inline constexpr FormField k1099PATRFields[] = {
    amount("PatronageDiv", "Box 1"),
    amount("NonPatronageDiv", "Box 2"),
    amount("PerUnitRetAlloc", "Box 3"),
    amount("FedIncomeTaxWith", "Box 4"),
    amount("RedNonNotRetAlloc", "Box 5"),
    amount("DecQualProActInc", "Box 6"),
    amount("InvestmentCredit", "Box 7"),
    amount("WorkOppCredit", "Box 8"),
    amount("PatAltMinTaxAdj", "Box 9"),
    amount("PassThroughCredDed", "Box 10"),
    text("SecondTINNot", 1, "Second TIN Notice"),
    amount("StateIncTaxWith"),
    amount("LocalIncTaxWith"),
    text("CombFedStateCode", kNoTrim),
};

// Boxes 1 to 6 in sequence, all labelled, so the one table gives every order.
inline constexpr FormField k1099QFields[] = {
    amount("GrossDistribution", "Box 1"),
    amount("Earnings", "Box 2"),
    amount("Basis", "Box 3"),
    text("TtoTTransInd", 1, "Box 4"),
    text("TypeOfTuitionPayment", 1, "Box 5"),
    text("DesigBenefic", 1, "Box 6"),
};

// TradIRASEPSIMPLE is written as a full FormField because it needs its own XmlTreatment, which the
// row helpers are not given anywhere in these tables. Its last member is empty, and it is missing
// from the import list like the other rows without a label. This is the one form where
// LocalIncTaxWith has a label, so here it is imported.
inline constexpr FormField k1099RFields[] = {
    amount("GrossDistribution", "Box 1"),
    amount("TaxableAmount", "Box 2a"),
    amount("CapitalGain", "Box 3"),
    amount("FedIncomeTaxWith", "Box 4"),
    amount("EmpContInsPrem", "Box 5"),
    amount("NetUnrelAppEmpSec", "Box 6"),
    amount("Other", "Box 8a"),
    amount("TotalEmpCont", "Box 9b"),
    FormField {"TradIRASEPSIMPLE", true, kNoTrim, XmlTreatment::IraGrossDistribution, {}},
    text("DistribCode", 2, "Box 7a"),
    text("TaxAmtNotDetInd", 1, "Box 2ba"),
    text("IRSSEPSIMPInd", 1, "Box 7b"),
    text("TotalDistribInd", 1, "Box 2bb"),
    text("PercentTotalDistrib", kUncut, "Box 9a"),
    date("DateDesigRothContrib", 16, "Box 11"),
    amount("StateIncTaxWith", "Box 12"),
    amount("LocalIncTaxWith", "Box 15"),
    text("CombFedStateCode", kNoTrim),
    text("OtherPerc", kUncut, "Box 8b"),
    text("StatePayerStateNo", 10, "Box 13"),
    amount("StateDistrib", "Box 14"),
    text("NameOfLocality", 10, "Box 16"),
    amount("LocalDistrib", "Box 17"),
    amount("AmountAllocToIRRW5Year", "Box 10"),
};
// Lists 22 of the 24 fields, from box 1 to box 17. The box 2b pair comes directly after
// TaxableAmount: TaxAmtNotDetInd is 2ba and TotalDistribInd is 2bb. AmountAllocToIRRW5Year, the
// last declared row, moves up between boxes 9b and 11.
inline constexpr std::string_view k1099RImportOrder[]
    = {"GrossDistribution", "TaxableAmount", "TaxAmtNotDetInd", "TotalDistribInd", "CapitalGain", "FedIncomeTaxWith",
        "EmpContInsPrem", "NetUnrelAppEmpSec", "DistribCode", "IRSSEPSIMPInd", "Other", "OtherPerc",
        "PercentTotalDistrib", "TotalEmpCont", "AmountAllocToIRRW5Year", "DateDesigRothContrib", "StateIncTaxWith",
        "StatePayerStateNo", "StateDistrib", "LocalIncTaxWith", "NameOfLocality", "LocalDistrib"};

// The two tax amounts have no label, so five of the seven fields are imported.
inline constexpr FormField k1099SFields[] = {
    amount("GrossProceeds", "Box 2"),
    amount("BuyerPartRelTaxes", "Box 5"),
    text("PropServInd", 1, "Box 4"),
    date("DateOfClosing", 16, "Box 1"),
    text("AddressOrLegalDescrip", 39, "Box 3"),
    amount("StateIncTaxWith"),
    amount("LocalIncTaxWith"),
};
// Boxes 1 to 5 in sequence, which reorders all the declared rows except none by name:
// DateOfClosing comes first and BuyerPartRelTaxes last.
inline constexpr std::string_view k1099SImportOrder[]
    = {"DateOfClosing", "GrossProceeds", "AddressOrLegalDescrip", "PropServInd", "BuyerPartRelTaxes"};

// The three account indicators are declared in reverse of their labels: 5c, 5, 5b. DistribCode is
// 1 here and 2 in the 1099R table.
inline constexpr FormField k1099SAFields[] = {
    amount("GrossDistribution", "Box 1"),
    amount("EarningsOnExcCont", "Box 2"),
    amount("FairMktVOADOD", "Box 4"),
    text("DistribCode", 1, "Box 3"),
    text("MediAdvMSAInd", 1, "Box 5c"),
    text("HSAInd", 1, "Box 5"),
    text("ArcherMSAInd", 1, "Box 5b"),
    amount("StateIncTaxWith"),
    amount("LocalIncTaxWith"),
};
// Restores the label order 5, 5b, 5c for the indicators and puts DistribCode, box 3, before
// FairMktVOADOD, box 4.
inline constexpr std::string_view k1099SAImportOrder[] = {"GrossDistribution", "EarningsOnExcCont", "DistribCode",
    "FairMktVOADOD", "HSAInd", "ArcherMSAInd", "MediAdvMSAInd"};

// CombFedStateCode, OtherContrib and OtherContribCode have no label, so they belong to the record
// without being imported. RMDInd and PostPonYear use kNoTrim, unlike the other labelled text rows
// here, which give a number.
inline constexpr FormField k5498Fields[] = {
    amount("IRAContrib", "Box 1"),
    amount("RolloverContrib", "Box 2"),
    amount("RothConvAmt", "Box 3"),
    amount("RecharContrib", "Box 4"),
    amount("FairMarkVOA", "Box 5"),
    amount("LifeInsCostAmt1", "Box 6"),
    amount("SEPContrib", "Box 8"),
    amount("SIMPLEContrib", "Box 9"),
    amount("RothIRAContrib", "Box 10"),
    text("IRAInd", 1, "Box 7a"),
    text("SEPInd", 1, "Box 7b"),
    text("SIMPLEInd", 1, "Box 7c"),
    text("RothIRAInd", 1, "Box 7d"),
    text("RMDInd", kNoTrim, "Box 11"),
    text("CombFedStateCode", kNoTrim),
    date("RMDDate", 16, "Box 12a"),
    amount("RMDAmount", "Box 12b"),
    amount("PostPonContrib", "Box 13a"),
    text("PostPonYear", kNoTrim, "Box 13b"),
    text("PostPonCode", 2, "Box 13c"),
    amount("Repay", "Box 14a"),
    text("RepayCode", 2, "Box 14b"),
    omittedAmount("OtherContrib"),
    omitted("OtherContribCode", kNoTrim),
};
// The 21 labelled fields from box 1 to box 14b. The indicators 7a to 7d move up between
// LifeInsCostAmt1 in box 6 and SEPContrib in box 8.
inline constexpr std::string_view k5498ImportOrder[]
    = {"IRAContrib", "RolloverContrib", "RothConvAmt", "RecharContrib", "FairMarkVOA", "LifeInsCostAmt1", "IRAInd",
        "SEPInd", "SIMPLEInd", "RothIRAInd", "SEPContrib", "SIMPLEContrib", "RothIRAContrib", "RMDInd", "RMDDate",
        "RMDAmount", "PostPonContrib", "PostPonYear", "PostPonCode", "Repay", "RepayCode"};

inline constexpr FormField k5498ESAFields[] = {
    amount("CoverESAContrib", "Box 1"),
    amount("RolloverContrib", "Box 2"),
};

// MedicAdvMSAInd is declared ahead of the other two indicators although its label, 6c, is the last
// of the three.
inline constexpr FormField k5498SAFields[] = {
    amount("EmpSelfMSACCurFuCur", "Box 1"),
    amount("TotalCur", "Box 2"),
    amount("TotalHSAMSAContribForCur", "Box 3"),
    amount("RolloverContrib", "Box 4"),
    amount("FairMktVHSAMSA", "Box 5"),
    text("MedicAdvMSAInd", 1, "Box 6c"),
    text("HSAInd", 1, "Box 6a"),
    text("ArcherMSAInd", 1, "Box 6b"),
};
// Repeats the five amounts in declared order and moves MedicAdvMSAInd to the end, giving 6a, 6b,
// 6c.
inline constexpr std::string_view k5498SAImportOrder[] = {"EmpSelfMSACCurFuCur", "TotalCur", "TotalHSAMSAContribForCur",
    "RolloverContrib", "FairMktVHSAMSA", "HSAInd", "ArcherMSAInd", "MedicAdvMSAInd"};

// LocalIncTaxWith is the only row without a label. StatePayerStateNo is 30 here and 10 in the
// 1099R table.
inline constexpr FormField kW2GFields[] = {
    amount("GrossWinnings", "Box 1"),
    amount("FedIncomeTaxWith", "Box 2"),
    amount("WinningsFIW", "Box 7"),
    text("TypeOfWagerCode", 1, "Box 3"),
    date("DateWon", 16, "Box 4"),
    text("TransactionNum", 15, "Box 5"),
    text("Race", 5, "Box 6"),
    text("Cashier", 5, "Box 8"),
    text("Window", 5, "Box 10"),
    text("FirstID", 15, "Box 11"),
    text("SecondID", 15, "Box 12"),
    amount("StateIncTaxWith", "Box 14"),
    amount("LocalIncTaxWith"),
    text("StatePayerStateNo", 30, "Box 13"),
};
// Thirteen of the 14 fields. WinningsFIW, box 7, moves from third place to sit between Race in box
// 6 and Cashier in box 8, and the state number in box 13 comes before the state tax in box 14.
inline constexpr std::string_view kW2GImportOrder[]
    = {"GrossWinnings", "FedIncomeTaxWith", "TypeOfWagerCode", "DateWon", "TransactionNum", "Race", "WinningsFIW",
        "Cashier", "Window", "FirstID", "SecondID", "StatePayerStateNo", "StateIncTaxWith"};

// The two prices are declared before the two dates, although the dates are boxes 1 and 2.
inline constexpr FormField k3921Fields[] = {
    amount("ExPricePerShare", "Box 3"),
    amount("FMVOfShareOnExDate", "Box 4"),
    date("DateGrantOption", 16, "Box 1"),
    date("DateOptionExercised", 16, "Box 2"),
    text("NumSharesTran", kUncut, "Box 5"),
    text("IfOtherThanTransInfo", 80, "Box 6"),
};
// Boxes 1 to 6 in sequence, obtained by moving both dates ahead of the prices.
inline constexpr std::string_view k3921ImportOrder[] = {"DateGrantOption", "DateOptionExercised", "ExPricePerShare",
    "FMVOfShareOnExDate", "NumSharesTran", "IfOtherThanTransInfo"};

// Shares names such as ExPricePerShare with the 3921 table under other labels: box 5 here, box 3
// there. A field name therefore means something only together with its form.
inline constexpr FormField k3922Fields[] = {
    amount("FMVPShareOnGrantDate", "Box 3"),
    amount("FMVOfShareOnExDate", "Box 4"),
    amount("ExPricePerShare", "Box 5"),
    amount("ExPricePerShareDet", "Box 8"),
    date("DateOptGrantToTrans", 16, "Box 1"),
    text("NumSharesTrans", kUncut, "Box 6"),
    date("DateOptionExByTrans", 16, "Box 2"),
    date("DateLegalTitleTransByTrans", 16, "Box 7"),
};
// Boxes 1 to 8 in sequence. ExPricePerShareDet goes from fourth to last place, since it is box 8.
inline constexpr std::string_view k3922ImportOrder[]
    = {"DateOptGrantToTrans", "DateOptionExByTrans", "FMVPShareOnGrantDate", "FMVOfShareOnExDate", "ExPricePerShare",
        "NumSharesTrans", "DateLegalTitleTransByTrans", "ExPricePerShareDet"};
} // namespace FormFieldTables

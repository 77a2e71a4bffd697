#pragma once

#include "forms/PanelRows.h"

// The panels of 1099-A to 1099-INT.
namespace PanelRows {

inline constexpr std::string_view kPayerTitle
    = "PAYER’S name, street address, city, state, ZIP code, and telephone no.";

// ---- 1099-A
inline constexpr PanelBox k1099ABoxes[] = {
    date("DateOfLAcqOrKnowAbnd", "1 Date of lender’s acquisition or knowledge of abandonment"),
    amount("BalanceOfPO", "2 Balance of principal outstanding"),
    heading("3"),
    amount("FairMarketVOfP", "4 Fair market value of property"),
    yesNo(
        "PersonalLiabInd", "5 Select yes if the borrower was personally liable for repayment of the debt.", kFocusHelp),
    text("DescriptionOfProperty", "6 Description of property", 39, kWide | kMultiLine),
};

// ---- 1099-B
inline constexpr PanelBox k1099BBoxes[] = {
    recip("TaxID"),
    recip("Name1"),
    recip("Name2"),
    recip("Address1"),
    recip("City"),
    recip("State"),
    recip("ZipCode"),
    recip("AccountNum"),
    indicator("SecondTINNotice", "2nd TIN not.", kBesideAccount),
    text("CUSIPNum", "CUSIP number", 13, kLeftCol),
    date("DateOfSaleOrExchange", "1a Date of sale or exchg."),
    date("DateOfAquisition", "1b Date of aquisition"),
    heading("1c Type of gain or loss", kNewRow),
    member("TypeOfGainInd", "1", "Short-term"),
    member("TypeOfGainInd", "2", "Long-term"),
    text("StockOrOtherSymbol", "1d Stock or other symbol", 10),
    text("QuantitySold", "1e Quantity sold", 10),
    amount("StocksBondsEtc", "2a Stocks, bonds, etc.", 0, kLine),
    heading("Reported to IRS >"),
    member("GrossProcInd", "1", "Gross proceeds"),
    member("GrossProcInd", "2", "Gross proc. less comm. and options prem."),
    indicator("LossNotAllowBox2aInd", "2b check if loss not allowed based on amount in box 2"),
    amount("CostOrOtherBasis", "3 Cost or other basis", 10, kNewRow),
    amount("FedIncomeTaxWith", "4 Federal income tax with."),
    amount("WashSaleLossDisallowed", "5 Wash sale ls. disallowed", 10, kLine),
    heading("6 Check if:"),
    indicator("NonCoverSecInd", "Noncovered security"),
    indicator("BasisRepIrsInd", "Basis reported to IRS"),
    amount("Bartering", "7 Bartering", 0, kNewRow),
    text("Description", "8 Description", 39, kWide),
    // Boxes 9 to 12 in pairs.
    amount("ProfitOrLossCur", "9 Profit or (loss) realized in 20XX on closed contracts", 0, kLine),
    amount("UnProfitOrLossPrior", "10 Unrealized profit or (loss) on open contracts—12/31/20XX"),
    amount("UnProfitOrLossCur", "11 Unrealized profit or (loss) on open contracts—12/31/20XX", 0, kLine),
    amount("AggregrateProfitOrLoss", "12 Aggregate profit or (loss) on contracts"),
    text("State", "13 State", 10, kNewRow | kRightCol),
    text("StateIDNo", "14 State id no.", 10, kNewRow | kRightCol),
    recip("ForeignCountry"),
    amount("StateIncTaxWith", "15 State inc. Tax. W", 10, kNewRow | kRightCol),
    // Boxes the form no longer has: kept so that stored values survive an edit.
    help(text("CorpName", "CORPORATION’S name", 255, kHidden), "Enter the amount for this amount field."),
    text("NumberOfSharesExch", "5 No. of shares exchanged", 12, kHidden),
    text("ClassesOfStockExch", "6 Classes of stock exchanged", 10, kHidden),
    indicator("RecipientInd",
        "12 Check the box if recipient cannot take a loss on their tax return based on the amount in box 2", kRetired),
};
inline constexpr std::string_view k1099BBoxless[] = {"LocalIncTaxWith", "RecipientInd"};

// ---- 1099-C
inline constexpr PanelBox k1099CBoxes[] = {
    date("DateCanceled", "1 Date canceled"),
    amount("AmtDebtCanc", "2 Amount of debt canceled", 0, kNewRow),
    amount("InterestIfIncAmt2", "3 Interest if included in box 2"),
    text("DebtDescription", "4 Debt description", 39, kWide | kMultiLine),
    indicator("PersonalLiabInd", "5 Check here if the debtor was personally liabile for the repayment of the debt....",
        kFocusHelp | kWide),
    text("IdentEventCode", "6 Identifiable event code", 1, kNewRow),
    amount("FairMarketValue", "7 Fair market value of property"),
};

// ---- 1099-CAP
inline constexpr PanelBox k1099CAPBoxes[] = {
    date("DateOfSaleOrExch", "1 Date of sale or exchange"),
    amount("AggregateAmtReceived", "2 Aggregate amount rcvd*", 0, kNewRow),
    text("NumSharesExch", "3 No. of shares exchanged", 10),
    text("ClassesOfStockExch", "4 Classes of stock exchanged", 10),
    indicator(
        "ShareholderInd", "* The shareholder cannot claim a loss based on the amount in box 2.", kFocusHelp | kWide),
};

// ---- 1099-DIV
inline constexpr PanelBox k1099DIVBoxes[] = {
    indicator("SecondTINNot", "2nd TIN not.", kBesideAccount),
    amount("TotalOrdDiv", "1a Total ordinary dividends", 0, kNewRow),
    amount("QualifiedDiv", "1b Qualified dividends", 0, kNewRow),
    amount("TotalCapGainDist", "2a Total capital gain distr.", 0, kNewRow),
    amount("UnreSec1250Gain", "2b Unrecap. Sec. 1250 gain"),
    amount("Section1202Gain", "2c Section 1202 gain"),
    amount("Coll28RateGain", "2d Collectibles (28%) gain"),
    amount("NonDivDist", "3 Nondividend distributions"),
    amount("FedIncomeTaxWith", "4 Federal income tax withheld"),
    amount("InvestmentExpense", "5 Investment expenses", 0, kRightCol),
    amount("ForeignTaxPaid", "6 Foreign tax paid"),
    text("ForeignCOrUSPoss", "7 Foreign country or U.S. possession", 40),
    amount("CashLiqDist", "8 Cash liquidation distrs."),
    amount("NonCashLiqDist", "9 Noncash liquidation distrs."),
    amount("ExemptIntDiv", "10 Exempt-interest dividends"),
    amount("SpecPrivBIntDiv", "11 Specified private activity bond interest dividends"),
    text("State", "12 State", 10, kLine),
    text("StateIDNo", "13 State id no.", 10),
    amount("StateIncTaxWith", "14 State tax withheld", 10),
};
inline constexpr std::string_view kLocalAndCombined[] = {"LocalIncTaxWith", "CombFedStateCode"};

// ---- 1099-G
inline constexpr PanelBox k1099GBoxes[] = {
    recip("TaxID"),
    recip("Name1"),
    recip("Name2"),
    recip("Address1"),
    recip("City"),
    recip("State"),
    recip("ZipCode"),
    recip("AccountNum"),
    amount("UnempComp", "1 Unemployment compensation"),
    amount("StateOrLocalITRCO", "2 State or local income tax refunds, credits, or offsets"),
    year("TaxYearRefund", "3 Box 2 amount is for tax year"),
    amount("FedIncomeTaxWith", "4 Federal income tax withheld"),
    amount("AltTradeAdjAss", "5 ATAA/RTAA Payments"),
    amount("TaxableGrants", "6 Taxable grants"),
    amount("AgriculturePayments", "7 Agriculture payments"),
    indicator("TradeOrBizInd", "8 Check if box 2 is trade or business income", kFocusHelp | kCheckRight),
    recip("ForeignCountry"),
    amount("MarketGain", "9 Market Gain", 0, kNewRow),
    text("StateCode", "10a State", 2, kLine),
    text("StateIDNo", "10b State id. no.", 20),
    amount("StateIncTaxWith", "11 State income tax withheld", 20),
};

// ---- 1099-H
inline constexpr PanelBox k1099HBoxes[] = {
    amount("GrossAmtHIAP", "1 Amount of HCTC advance payments"),
    text("NoMonthsElig", "2 No. of mos. HCTC advance payments received", 2),
    amount("AmtAdvPayJan", "3 Jan.", 0, kNewRow),
    amount("AmtAdvPayFeb", "4 Feb."),
    amount("AmtAdvPayMar", "5 Mar."),
    amount("AmtAdvPayApr", "6 Arp."),
    amount("AmtAdvPayMay", "7 May"),
    amount("AmtAdvPayJune", "8 June"),
    amount("AmtAdvPayJuly", "9 July"),
    amount("AmtAdvPayAug", "10 Aug."),
    amount("AmtAdvPaySep", "11 Sept."),
    amount("AmtAdvPayOct", "12 Oct."),
    amount("AmtAdvPayNov", "13 Nov."),
    amount("AmtAdvPayDec", "14 Dec."),
};

// ---- 1099-INT
inline constexpr PanelBox k1099INTBoxes[] = {
    indicator("SecondTINNot", "2nd TIN not.", kBesideAccount),
    text("SpecialDataEnt", "Payer’s RTN (optional)", 60, kNewRow),
    amount("IntIncNotAmtCode3", "1 Interest income", 0, kNewRow),
    amount("EarlyWithPenalty", "2 Early withdrawal penalty", 0, kNewRow),
    amount("IntOnUSSavBTO", "3 Interest on U.S. Savings Bonds and Treas. obligations", 0, kWide),
    amount("FedIncomeTaxWith", "4 Federal income tax withheld", 0, kNewRow),
    amount("InvExp", "5 Investment expenses"),
    amount("ForeignTaxPaid", "6 Foreign tax paid"),
    text("ForeignCOrUSPoss", "7 Foreign country or U.S. possession", 40),
    amount("TaxExemptInterest", "8 Tax-exempt interest"),
    amount("SpecPriActBondInt", "9 Specified private activity bond interest"),
    text("CUSIPNumber", "10 Tax-exempt bond CUSIP no.", 13, kLine),
    text("State", "11 St", 10),
    text("StateIDNo", "12 State ID No.", 10),
    amount("StateIncTaxWith", "13 State Tax With.", 10),
};

} // namespace PanelRows

/*
 * Holds the wording that the forms print at their boxes and over their payer and recipient blocks,
 * and looks it up by form id and field key. Short constexpr helpers build the rows of kRows, while
 * kBlocks has one row of block captions for each form. Static assertions check the tables against
 * FormCatalogue and against themselves, so an unknown field or a doubled row stops the build. The
 * lookups box, member, heading and note go through find, and blocks scans kBlocks; they give a
 * pointer into the constant tables, or nullptr when no row matches. Nothing changes at run time,
 * so the calls need no order.
 */
#include "forms/PrintedCaptions.h"

#include "forms/FormCatalogue.h"

namespace PrintedCaptions {
namespace {

// An ordinary input box. The box number is not a separate value but the start of the caption, as
// in "2a Taxable amount", and some captions are the number alone where one printed box holds two
// fields: PayersUSTIN on the 1042-S has just "21", because PayersName above it already carries the
// full text.
constexpr Row B(std::string_view form, std::string_view key, std::string_view caption)
{
    // The code stays empty, which memberCodeWrong demands of every row that is not a group member.
    // The two flags and firstYear keep the defaults of Row.
    return {form, key, caption, Part::Box};
}
// One check box of a one-of group. All members of a group share the group's key and differ by
// code, so the code is part of what identifies the row. The code comes before the caption here:
// M("1042S", "RecipUSTINType", "2", "EIN") is the box captioned EIN that stands for the value 2.
// Both are string views, so swapped arguments would still compile, and the checks below would not
// notice, as neither is empty.
constexpr Row M(std::string_view form, std::string_view key, std::string_view code, std::string_view caption)
{
    // Row keeps the caption third and the code fifth, so the last two parameters change places
    // here.
    return {form, key, caption, Part::Member, code};
}
// A printed text that takes no input itself, such as the question over a one-of group or a bare
// box number. It borrows the key of the group or of a box beside it: on the 1099-SA, HSAInd has
// the heading "5" and also the box "HSA". Only the part tells such rows apart, so a heading must
// not be entered with B.
constexpr Row H(std::string_view form, std::string_view key, std::string_view caption)
{
    // Part::Heading keeps this row out of the results of box(), even when a box has the same key.
    return {form, key, caption, Part::Heading};
}
// A Yes/No field that the form prints as one check box.
constexpr Row C(std::string_view form, std::string_view key, std::string_view caption)
{
    // The empty braces hold the place of the code, so that true lands on the sixth member, the
    // mark for a single check box. The choice is made per form and not per key: PersonalLiabInd is
    // entered with C for the 1099-A but with B for the 1099-C.
    return {form, key, caption, Part::Box, {}, true};
}
// A sentence that the form prints for a field without giving it a box. The 1099-CAP uses it for
// ShareholderInd, and the asterisk that opens the sentence answers the one at the end of the
// caption of box 2, so the two texts have to keep their asterisks together.
constexpr Row N(std::string_view form, std::string_view key, std::string_view caption)
{
    // With Part::Note the row is reached through note() alone; box() returns nullptr for the same
    // key.
    return {form, key, caption, Part::Note};
}
// The "2nd TIN not." check box: the form has it on the copies the IRS and the filer keep, not on
// the payee's Copy B nor on the state copies.
constexpr Row T(std::string_view form, std::string_view key)
{
    // The values go by position: false is the single check box mark that C sets, and the true
    // after it is the mark that limits the copies. Lookups do not test that mark, so box() returns
    // this row whatever copy is being printed and the caller has to read it. The key is a
    // parameter because the forms differ: the 1099-B names the field SecondTINNotice, the others
    // SecondTINNot.
    return {form, key, "2nd TIN not.", Part::Box, {}, false, true};
}

// A box the forms have since formYear: the copies of earlier form years print none.
constexpr Row Since(int formYear, Row row)
{
    // The row is a copy taken by value, so it can be changed here before it goes into the constant
    // table. Wrapping a helper call this way leaves the other helpers without a year parameter,
    // and a row that is not wrapped keeps the default firstYear.
    row.firstYear = formYear;
    // find() does not compare years. For the mortgage insurance box of the 1098, entered with
    // 2007, box() returns the row for a 2006 copy as well, and whoever prints that copy must
    // compare firstYear with the form year before using the caption.
    return row;
}

// Block captions that several forms print word for word, kept once so that they stay equal. A form
// whose wording differs even slightly spells its own text in kBlocks: the 1099-R, for example, has
// no telephone number in its payer caption and so cannot use this one. The apostrophe is the
// typographic one, so a search typed with a plain quote will not find the text.
constexpr std::string_view kPayer = "PAYER’S name, street address, city, state, ZIP code, and telephone no.";
// Also used by the 1099-R and the 1099-SA, whose payer captions are their own, so a change here
// reaches more forms than a change to kPayer.
constexpr std::string_view kPayerTin = "PAYER’S federal identification number";
// The 1099-H takes this and kRecipName although its payer side has its own wording. Forms that
// call this person a borrower, debtor or student do not use it.
constexpr std::string_view kRecipTin = "RECIPIENT’S identification number";
// This text is also the start of what Blocks::recipientBlock() returns for the forms that use it,
// with the street and city captions joined after it.
constexpr std::string_view kRecipName = "RECIPIENT’S name";
// Shared by the 5498 and the 5498-ESA. The 5498-SA names only the trustee and therefore has its
// own text in kBlocks.
constexpr std::string_view kTrustee = "TRUSTEE’S or ISSUER’S name, street address, city, state, and ZIP code";
// Ends in "no." where kPayerTin has "number". The captions follow the wording of each form, so
// such differences are not to be evened out.
constexpr std::string_view kTrusteeTin = "TRUSTEE’S or ISSUER’S federal identification no.";

// The rows stand form by form, in the order in which rows() hands them out. Lookups go by form id,
// key, part and code, so they do not depend on the order, and box numbers need not rise: the
// 1099-R starts with box 11. A new row needs a field that FormCatalogue knows for that form, and
// no second row may have the same four values. "20XX" is part of the text and reaches the caller
// unchanged; a caption may hold it more than once, as box 1 of the 5498-SA does three times.
constexpr Row kRows[] = {
    // ---- 1042-S
    B("1042S", "IncomeCode", "1 Income code"),
    B("1042S", "GrossIncome", "2 Gross income"),
    B("1042S", "WithholdAllow", "3 Withholding allowances"),
    B("1042S", "NetIncome", "4 Net income"),
    B("1042S", "TaxRate", "5 Tax rate"),
    B("1042S", "ExemptionCode", "6 Exemption code"),
    B("1042S", "USFedTaxWith", "7 Federal tax withheld"),
    B("1042S", "WithByOtherAgents", "8 Withholding by other agents"),
    B("1042S", "TotalWithCredit", "9 Total withholding credit"),
    B("1042S", "AmountRepaid", "10 Amount repaid to recipient"),
    B("1042S", "RecipCode", "13b Recipient code"),
    H("1042S", "RecipUSTINType", "14"),
    M("1042S", "RecipUSTINType", "1", "SSN or ITIN"),
    M("1042S", "RecipUSTINType", "2", "EIN"),
    M("1042S", "RecipUSTINType", "3", "QI-EIN"),
    B("1042S", "RecipForeignTaxID", "15 Recipient’s foreign tax identifying number, if any"),
    B("1042S", "RecipCRCodeTP", "16 Country code"),
    B("1042S", "NQIFlowThroughPTPName1", "17 NQI’s/FLOW-THROUGH ENTITY’S name"),
    B("1042S", "NQIFlowThroughPTPName2", "17"),
    B("1042S", "NQIFlowThroughPTPCountryC", "18 Country code"),
    B("1042S", "NQIFlowThroughPTPStreet1", "19a NQI’s/Entity’s address (number and street)"),
    B("1042S", "NQIFlowThroughPTPStreet2", "19b Additional address line (room or suite no.)"),
    B("1042S", "NQIFlowThroughPTPCity", "19c City or town, province or state, country, ZIP or foreign postal code"),
    B("1042S", "NQIFlowThroughPTPUSTIN", "20 NQI’s/Entity’s U.S. TIN, if any"),
    B("1042S", "PayersName", "21 PAYER’S name and TIN (if different from withholding agent’s)"),
    B("1042S", "PayersUSTIN", "21"),
    B("1042S", "StateIncomeTaxWith", "23 State income tax withheld"),
    B("1042S", "PayersStateTaxNum", "24 Payer’s state tax no."),
    B("1042S", "PayersStateCode", "25 Name of state"),
    B("1042S", "ProRataBasis", "PRO-RATA BASIS REPORTING"),

    // ---- 1097-BTC
    H("1097BTC", "IssuerIsInd", "Form 1097-BTC issuer is (check one):"),
    M("1097BTC", "IssuerIsInd", "1", "Issuer of bond or its agent filing 20XX Form 1097-BTC for credit being reported"),
    M("1097BTC", "IssuerIsInd", "2",
        "An entity or person that received or should have received a 20XX Form 1097-BTC and is distributing part or "
        "all of that credit to others"),
    B("1097BTC", "Total", "1 Total"),
    B("1097BTC", "Code", "2a Code"),
    B("1097BTC", "UniqueID", "2b Unique identifier"),
    B("1097BTC", "BondType", "3 Bond type"),
    H("1097BTC", "JanAmt", "4"),
    B("1097BTC", "JanAmt", "5a January"),
    B("1097BTC", "FebAmt", "5b February"),
    B("1097BTC", "MarAmt", "5c March"),
    B("1097BTC", "AprilAmt", "5d April"),
    B("1097BTC", "MayAmt", "5e May"),
    B("1097BTC", "JuneAmt", "5f June"),
    B("1097BTC", "JulyAmt", "5g July"),
    B("1097BTC", "AugAmt", "5h August"),
    B("1097BTC", "SeptAmt", "5i September"),
    B("1097BTC", "OctAmt", "5j October"),
    B("1097BTC", "NovAmt", "5k November"),
    B("1097BTC", "DecAmt", "5l December"),
    B("1097BTC", "Comments", "6 Comments"),

    // ---- 1098 (box 4 has no printed caption on the year's form)
    B("1098", "MortRecvFromPB", "1 Mortgage interest received from payer(s)/borrower(s)"),
    B("1098", "PointsPaidOnPPR", "2 Points paid on purchase of principal residence"),
    B("1098", "RefundOfOInt", "3 Refund of overpaid interest"),
    Since(2007, B("1098", "MortInsPrem", "4 Mortgage insurance premiums")),
    B("1098", "Box4Info", "4"),

    // ---- 1098-C
    B("1098C", "DateOfContribution", "1 Date of contribution"),
    B("1098C", "VYear", "2a Year"),
    B("1098C", "Make", "2b Make"),
    B("1098C", "Model", "2c Model"),
    B("1098C", "VehicleOrOthID", "3 Vehicle or other identification number"),
    B("1098C", "TransIndicator",
        "4a Donee certifies that vehicle was sold in arm’s length transaction to unrelated party"),
    B("1098C", "DateOfSale", "4b Date of sale"),
    B("1098C", "GrossProcFromSale", "4c Gross proceeds from sale (see instructions)"),
    B("1098C", "TransAftImpInd",
        "5a Donee certifies that vehicle will not be transferred for money, other property, or services before "
        "completion of material improvements or significant intervening use"),
    B("1098C", "TransBelFMVInd",
        "5b Donee certifies that vehicle is to be transferred to a needy individual for significantly below fair "
        "market value in furtherance of donee’s charitable purpose"),
    B("1098C", "VehicleDescrip",
        "5c Donee certifies the following detailed description of material improvements or significant intervening "
        "use and duration of use"),
    B("1098C", "ValueOfGoodsOrServ", "6b Value of goods and services provided in exchange for the vehicle"),
    B("1098C", "IntangReligBenInd",
        "6c Describe the goods and services, if any, that were provided. If this box is checked, donee certifies that "
        "the goods and services consisted solely of intangible religious benefits"),
    B("1098C", "GoodsAndServices", "6c"),
    B("1098C", "Deduct500orLessInd",
        "7 Under the law, the donor may not claim a deduction of more than $500 for this vehicle if this box is "
        "checked"),
    B("1098C", "DoneeInd", "6a Did you provide goods or services in exchange for the vehicle?"),

    // ---- 1098-E
    B("1098E", "StudentLoanIRBL", "1 Student loan interest received by lender"),
    B("1098E", "OrigFeesCapIntInd",
        "2 If checked, box 1 does not include loan origination fees and/or capitalized interest for loans made before "
        "September 1, 2004"),

    // ---- 1098-T
    B("1098T", "PayRecQTRE", "1 Payments received for qualified tuition and related expenses"),
    B("1098T", "AmtBillQTRE", "2 Amounts billed for qualified tuition and related expenses"),
    B("1098T", "MethodOfRepPriorAmtInd", "3 Check if you have changed your reporting method for 20XX"),
    B("1098T", "AdjMadeForPYear", "4 Adjustments made for a prior year"),
    B("1098T", "ScholOrGrants", "5 Scholarships or grants"),
    B("1098T", "AdjScholOrGFPYear", "6 Adjustments to scholarships or grants for a prior year"),
    B("1098T", "AcademicPerInd",
        "7 Check this box if the amount in box 1 or 2 includes amounts for an academic period beginning "
        "January–March 20XX"),
    B("1098T", "HalfStudentInd", "8 Check if at least half-time student"),
    B("1098T", "GradStudentInd", "9 Check if a graduate student"),
    B("1098T", "RemRefQTREIC", "10 Ins. contract reimb./refund"),

    // ---- 1099-A (box 3 is blank on the form)
    B("1099A", "DateOfLAcqOrKnowAbnd", "1 Date of lender’s acquisition or knowledge of abandonment"),
    B("1099A", "BalanceOfPO", "2 Balance of principal outstanding"),
    H("1099A", "FairMarketVOfP", "3"),
    B("1099A", "FairMarketVOfP", "4 Fair market value of property"),
    C("1099A", "PersonalLiabInd", "5 If checked, the borrower was personally liable for repayment of the debt"),
    B("1099A", "DescriptionOfProperty", "6 Description of property"),

    // ---- 1099-B
    T("1099B", "SecondTINNotice"),
    B("1099B", "CUSIPNum", "CUSIP number"),
    B("1099B", "DateOfSaleOrExchange", "1a Date of sale or exchange"),
    B("1099B", "DateOfAquisition", "1b Date of acquisition"),
    H("1099B", "TypeOfGainInd", "1c Type of gain or loss"),
    M("1099B", "TypeOfGainInd", "1", "Short-term"),
    M("1099B", "TypeOfGainInd", "2", "Long-term"),
    B("1099B", "StockOrOtherSymbol", "1d Stock or other symbol"),
    B("1099B", "QuantitySold", "1e Quantity sold"),
    B("1099B", "StocksBondsEtc", "2a Stocks, bonds, etc."),
    H("1099B", "GrossProcInd", "Reported to IRS"),
    M("1099B", "GrossProcInd", "1", "Gross proceeds"),
    M("1099B", "GrossProcInd", "2", "Gross proceeds less commissions and option premiums"),
    B("1099B", "LossNotAllowBox2aInd", "2b Check if loss not allowed based on amount in box 2a"),
    B("1099B", "CostOrOtherBasis", "3 Cost or other basis"),
    B("1099B", "FedIncomeTaxWith", "4 Federal income tax withheld"),
    B("1099B", "WashSaleLossDisallowed", "5 Wash sale loss disallowed"),
    H("1099B", "NonCoverSecInd", "6 Check if:"),
    B("1099B", "NonCoverSecInd", "a Noncovered security"),
    B("1099B", "BasisRepIrsInd", "b Basis reported to IRS"),
    B("1099B", "Bartering", "7 Bartering"),
    B("1099B", "Description", "8 Description"),
    B("1099B", "ProfitOrLossCur", "9 Profit or (loss) realized in 20XX on closed contracts"),
    B("1099B", "UnProfitOrLossPrior", "10 Unrealized profit or (loss) on open contracts—12/31/20XX"),
    B("1099B", "UnProfitOrLossCur", "11 Unrealized profit or (loss) on open contracts—12/31/20XX"),
    B("1099B", "AggregrateProfitOrLoss", "12 Aggregate profit or (loss) on contracts"),
    B("1099B", "State", "13 State"),
    B("1099B", "StateIDNo", "14 State identification no."),
    B("1099B", "StateIncTaxWith", "15 State tax withheld"),

    // ---- 1099-C
    B("1099C", "DateCanceled", "1 Date of identifiable event"),
    B("1099C", "AmtDebtCanc", "2 Amount of debt discharged"),
    B("1099C", "InterestIfIncAmt2", "3 Interest if included in box 2"),
    B("1099C", "DebtDescription", "4 Debt description"),
    B("1099C", "PersonalLiabInd", "5 Check here if the debtor was personally liable for repayment of the debt"),
    B("1099C", "IdentEventCode", "6 Identifiable event code"),
    B("1099C", "FairMarketValue", "7 Fair market value of property"),

    // ---- 1099-CAP
    B("1099CAP", "DateOfSaleOrExch", "1 Date of sale or exchange"),
    B("1099CAP", "AggregateAmtReceived", "2 Aggregate amount received*"),
    B("1099CAP", "NumSharesExch", "3 No. of shares exchanged"),
    B("1099CAP", "ClassesOfStockExch", "4 Classes of stock exchanged"),
    N("1099CAP", "ShareholderInd", "* The shareholder cannot claim a loss based on the amount in box 2."),

    // ---- 1099-DIV
    T("1099DIV", "SecondTINNot"),
    B("1099DIV", "TotalOrdDiv", "1a Total ordinary dividends"),
    B("1099DIV", "QualifiedDiv", "1b Qualified dividends"),
    B("1099DIV", "TotalCapGainDist", "2a Total capital gain distr."),
    B("1099DIV", "UnreSec1250Gain", "2b Unrecap. Sec. 1250 gain"),
    B("1099DIV", "Section1202Gain", "2c Section 1202 gain"),
    B("1099DIV", "Coll28RateGain", "2d Collectibles (28%) gain"),
    B("1099DIV", "NonDivDist", "3 Nondividend distributions"),
    B("1099DIV", "FedIncomeTaxWith", "4 Federal income tax withheld"),
    B("1099DIV", "InvestmentExpense", "5 Investment expenses"),
    B("1099DIV", "ForeignTaxPaid", "6 Foreign tax paid"),
    B("1099DIV", "ForeignCOrUSPoss", "7 Foreign country or U.S. possession"),
    B("1099DIV", "CashLiqDist", "8 Cash liquidation distributions"),
    B("1099DIV", "NonCashLiqDist", "9 Noncash liquidation distributions"),
    B("1099DIV", "ExemptIntDiv", "10 Exempt-interest dividends"),
    B("1099DIV", "SpecPrivBIntDiv", "11 Specified private activity bond interest dividends"),
    B("1099DIV", "State", "12 State"),
    B("1099DIV", "StateIDNo", "13 State identification no."),
    B("1099DIV", "StateIncTaxWith", "14 State tax withheld"),

    // ---- 1099-G
    B("1099G", "UnempComp", "1 Unemployment compensation"),
    B("1099G", "StateOrLocalITRCO", "2 State or local income tax refunds, credits, or offsets"),
    B("1099G", "TaxYearRefund", "3 Box 2 amount is for tax year"),
    B("1099G", "FedIncomeTaxWith", "4 Federal income tax withheld"),
    B("1099G", "AltTradeAdjAss", "5 ATAA/RTAA payments"),
    B("1099G", "TaxableGrants", "6 Taxable grants"),
    B("1099G", "AgriculturePayments", "7 Agriculture payments"),
    B("1099G", "TradeOrBizInd", "8 If checked, box 2 is trade or business income"),
    B("1099G", "MarketGain", "9 Market gain"),
    B("1099G", "StateCode", "10a State"),
    B("1099G", "StateIDNo", "10b State identification no."),
    B("1099G", "StateIncTaxWith", "11 State income tax withheld"),

    // ---- 1099-H
    B("1099H", "GrossAmtHIAP", "1 Amount of HCTC advance payments"),
    B("1099H", "NoMonthsElig", "2 No. of mos. HCTC advance payments received"),
    B("1099H", "AmtAdvPayJan", "3 January"),
    B("1099H", "AmtAdvPayFeb", "4 February"),
    B("1099H", "AmtAdvPayMar", "5 March"),
    B("1099H", "AmtAdvPayApr", "6 April"),
    B("1099H", "AmtAdvPayMay", "7 May"),
    B("1099H", "AmtAdvPayJune", "8 June"),
    B("1099H", "AmtAdvPayJuly", "9 July"),
    B("1099H", "AmtAdvPayAug", "10 August"),
    B("1099H", "AmtAdvPaySep", "11 September"),
    B("1099H", "AmtAdvPayOct", "12 October"),
    B("1099H", "AmtAdvPayNov", "13 November"),
    B("1099H", "AmtAdvPayDec", "14 December"),

    // ---- 1099-INT
    T("1099INT", "SecondTINNot"),
    B("1099INT", "SpecialDataEnt", "Payer’s RTN (optional)"),
    B("1099INT", "InzYdgHtmZxjSnsk6", "1 Interest income"),
    B("1099INT", "EarlyWithPenalty", "2 Early withdrawal penalty"),
    B("1099INT", "IntOnUSSavBTO", "3 Interest on U.S. Savings Bonds and Treas. obligations"),
    B("1099INT", "FedIncomeTaxWith", "4 Federal income tax withheld"),
    B("1099INT", "InvExp", "5 Investment expenses"),
    B("1099INT", "ForeignTaxPaid", "6 Foreign tax paid"),
    B("1099INT", "ForeignCOrUSPoss", "7 Foreign country or U.S. possession"),
    B("1099INT", "TaxExemptInterest", "8 Tax-exempt interest"),
    B("1099INT", "SpecPriActBondInt", "9 Specified private activity bond interest"),
    B("1099INT", "CUSIPNumber", "10 Tax-exempt bond CUSIP no."),
    B("1099INT", "State", "11 State"),
    B("1099INT", "StateIDNo", "12 State identification no."),
    B("1099INT", "StateIncTaxWith", "13 State tax withheld"),

    // ---- 1099-K (box 4 is blank on the form)
    B("1099K", "PSENameAndTelNumber", "PSE’S name and telephone number"),
    B("1099K", "GrossAmtOfMerchTPNetPay", "1 Gross amount of payment card/third party network transactions"),
    B("1099K", "MerchCatCode", "2 Merchant category code"),
    B("1099K", "NumPurchTrans", "3 Number of purchase transactions (optional)"),
    H("1099K", "JanAmt", "4"),
    B("1099K", "JanAmt", "5a January"),
    B("1099K", "FebAmt", "5b February"),
    B("1099K", "MarAmt", "5c March"),
    B("1099K", "AprAmt", "5d April"),
    B("1099K", "MayAmt", "5e May"),
    B("1099K", "JuneAmt", "5f June"),
    B("1099K", "JulAmt", "5g July"),
    B("1099K", "AugAmt", "5h August"),
    B("1099K", "SeptAmt", "5i September"),
    B("1099K", "OctAmt", "5j October"),
    B("1099K", "NovAmt", "5k November"),
    B("1099K", "DecAmt", "5l December"),
    H("1099K", "TypeOfFilerInd", "Check to indicate if FILER is a (an):"),
    M("1099K", "TypeOfFilerInd", "1", "Payment settlement entity (PSE)"),
    M("1099K", "TypeOfFilerInd", "2", "Electronic Payment Facilitator (EPF)/Other third party"),
    H("1099K", "TransRepInd", "Check to indicate transactions reported are:"),
    M("1099K", "TransRepInd", "1", "Payment card"),
    M("1099K", "TransRepInd", "2", "Third party network"),

    // ---- 1099-LTC
    B("1099LTC", "QualContractInd", "4 Qualified contract (optional)"),
    B("1099LTC", "GrossLongTCarBen", "1 Gross long-term care benefits paid"),
    B("1099LTC", "AccelDeathBenPaid", "2 Accelerated death benefits paid"),
    H("1099LTC", "TypeOfPayInd", "3 Check one:"),
    M("1099LTC", "TypeOfPayInd", "1", "Per diem"),
    M("1099LTC", "TypeOfPayInd", "2", "Reimbursed amount"),
    B("1099LTC", "SSNOfInsured", "INSURED’S social security no."),
    B("1099LTC", "NameOfInsured", "INSURED’S name"),
    B("1099LTC", "AddressOfInsured", "Street address (including apt. no.)"),
    B("1099LTC", "CityOfInsured", "City, state, and ZIP code"),
    H("1099LTC", "StatusOfIllInd", "5 Check, if applicable: (optional)"),
    M("1099LTC", "StatusOfIllInd", "1", "Chronically ill"),
    M("1099LTC", "StatusOfIllInd", "2", "Terminally ill"),
    B("1099LTC", "DateCertified", "Date certified"),

    // ---- 1099-MISC
    T("1099MISC", "SecondTINNot"),
    B("1099MISC", "Rents", "1 Rents"),
    B("1099MISC", "Royalties", "2 Royalties"),
    B("1099MISC", "OtherIncome", "3 Other income"),
    B("1099MISC", "FedIncomeTaxWith", "4 Federal income tax withheld"),
    B("1099MISC", "FishingBoatProc", "5 Fishing boat proceeds"),
    B("1099MISC", "MedicalAndHealthCP", "6 Medical and health care payments"),
    B("1099MISC", "NonemployeeComp", "7 Nonemployee compensation"),
    B("1099MISC", "SubPayInLieuDOI", "8 Substitute payments in lieu of dividends or interest"),
    B("1099MISC", "DirectSalesInd",
        "9 Payer made direct sales of $5,000 or more of consumer products to a buyer (recipient) for resale"),
    B("1099MISC", "CropsInsProc", "10 Crop insurance proceeds"),
    B("1099MISC", "ExcessGoldParaPay", "13 Excess golden parachute payments"),
    B("1099MISC", "GrossProcPaidAtt", "14 Gross proceeds paid to an attorney"),
    B("1099MISC", "Section409ADef", "15a Section 409A deferrals"),
    B("1099MISC", "Section409AInc", "15b Section 409A income"),
    B("1099MISC", "StateIncTaxWith", "16 State tax withheld"),
    B("1099MISC", "StatePayerStateNoA", "17 State/Payer’s state no."),
    B("1099MISC", "StateIncome", "18 State income"),

    // ---- 1099-OID
    T("1099OID", "SecondTINNot"),
    B("1099OID", "OriginalIssueDiscCur", "1 Original issue discount for 20XX"),
    B("1099OID", "OtherPerInt", "2 Other periodic interest"),
    B("1099OID", "EarlyWithPen", "3 Early withdrawal penalty"),
    B("1099OID", "FedIncomeTaxWith", "4 Federal income tax withheld"),
    B("1099OID", "Description", "5 Description"),
    B("1099OID", "OrigIssueDiscOnUST", "6 Original issue discount on U.S. Treasury obligations"),
    B("1099OID", "InvestmentExpense", "7 Investment expenses"),
    B("1099OID", "State", "8 State"),
    B("1099OID", "StateIDNo", "9 State identification no."),
    B("1099OID", "StateIncTaxWith", "10 State tax withheld"),

    // ---- 1099-PATR
    T("1099PATR", "SecondTINNot"),
    B("1099PATR", "PatronageDiv", "1 Patronage dividends"),
    B("1099PATR", "NonPatronageDiv", "2 Nonpatronage distributions"),
    B("1099PATR", "PerUnitRetAlloc", "3 Per-unit retain allocations"),
    B("1099PATR", "FedIncomeTaxWith", "4 Federal income tax withheld"),
    B("1099PATR", "RedNonNotRetAlloc", "5 Redemption of nonqualified notices and retain allocations"),
    B("1099PATR", "DecQualProActInc", "6 Domestic production activities deduction"),
    B("1099PATR", "InvestmentCredit", "7 Investment credit"),
    B("1099PATR", "WorkOppCredit", "8 Work opportunity credit"),
    B("1099PATR", "PatAltMinTaxAdj", "9 Patron’s AMT adjustment"),
    B("1099PATR", "PassThroughCredDed", "10 Other credits and deductions"),

    // ---- 1099-Q
    B("1099Q", "GrossDistribution", "1 Gross distribution"),
    B("1099Q", "Earnings", "2 Earnings"),
    B("1099Q", "Basis", "3 Basis"),
    B("1099Q", "TtoTTransInd", "4 Trustee-to-trustee transfer"),
    H("1099Q", "TypeOfTuitionPayment", "5 Check one: Qualified tuition program—"),
    M("1099Q", "TypeOfTuitionPayment", "1", "Private"),
    M("1099Q", "TypeOfTuitionPayment", "2", "or State"),
    M("1099Q", "TypeOfTuitionPayment", "3", "Coverdell ESA"),
    B("1099Q", "DesigBenefic", "6 If this box is checked, the recipient is not the designated beneficiary"),

    // ---- 1099-R
    B("1099R", "DateDesigRothContrib", "11 1st year of desig. Roth contrib."),
    B("1099R", "GrossDistribution", "1 Gross distribution"),
    B("1099R", "TaxableAmount", "2a Taxable amount"),
    B("1099R", "TaxAmtNotDetInd", "2b Taxable amount not determined"),
    B("1099R", "TotalDistribInd", "Total distribution"),
    B("1099R", "CapitalGain", "3 Capital gain (included in box 2a)"),
    B("1099R", "FedIncomeTaxWith", "4 Federal income tax withheld"),
    B("1099R", "EmpContInsPrem", "5 Employee contributions/Designated Roth contributions or insurance premiums"),
    B("1099R", "NetUnrelAppEmpSec", "6 Net unrealized appreciation in employer’s securities"),
    B("1099R", "DistribCode", "7 Distribution code(s)"),
    B("1099R", "IRSSEPSIMPInd", "IRA/SEP/SIMPLE"),
    B("1099R", "Other", "8 Other"),
    B("1099R", "OtherPerc", "%"),
    B("1099R", "PercentTotalDistrib", "9a Your percentage of total distribution"),
    B("1099R", "TotalEmpCont", "9b Total employee contributions"),
    B("1099R", "StateIncTaxWith", "12 State tax withheld"),
    B("1099R", "StatePayerStateNo", "13 State/Payer’s state no."),
    B("1099R", "StateDistrib", "14 State distribution"),
    B("1099R", "LocalIncTaxWith", "15 Local tax withheld"),
    B("1099R", "NameOfLocality", "16 Name of locality"),
    B("1099R", "LocalDistrib", "17 Local distribution"),
    B("1099R", "AmountAllocToIRRW5Year", "10 Amount allocable to IRR within 5 years"),

    // ---- 1099-S
    B("1099S", "DateOfClosing", "1 Date of closing"),
    B("1099S", "GrossProceeds", "2 Gross proceeds"),
    B("1099S", "AddressOrLegalDescrip", "3 Address or legal description (including city, state, and ZIP code)"),
    B("1099S", "PropServInd",
        "4 Transferor received or will receive property or services as part of the consideration (if checked)"),
    B("1099S", "BuyerPartRelTaxes", "5 Buyer’s part of real estate tax"),

    // ---- 1099-SA
    B("1099SA", "GrossDistribution", "1 Gross distribution"),
    B("1099SA", "EarningsOnExcCont", "2 Earnings on excess cont."),
    B("1099SA", "DistribCode", "3 Distribution code"),
    B("1099SA", "FairMktVOADOD", "4 FMV on date of death"),
    H("1099SA", "HSAInd", "5"),
    B("1099SA", "HSAInd", "HSA"),
    B("1099SA", "ArcherMSAInd", "Archer MSA"),
    B("1099SA", "MediAdvMSAInd", "MA MSA"),

    // ---- 5498
    B("5498", "IRAContrib", "1 IRA contributions (other than amounts in boxes 2–4, 8–10, 13a, and 14a)"),
    B("5498", "RolloverContrib", "2 Rollover contributions"),
    B("5498", "RothConvAmt", "3 Roth IRA conversion amount"),
    B("5498", "RecharContrib", "4 Recharacterized contributions"),
    B("5498", "FairMarkVOA", "5 Fair market value of account"),
    B("5498", "LifeInsCostAmt1", "6 Life insurance cost included in box 1"),
    H("5498", "IRAInd", "7"),
    B("5498", "IRAInd", "IRA"),
    B("5498", "SEPInd", "SEP"),
    B("5498", "SIMPLEInd", "SIMPLE"),
    B("5498", "RothIRAInd", "Roth IRA"),
    B("5498", "SEPContrib", "8 SEP contributions"),
    B("5498", "SIMPLEContrib", "9 SIMPLE contributions"),
    B("5498", "RothIRAContrib", "10 Roth IRA contributions"),
    B("5498", "RMDInd", "11 Check if RMD for 20XX"),
    B("5498", "RMDDate", "12a RMD date"),
    B("5498", "RMDAmount", "12b RMD amount"),
    B("5498", "PostPonContrib", "13a Postponed contribution"),
    B("5498", "PostPonYear", "13b Year"),
    B("5498", "PostPonCode", "13c Code"),
    B("5498", "Repay", "14a Repayments"),
    B("5498", "RepayCode", "14b Code"),

    // ---- 5498-ESA
    B("5498ESA", "CoverESAContrib", "1 Coverdell ESA contributions"),
    B("5498ESA", "RolloverContrib", "2 Rollover contributions"),

    // ---- 5498-SA
    B("5498SA", "EmpSelfMSACCurFuCur",
        "1 Employee or self-employed person’s Archer MSA contributions made in 20XX and 20XX for 20XX"),
    B("5498SA", "TotalCur", "2 Total contributions made in 20XX"),
    B("5498SA", "TotalHSAMSAContribForCur", "3 Total HSA or Archer MSA contributions made in 20XX for 20XX"),
    B("5498SA", "RolloverContrib", "4 Rollover contributions"),
    B("5498SA", "FairMktVHSAMSA", "5 Fair market value of HSA, Archer MSA, or MA MSA"),
    H("5498SA", "HSAInd", "6"),
    B("5498SA", "HSAInd", "HSA"),
    B("5498SA", "ArcherMSAInd", "Archer MSA"),
    B("5498SA", "MedicAdvMSAInd", "MA MSA"),

    // ---- W-2G
    B("W2G", "GrossWinnings", "1 Gross winnings"),
    B("W2G", "FedIncomeTaxWith", "2 Federal income tax withheld"),
    B("W2G", "TypeOfWagerCode", "3 Type of wager"),
    B("W2G", "DateWon", "4 Date won"),
    B("W2G", "TransactionNum", "5 Transaction"),
    B("W2G", "Race", "6 Race"),
    B("W2G", "WinningsFIW", "7 Winnings from identical wagers"),
    B("W2G", "Cashier", "8 Cashier"),
    B("W2G", "Window", "10 Window"),
    B("W2G", "FirstID", "11 First I.D."),
    B("W2G", "SecondID", "12 Second I.D."),
    B("W2G", "StatePayerStateNo", "13 State/Payer’s state identification no."),
    B("W2G", "StateIncTaxWith", "14 State income tax withheld"),

    // ---- 3921
    B("3921", "DateGrantOption", "1 Date option granted"),
    B("3921", "DateOptionExercised", "2 Date option exercised"),
    B("3921", "ExPricePerShare", "3 Exercise price per share"),
    B("3921", "FMVOfShareOnExDate", "4 Fair market value per share on exercise date"),
    B("3921", "NumSharesTran", "5 No. of shares transferred"),
    B("3921", "IfOtherThanTransInfo",
        "6 If other than TRANSFEROR, name, address, and EIN of corporation whose stock is being transferred"),

    // ---- 3922
    B("3922", "DateOptGrantToTrans", "1 Date option granted"),
    B("3922", "DateOptionExByTrans", "2 Date option exercised"),
    B("3922", "FMVPShareOnGrantDate", "3 Fair market value per share on grant date"),
    B("3922", "FMVOfShareOnExDate", "4 Fair market value per share on exercise date"),
    B("3922", "ExPricePerShare", "5 Exercise price paid per share"),
    B("3922", "NumSharesTrans", "6 No. of shares transferred"),
    B("3922", "DateLegalTitleTransByTrans", "7 Date legal title transferred"),
    B("3922", "ExPricePerShareDet",
        "8 Exercise price per share determined as if the option was exercised on the date shown in box 1"),
};

// Each row gives, by position, the form id, the captions of the payer block, the payer's number,
// the recipient's number and the recipient's name, then account, street and city. A row that stops
// early leaves the rest to the defaults of Blocks; the 1098-T and the 1099-S go one further for
// their own account caption. The 1042-S and W-2G set street and city to empty because their name
// caption already covers the address. The W-2G has to spell out its account caption as well, since
// a later position cannot be filled while an earlier one is skipped.
constexpr Blocks kBlocks[] = {
    {"1042S",
        "12a WITHHOLDING AGENT’S name; 12b Address (number and street); 12c Additional address line (room or suite "
        "no.); 12d City or town, province or state, country, ZIP or foreign postal code",
        "11 Withholding agent’s EIN", "14 Recipient’s U.S. TIN, if any",
        "13a RECIPIENT’S name; 13c Address (number and street); 13d Additional address line (room or suite no.); "
        "13e City or town, province or state, country, ZIP or foreign postal code",
        "22 Recipient account number (optional)", "", ""},
    {"1097BTC", "FORM 1097-BTC ISSUER’S name, street address, city, state, ZIP code, and telephone no.",
        "FORM 1097-BTC ISSUER’S federal identification number", "RECIPIENT’S federal identification number",
        kRecipName},
    {"1098", "RECIPIENT’S/LENDER’S name, address, and telephone number", "RECIPIENT’S federal identification no.",
        "PAYER’S social security number", "PAYER’S/BORROWER’S name"},
    {"1098C", "DONEE’S name, street address, city, state, ZIP code, and telephone no.",
        "DONEE’S federal identification number", "DONOR’S identification number", "DONOR’S name"},
    {"1098E", "RECIPIENT’S/LENDER’S name, address, and telephone number", "RECIPIENT’S federal identification no.",
        "BORROWER’S social security number", "BORROWER’S name"},
    {"1098T", "FILER’S name, street address, city, state, ZIP code, and telephone number",
        "FILER’S federal identification no.", "STUDENT’S social security number", "STUDENT’S name",
        "Service Provider/Acct. No. (see instr.)"},
    {"1099A", "LENDER’S name, street address, city, state, ZIP code, and telephone no.",
        "LENDER’S federal identification number", "BORROWER’S identification number", "BORROWER’S name"},
    {"1099B", kPayer, kPayerTin, kRecipTin, kRecipName},
    {"1099C", "CREDITOR’S name, street address, city, state, ZIP code, and telephone no.",
        "CREDITOR’S federal identification number", "DEBTOR’S identification number", "DEBTOR’S name"},
    {"1099CAP", "CORPORATION’S name, street address, city, state, ZIP code, and telephone no.",
        "CORPORATION’S federal identification number", "SHAREHOLDER’S identification number", "SHAREHOLDER’S name"},
    {"1099DIV", kPayer, kPayerTin, kRecipTin, kRecipName},
    {"1099G", kPayer, kPayerTin, kRecipTin, kRecipName},
    {"1099H", "ISSUER’S/PROVIDER’S name, street address, city, state, ZIP code, and telephone no.",
        "ISSUER’S/PROVIDER’S federal identification no.", kRecipTin, kRecipName},
    {"1099INT", kPayer, kPayerTin, kRecipTin, kRecipName},
    {"1099K", "FILER’S name, street address, city, state, ZIP code, and telephone no.",
        "FILER’S federal identification no.", "PAYEE’S taxpayer identification no.", "PAYEE’S name"},
    {"1099LTC", kPayer, kPayerTin, "POLICYHOLDER’S identification number", "POLICYHOLDER’S name"},
    {"1099MISC", kPayer, kPayerTin, kRecipTin, kRecipName},
    {"1099OID", kPayer, kPayerTin, kRecipTin, kRecipName},
    {"1099PATR", kPayer, kPayerTin, kRecipTin, kRecipName},
    {"1099Q", "PAYER’S/TRUSTEE’S name, street address, city, state, ZIP code, and telephone no.",
        "PAYER’S/TRUSTEE’S federal identification no.", "RECIPIENT’S social security number", kRecipName},
    {"1099R", "PAYER’S name, street address, city, state, and ZIP code", kPayerTin, kRecipTin, kRecipName},
    {"1099S", "FILER’S name, street address, city, state, ZIP code, and telephone no.",
        "FILER’S federal identification number", "TRANSFEROR’S identification number", "TRANSFEROR’S name",
        "Account or escrow number (see instructions)"},
    {"1099SA", "TRUSTEE’S/PAYER’S name, street address, city, state, and ZIP code", kPayerTin, kRecipTin, kRecipName},
    {"5498", kTrustee, kTrusteeTin, "PARTICIPANT’S social security number", "PARTICIPANT’S name"},
    {"5498ESA", kTrustee, kTrusteeTin, "BENEFICIARY’S identification number", "BENEFICIARY’S name"},
    {"5498SA", "TRUSTEE’S name, street address, city, state, and ZIP code", "TRUSTEE’S federal identification number",
        "PARTICIPANT’S identification number", "PARTICIPANT’S name"},
    {"W2G", "PAYER’S name, address, ZIP code, federal identification number, and telephone number",
        "Federal identification number", "9 Winner’s taxpayer identification no.",
        "WINNER’S name, address (including apt. no.), and ZIP code", "Account number (see instructions)", "", ""},
    {"3921", "TRANSFEROR’S name, street address, city, state, and ZIP code",
        "TRANSFEROR’S federal identification number", "EMPLOYEE’S identification number", "EMPLOYEE’S name"},
    {"3922", "CORPORATION’S name, street address, city, state, and ZIP code",
        "CORPORATION’S federal identification number", "EMPLOYEE’S identification number", "EMPLOYEE’S name"},
};

// ---- Checks made by the build.

static_assert(
    NoneRefused<FormCatalogue::unknownField(kRows), "a printed caption names a field the form does not have">());

// Looks for two rows that one lookup could not tell apart. The part is compared because a heading
// and a box may share a key, and the code because members of a group do: the three RecipUSTINType
// members of the 1042-S differ only in "1", "2" and "3" and pass. Caption and firstYear are left
// out, so a field cannot have one caption for older years and another for newer ones as two rows;
// the second would be refused even with a different year.
constexpr RefusedField rowTwice()
{
    // j starts behind i, so each pair is compared once and a row never meets itself. The later row
    // of a pair is the one reported. The work grows with the square of the number of rows and is
    // done by the compiler, which limits the steps of a constant evaluation, so a much longer
    // table may reach that limit.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        for (std::size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].formId == kRows[j].formId && kRows[i].key == kRows[j].key && kRows[i].part == kRows[j].part
                && kRows[i].code == kRows[j].code)
                return RefusedField::Of(kRows[j].formId, kRows[j].key);
    // An empty RefusedField means that nothing was refused.
    return {};
}
// find() stops at the first match, so without this check a doubled row would compile and its
// caption would never be printed. The function's result is a template argument, which forces the
// compiler to evaluate it.
static_assert(NoneRefused<rowTwice(), "a field has two printed captions of one kind">());

// Ties the code to the part in both directions. A member without a code could not be told from the
// others of its group, and a box, heading or note with a code would never be found, because the
// lookups for those parts ask for an empty code.
constexpr RefusedField memberCodeWrong()
{
    // The two sides are equal exactly in the wrong cases. A member with an empty code gives true
    // == true and is refused; a box with code "1" gives false == false and is refused too. A
    // member with a code and a box without one give unequal sides and pass.
    for (const Row& r : kRows)
        if ((r.part == Part::Member) == r.code.empty())
            return RefusedField::Of(r.formId, r.key);
    // Reached only when each row has passed. The loop reports the first wrong row, so several
    // mistakes show up one build at a time.
    return {};
}
// member() relies on this: since no member row has an empty code, asking for an empty code yields
// nullptr and not some arbitrary check box.
static_assert(NoneRefused<memberCodeWrong(), "a member without its code, or a code on another row">());

// Checks that kBlocks and the catalogue list the same forms, in two steps: each catalogue form has
// exactly one row, and there are no rows beyond those. The order of the two tables may differ.
constexpr bool everyFormHasBlocks()
{
    // Going through the catalogue and not through kBlocks is what finds a form that has no row at
    // all.
    for (const FormEntry& form : FormCatalogue::kForms) {
        // Counts matches instead of stopping at the first, so that a form entered twice gives 2
        // and fails like a form with 0. blocks() would silently use the first of two rows.
        int n = 0;
        for (const Blocks& b : kBlocks)
            n += b.formId == form.formId ? 1 : 0;
        // Unlike the other checks this one returns a plain bool, so the failed build does not name
        // the form.
        if (n != 1)
            return false;
    }
    // Catches a row whose form id is not in the catalogue, which the loop above cannot see. With
    // 29 forms and a 30th row under a mistyped id, each form still counts 1, but 30 and 29 differ
    // and the build stops.
    return std::size(kBlocks) == std::size(FormCatalogue::kForms);
}
// Thanks to this, blocks() gives a row for any form id taken from the catalogue, and nullptr means
// that the id itself is unknown. A form added to the catalogue needs its row here before the
// program builds again.
static_assert(everyFormHasBlocks(), "every form has one row of block captions");

// The one search behind the four public lookups. All four values must match exactly, including
// case, and form ids carry no hyphen: "1099MISC" is found, "1099-MISC" is not. The default empty
// code is not a wildcard; it matches only rows without a code, which is right for every part
// except Member. It tests neither firstYear nor the flags of the row.
const Row* find(std::string_view formId, std::string_view key, Part part, std::string_view code = {})
{
    // The rows are taken by reference because the address of the match is returned. With a copy in
    // the loop variable, that pointer would dangle as soon as the function returned.
    for (const Row& r : kRows)
        if (r.formId == formId && r.key == key && r.part == part && r.code == code)
            return &r;
    // No match is an ordinary result and not an error, since many fields have no heading or note,
    // so callers have to test the pointer.
    return nullptr;
}

} // namespace

// Gives the whole table, for callers that walk through it instead of asking for one field.
// Headings, members and notes are in it beside the boxes, and rows with a first year or a limit on
// copies are not filtered out.
std::span<const Row> rows()
{
    // The span does not own the rows. It stays valid for the whole run because kRows has static
    // storage.
    return kRows;
}

// Also finds the rows made by C, T and Since, since they are boxes too. The key of a one-of group
// gives nullptr, because its rows are a heading and members: TypeOfTuitionPayment of the 1099-Q
// has no box row. Where a key has both, this is the box: NonCoverSecInd of the 1099-B gives "a
// Noncovered security" and not "6 Check if:".
const Row* box(std::string_view formId, std::string_view key)
{
    return find(formId, key, Part::Box);
}

// The code is the value that the group has when this check box is the checked one, so a stored
// value can be passed straight in. For the 1099-Q, TypeOfTuitionPayment with "3" gives "Coverdell
// ESA", while "4" or an empty value, as when no box is checked, gives nullptr.
const Row* member(std::string_view formId, std::string_view key, std::string_view code)
{
    return find(formId, key, Part::Member, code);
}

// Takes the key that the heading borrows, so the caller needs no separate name for it: JanAmt on
// the 1099-K gives the bare number "4", while box() gives "5a January" for the same key.
const Row* heading(std::string_view formId, std::string_view key)
{
    return find(formId, key, Part::Heading);
}

// The result is a full sentence to be printed as it stands, with no box number in front and no
// input beside it.
const Row* note(std::string_view formId, std::string_view key)
{
    return find(formId, key, Part::Note);
}

// Joins the captions of name, street and city into one text for copies that print the recipient as
// a single block. With "A", "B" and "C" the result is "A; B; C"; with an empty street it is "A;
// C". The caller gets its own string, independent of the table.
std::string Blocks::recipientBlock() const
{
    // The name always comes first and without a test, so the separator can be put before each
    // later part and none is left at the end.
    std::string out(recipName);
    // Skipping empty captions is what makes the 1042-S and W-2G work: both have empty street and
    // city, so their name caption is returned alone, without a trailing "; ".
    for (std::string_view line : {street, city})
        if (!line.empty())
            out.append("; ").append(line);
    return out;
}

// Returns the single row of block captions for a form, by exact form id. The pointer leads into
// the constant table, so it stays valid and must not be freed.
const Blocks* blocks(std::string_view formId)
{
    // By reference for the same reason as in find(). The first match is also the only one, as
    // everyFormHasBlocks allows one row per form.
    for (const Blocks& b : kBlocks)
        if (b.formId == formId)
            return &b;
    // Reached only for an id that the catalogue does not list, such as one written with a hyphen.
    return nullptr;
}

} // namespace PrintedCaptions

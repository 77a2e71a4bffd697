/*
 * Holds the box rows of 1042-S, 1097-BTC, the 1098 family, the 5498 family, W-2G, 3921 and 3922,
 * with the lists of fields that get no box. A field with several choices takes one member row per
 * choice, all with the same key and each with its own code; USFedTaxWithInd, for example, has the
 * codes 0, 1 and 2. A mirror row repeats the key of a text row, as box 19c does with the country
 * of box 18, and keyTwice accepts that because mirrors belong to none of its groups. kPanels in
 * PanelTable.cpp binds these arrays to their forms and checks them during the build.
 */
#pragma once

#include "forms/PanelRows.h"

// The panels of the forms outside the 1099 series.
namespace PanelRows {

// ---- 1042-S
inline constexpr PanelBox k1042SBoxes[] = {
    text("IncomeCode", "1 Income code", 2),
    amount("GrossIncome", "2 Gross income"),
    amount("WithholdAllow", "3 Witholding allowance"),
    amount("NetIncome", "4 Net income"),
    text("TaxRate", "5 Tx Rt:", 5),
    text("ExemptionCode", "6 Exmp Cd:", 2),
    amount("USFedTaxWith", "7 Federal Tx With."),
    amount("WithByOtherAgents", "8 With. by oth. Ag."),
    amount("TotalWithCredit", "9 Total with. Cr."),
    amount("AmountRepaid", "10 Amount repaid to recipient", 9),
    recip("Name1"),
    recip("Name2", kBeside),
    help(text("RecipCode", "13b Recip Code", 9, kNewRow),
        "Enter the appropriate Recipient Code. Refer to the list of appropriate codes in the current paper "
        "Instructions for Form 1042-S. No other codes or values are valid."),
    heading("00 Federal Tax Withheld Indicator:", kNewRow),
    member("USFedTaxWithInd", "0", "Correctly Reported"),
    member("USFedTaxWithInd", "1", "Over withheld"),
    member("USFedTaxWithInd", "2", "Under withheld"),
    recip("Address1"),
    help(text("RecipAddress2", "13d Additional Address line (room or suite no.)", 50, kWide | kNewRow),
        "Enter the recipients additional address."),
    recip("City"),
    recip("State"),
    help(text("RecipProvCode", "13e Province", 50, kCityLine),
        "Enter only the two-alpha character Province Code as shown in the Province Code Table."),
    help(text("RecipCountryCode", "13e Country", 50, kCityLine),
        "Enter the two-character Country Code abbreviation. See the current paper Instructions for Form 1042-S for "
        "the appropriate codes."),
    recip("ZipCode"),
    // One row under the recipient's TIN (box 14).
    heading("14b TIN type", kUnderPayer | kLine),
    at(member("RecipUSTINType", "0", "No TIN Req."), kUnderPayer | kLine),
    at(member("RecipUSTINType", "1", "SSN/ITIN"), kUnderPayer),
    at(member("RecipUSTINType", "2", "EIN"), kUnderPayer),
    at(member("RecipUSTINType", "3", "QI/WP/WT"), kUnderPayer),
    at(member("RecipUSTINType", "4", "TIN Req/NP"), kUnderPayer),
    help(text("RecipForeignTaxID", "15 Recipients foreign tax id, number if any", 22, kNewRow),
        "Enter the TaxID of the recipient."),
    text("RecipCRCodeTP", "16 Country Code", 2),
    help(text("NQIFlowThroughPTPName1", "17 NQI's/FLOW-THROUGH ENTITY's name", 40, kNewRow),
        "Enter the Name 1 field. You can enter up to 40 characters. Use the second name field(to the right), only if "
        "you need additional space. "),
    help(text("NQIFlowThroughPTPName2", "17 (continued)", 40), "Enter the additional name line in this field. "),
    text("NQIFlowThroughPTPCountryC", "18 Country Code", 2),
    text("NQIFlowThroughPTPStreet1", "19a NQI's/Entity's address (number and street)", 40),
    text("NQIFlowThroughPTPStreet2", "19b Additional address line (roome or suite no.)", 40),
    text("NQIFlowThroughPTPCity", "19c City or town, province or state, country, ZIP or foreign p.c.", 40, kLine),
    text("NQIFlowThroughPTPStateCode", "19c State", 2),
    help(text("NQIFlowThroughPTPProvCode", "19c Province", 2), " "),
    mirror("NQIFlowThroughPTPCountryC", "19c Country", 2),
    text("NQIFlowThroughPTPZipCode", "19c ZIP", 9),
    text("NQIFlowThroughPTPUSTIN", "20 NQI's/Entity's U.S. TIN, if any", 9, kNewRow),
    text("PayersName", "21 PAYER's name and TIN (if different from witholding agent's)", 40),
    text("PayersUSTIN", "21 PAYER's TIN", 9),
    recip("AccountNum"),
    amount("StateIncomeTaxWith", "23 State income tax wh.", 0, kNewRow),
    text("PayersStateTaxNum", "24 Payers St. Tx No.", 10),
    text("PayersStateCode", "25 State ID No.", 2),
    recip("TaxID"),
    indicator("ProRataBasis", "PRO RATA"),
    recip("ForeignCountry"),
};
// The 1042-S panel has text rows for NQIFlowThroughPTPName1 and NQIFlowThroughPTPName2 but none
// for the third name, so the field is declared here to satisfy fieldWithoutBox. State tax needs no
// entry, because this form keeps it under the key StateIncomeTaxWith, which has box 23. The shared
// lists of the 1099 panels do not fit here: they spell the key StateIncTaxWith, and an entry is
// accepted only if the form itself has a field of exactly that name. If the third name ever gets a
// row, this entry has to go in the same change.
inline constexpr std::string_view k1042SBoxless[] = {"NQIFlowThroughPTPName3"};

// ---- 1097-BTC
inline constexpr PanelBox k1097BTCBoxes[] = {
    recip("TaxID"),
    recip("Name1"),
    recip("Name2"),
    recip("Address1"),
    recip("City"),
    recip("State"),
    recip("ZipCode"),
    heading("Form 1097-BTC issuer is (check one):", kLeftCol),
    at(member("IssuerIsInd", "1", "Issuer of bond or its agent filing 20XX Form 1097-BTC for credit being reported"),
        kLeftCol),
    at(member("IssuerIsInd", "2",
           "An entity or person that received or should have received a 20XX Form 1097-BTC and is distributing part or "
           "all of that credit to others"),
        kLeftCol),
    help(amount("Total", "1 Total", 50, kNewRow), " "),
    // A one-letter code, an identifier of up to 39 characters and a three-digit bond type.
    help(text("Code", "2a Code", 1, kNewRow), " "),
    help(text("UniqueID", "2b Unique Identifier", 39, kNewRow), " "),
    help(text("BondType", "3 Bond Type", 3, kNewRow), " "),
    heading("4"),
    help(amount("JanAmt", "5a January", 0, kNewRow), " "),
    help(amount("FebAmt", "5b February"), " "),
    help(amount("MarAmt", "5c March"), " "),
    help(amount("AprilAmt", "5d April"), " "),
    help(amount("MayAmt", "5e May"), " "),
    help(amount("JuneAmt", "5f June"), " "),
    help(amount("JulyAmt", "5g July"), " "),
    help(amount("AugAmt", "5h August"), " "),
    help(amount("SeptAmt", "5i September"), " "),
    help(amount("OctAmt", "5j October"), " "),
    help(amount("NovAmt", "5k November"), " "),
    help(amount("DecAmt", "5l December"), " "),
    help(text("Comments", "6 Comments", 255, kWide | kMultiLine), " "),
    recip("AccountNum"),
    recip("ForeignCountry"),
};

// ---- 1098
inline constexpr PanelBox k1098Boxes[] = {
    amount("MortRecvFromPB", "1 Mortgage interest received from payer(s)/borrower(s)"),
    amount("PointsPaidOnPPR", "2 Points paid on purchase of principal residence"),
    amount("RefundOfOInt", "3 Refund of overpaid interest"),
    help(amount("MortInsPrem", "4 Mortgage insurance premiums"),
        "The mortgage insurance premiums the borrower paid in the year. They print in box 4 and are filed with "
        "the IRS."),
    text("Box4Info", "4", 0, kWide | kMultiLine),
};

// ---- 1098-C: no Name2 and no AccountNum box
inline constexpr PanelBox k1098CBoxes[] = {
    recip("TaxID"),
    recip("Name1"),
    recip("Address1"),
    recip("City"),
    recip("State"),
    recip("ZipCode"),
    date("DateOfContribution", "1 Date of contribution"),
    year("VYear", "2a Year", 4),
    text("Make", "2b Make", 26),
    text("Model", "2b Model", 26),
    text("VehicleOrOthID", "3 Vehicle or other identification number", 25, kWide),
    indicator("TransIndicator",
        "4a Donee certifies that vehicle was sold in arm’s length transaction to unrelated party", kWide),
    date("DateOfSale", "4b Date of sale"),
    amount("GrossProcFromSale", "4c Gross proceeds from sale (see instructions)"),
    indicator("TransAftImpInd",
        "5a Donee certifies that vehicle will not be transferred for money, other property, or services before "
        "completion of material improvements or significant intervening use",
        kWide),
    indicator("TransBelFMVInd",
        "5b Donee certifies that vehicle is to be transferred to a needy individual for significantly below fair "
        "market value in furtherance of donee’s charitable purpose",
        kWide),
    text("VehicleDescrip",
        "5c Donee certifies the following detailed description of material improvements or significant intervening "
        "use and duration of use",
        255, kWide | kMultiLine | kScroll),
    amount("ValueOfGoodsOrServ", "6b Value of goods and services provided in exchange for the vehicle", 0, kNewRow),
    indicator("IntangReligBenInd",
        "6c Describe the goods and services, if any, that were provided. If this box is checked, donee certifies that "
        "the goods and services consisted solely of intangible religious benefits",
        kWide),
    text("GoodsAndServices", "6c", 255, kWide | kMultiLine | kScroll),
    indicator("Deduct500orLessInd",
        "7 Under the law, the donor may not claim a deduction of more than $500 for this vehicle if this box is "
        "checked",
        kWide),
    recip("ForeignCountry"),
    // Drawn between 5c and 6b (the layout's place order), visited last.
    yesNo("DoneeInd", "6a Did you provide goods or services in exchange for the vehicle?"),
};

// ---- 1098-E
inline constexpr PanelBox k1098EBoxes[] = {
    amount("StudentLoanIRBL", "1 Student loan interest received by lender"),
    indicator("OrigFeesCapIntInd",
        "2  If checked, box 1 does NOT include loan origination fees and/or capitalized interest for loans made "
        "before September 1, 2004",
        kFocusHelp | kWide | kNewRow),
};

// ---- 1098-T
inline constexpr PanelBox k1098TBoxes[] = {
    amount("PayRecQTRE", "1 Payments received for qualified tuition and related expenses"),
    amount("AmtBillQTRE", "2 Amounts billed for qualified tuition and related expenses"),
    indicator(
        "MethodOfRepPriorAmtInd", "3 Check if you have changed your reporting method for 20XX", kFocusHelp | kWide),
    amount("AdjMadeForPYear", "4 Adjustments made for a prior year"),
    amount("ScholOrGrants", "5 Scholarships or grants"),
    amount("AdjScholOrGFPYear", "6 Adjustments to scholarships or grants for a prior year"),
    indicator("AcademicPerInd",
        "7 Check this box if the amount in box 1 or 2 includes amounts for an academic period begn. Jan - Mar XX",
        kFocusHelp | kWide),
    indicator("HalfStudentInd", "8 Check if at least half-time student", kFocusHelp),
    indicator("GradStudentInd", "9 Check if a graduate student ", kFocusHelp),
    amount("RemRefQTREIC", "10 Ins. cntrct reimb./refnd", 0, kNewRow),
};

// ---- 5498
inline constexpr PanelBox k5498Boxes[] = {
    recip("TaxID"),
    recip("Name1"),
    recip("Name2"),
    recip("Address1"),
    recip("City"),
    recip("State"),
    recip("ZipCode"),
    recip("AccountNum"),
    amount("IRAContrib", "1 IRA contributions (other than amounts in boxes 2–4 and 8–10)"),
    amount("RolloverContrib", "2 Rollover contributions"),
    amount("RothConvAmt", "3 Roth IRA conversion amount"),
    amount("RecharContrib", "4 Recharacterized contributions"),
    amount("FairMarkVOA", "5 Fair market value of account"),
    amount("LifeInsCostAmt1", "6 Life insurance cost included in box 1"),
    heading("7", kNewRow),
    indicator("IRAInd", "IRA", kFocusHelp),
    indicator("SEPInd", "SEP", kFocusHelp),
    indicator("SIMPLEInd", "SIMPLE", kFocusHelp),
    indicator("RothIRAInd", "Roth IRA", kFocusHelp),
    amount("SEPContrib", "8 SEP contributions", 0, kNewRow),
    amount("SIMPLEContrib", "9 SIMPLE contributions"),
    amount("RothIRAContrib", "10 Roth IRA contributions"),
    indicator("RMDInd", "11 Check if RMD for 20XX", kFocusHelp),
    recip("ForeignCountry"),
    date("RMDDate", "12a RMD Date", 0),
    amount("RMDAmount", "12b RMD Amount"),
    amount("PostPonContrib", "13a Postponet Contrib."),
    year("PostPonYear", "13b Year"),
    text("PostPonCode", "13c Code", 2),
    amount("Repay", "14a Repayments"),
    text("RepayCode", "14b Code", 2),
    amount("OtherContrib", "15a Other Contributions", 0, kHidden),
    text("OtherContribCode", "15b Code", 2, kHidden),
};

// ---- 5498-ESA
inline constexpr PanelBox k5498ESABoxes[] = {
    amount("CoverESAContrib", "1 Coverdell ESA contributions"),
    amount("RolloverContrib", "2 Rollover contributions", 0, kNewRow),
};

// ---- 5498-SA
inline constexpr PanelBox k5498SABoxes[] = {
    amount("EmpSelfMSACCurFuCur",
        "1 Employee or self-employed person’s Archer MSA contributions made in 20XX and 20XX "
        "for 20XX"),
    amount("TotalCur", "2 Total contributions made in 20XX", 0, kNewRow),
    amount("TotalHSAMSAContribForCur", "3 Total HSA or Archer MSA contributions made in 20XX for 20XX", 0, kNewRow),
    amount("RolloverContrib", "4 Rollover contributions", 0, kNewRow),
    amount("FairMktVHSAMSA", "5 Fair market value of HSA, Archer MSA, or MA MSA", 0, kNewRow),
    heading("6", kNewRow),
    indicator("HSAInd", "HSA", kFocusHelp),
    indicator("ArcherMSAInd", "Archer MSA", kFocusHelp),
    indicator("MedicAdvMSAInd", "MA MSA", kFocusHelp),
};

// ---- W-2G: the winner's TIN is box 9
inline constexpr PanelBox kW2GBoxes[] = {
    recip("Name1"),
    recip("Name2"),
    recip("Address1"),
    recip("City"),
    recip("State"),
    recip("ZipCode"),
    recip("AccountNum"),
    amount("GrossWinnings", "1 Gross winnings"),
    amount("FedIncomeTaxWith", "2 Federal income tax withheld"),
    help(text("TypeOfWagerCode", "3 Type of wager", 1),
        "1 Horse race track (or off-track betting of a horse track nature), 2 Dog race track (or off-track betting of "
        "a "
        "dog track nature), 3 Jai-alai, 4 State-conducted lottery, 5 Keno, 6 Bingo, 7 Slot machines, 8 Poker "
        "Winnings, 9 Any other type of gambling winnings"),
    date("DateWon", "4 Date won"),
    text("TransactionNum", "5 Transaction", 15),
    text("Race", "6 Race", 5),
    amount("WinningsFIW", "7 Winnings from identical wagers"),
    text("Cashier", "8 Cashier", 5),
    recip("TaxID", kInFlow),
    text("Window", "10 Window", 5),
    text("FirstID", "11 First I.D.", 15),
    text("SecondID", "12 Second I.D.", 15),
    text("StatePayerStateNo", "13 State/Payer’s st. id no.", 30),
    amount("StateIncTaxWith", "14 State inc. tax withheld"),
    recip("ForeignCountry"),
};

// Used by W-2G, which has a row for state tax (box 14) but none for local tax. kStateAndLocal
// cannot take its place: keyNotAField would find StateIncTaxWith in the list and also in a row of
// the panel, and refuse it. A new row for LocalIncTaxWith in kW2GBoxes would make this list wrong
// in the same way, so both have to change together.
inline constexpr std::string_view kLocalOnly[] = {"LocalIncTaxWith"};

// ---- 3921
inline constexpr PanelBox k3921Boxes[] = {
    help(date("DateGrantOption", "1 Date option granted"), "Enter the date the option was granted to the employee."),
    help(date("DateOptionExercised", "2 Date option exercised"),
        "Enter the date the employee exercised the option and purchased the stock."),
    help(amount("ExPricePerShare", "3 Excersise price per share"), "Enter the exercise price per share of stock."),
    help(amount("FMVOfShareOnExDate", "4 Fair market value per share on excersise date"),
        "Enter the fair market value (FMV) per share of stock on the date the option was exercised."),
    help(text("NumSharesTran", "5 No Shares transferrred", 8),
        "Enter the number of shares of stock transferred to the employee pursuant to the exercise of the option."),
    help(text("IfOtherThanTransInfo",
             "6 If other than TRANSFEROR, name, address, and EIN of corporation whose stock is being transferred", 80,
             kWide | kMultiLine),
        "Enter the name, address, and EIN of the corporation whose stock is being transferred to the employee pursuant "
        "to the exercise of the option. Enter this information only if the corporation is not the entity shown in the "
        "TRANSFEROR boxes in the upper left corner of Form 3921."),
};

// ---- 3922
inline constexpr PanelBox k3922Boxes[] = {
    help(date("DateOptGrantToTrans", "1 Date option granted"),
        "Enter the date the option to purchase the stock was granted to the employee."),
    help(date("DateOptionExByTrans", "2 Date option exercised"),
        "Enter the date the option to purchase the stock was exercised by the employee."),
    help(amount("FMVPShareOnGrantDate", "3 Fair market value per share on grant date"),
        "Enter the fair market value (FMV) per share of stock on the date the option to purchase the stock was granted "
        "to the employee."),
    help(amount("FMVOfShareOnExDate", "4 Fair market value per share on excersise date"),
        "Enter the FMV per share of stock on the date the option to purchase the stock was exercised by the employee."),
    help(amount("ExPricePerShare", "5 excersise price paid per share"),
        "Enter the price paid per share on the date the option was exercised."),
    help(text("NumSharesTrans", "6 No Shares transferrred", 8),
        "Enter the number of shares to which legal title was transferred by the employee."),
    help(date("DateLegalTitleTransByTrans", "7 Date legal title transfered"),
        "Enter the date legal title of the shares was first transferred by the employee."),
    help(amount("ExPricePerShareDet",
             "8 Exercise price per share determined as if the option was exercised on the date shown in box 1", 0,
             kWide),
        "If the exercise price per share was not fixed or determinable on the date of the grant entered in Box 1, "
        "enter "
        "the exercise price per share determined as if the option was exercised on the date of grant entered in Box 1. "
        "If the exercise price per share is fixed or determinable on the date of grant entered in Box 1, then leave "
        "Box 8 blank."),
};

} // namespace PanelRows

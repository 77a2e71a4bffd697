/*
 * Lays down, as data fixed at compile time, which boxes the panels of 1099-K through 1099-SA show,
 * and which fields of a form get no box. A row ties a key to a caption and placement flags, while
 * a recip row names one of the recipient boxes that the panels have in common. The sequence of
 * rows matters, because the Tab key follows it. PanelTable.cpp attaches the arrays to their forms
 * in kPanels, and its static_asserts compare the keys with the form catalogue, so a mistyped or
 * forgotten field key stops the build instead of showing up at run time.
 */
#pragma once

#include "forms/PanelRows.h"

// The panels of 1099-K to 1099-SA.
namespace PanelRows {

// ---- 1099-K
inline constexpr PanelBox k1099KBoxes[] = {
    recip("Name1"),
    recip("Name2"),
    recip("Address1"),
    recip("City"),
    recip("State"),
    recip("ZipCode"),
    help(text("PSENameAndTelNumber", "PSE'S name and telephone number", 40, kBeforeAccount),
        "If you are an EPF or TPP, enter the PSE’S name and telephone number in the box above the account number box "
        "at the bottom left of the form. The telephone number must allow a payee to reach a person knowledgeable "
        "about the payments reported on the form. "),
    recip("AccountNum"),
    recip("ForeignCountry"),
    recip("TaxID", kInFlow),
    amount("GrossAmtOfMerchTPNetPay", "1 Gross amt. of merch. card/third party netwrk. p."),
    text("MerchCatCode", "2 Merchant category code", 4),
    text("NumPurchTrans", "3 Nuber of Purchase transactions (optional)", 4, kNewRow),
    heading("4"),
    amount("JanAmt", "5a Jan.", 0, kNewRow),
    amount("FebAmt", "5b Feb."),
    amount("MarAmt", "5c Mar."),
    amount("AprAmt", "5d Arp."),
    amount("MayAmt", "5e May"),
    amount("JuneAmt", "5f June"),
    amount("JulAmt", "5g July"),
    amount("AugAmt", "5h Aug."),
    amount("SeptAmt", "5i Sept."),
    amount("OctAmt", "5j Oct."),
    amount("NovAmt", "5k Nov."),
    amount("DecAmt", "5l Dec."),
    heading("Check to indicate if FILER is a:", kUnderPayer),
    // The Tab key visits the filer's second box first.
    at(member("TypeOfFilerInd", "2", "Electronic Payment Facil. (EPF)/Other Third P."), kUnderPayer),
    at(member("TypeOfFilerInd", "1", "Payment settlement entity"), kUnderPayer),
    heading("Check to indicate transactions reported are:", kUnderPayer | kNewRow),
    at(member("TransRepInd", "1", "Payment card"), kUnderPayer),
    at(member("TransRepInd", "2", "Thid Party Network"), kUnderPayer),
};

// ---- 1099-LTC
inline constexpr PanelBox k1099LTCBoxes[] = {
    indicator("QualContractInd", "4 Qualified contract (optional)", kFocusHelp | kBesideAccount),
    amount("GrossLongTCarBen", "1 Gross long-term care benefits paid", 0, kNewRow),
    amount("AccelDeathBenPaid", "2 Accelerated death benefits paid", 0, kNewRow),
    heading("3 Check one:", kLine),
    member("TypeOfPayInd", "1", "Per diem"),
    member("TypeOfPayInd", "2", "Reimb. amount"),
    text("SSNOfInsured", "INSURED’S SSN", 9),
    text("NameOfInsured", "INSURED’S name", 40, kWide | kNewRow),
    text("AddressOfInsured", "Street address (including apt. no.)", 40, kWide),
    text("CityOfInsured", "City, state, and ZIP code", 40, kLine),
    text("StateOfInsured", "State", 2),
    text("ZipCodeOfInsured", "ZIP code", 9),
    heading("5 Check, if applicable(optional):", kLine | kWide),
    member("StatusOfIllInd", "1", "Chronically ill"),
    member("StatusOfIllInd", "2", "Terminally ill"),
    date("DateCertified", "Date certified"),
};
// Fields that a form record has but its panel does not show. The 1099-LTC, 1099-S and 1099-SA
// panels use this list, as none of them has a row for state or local tax. The two sides must stay
// in step: give 1099-LTC an amount row for StateIncTaxWith and keyNotAField refuses the panel,
// because a field named here may not also have a box. That panel would then need a list of its own
// with LocalIncTaxWith alone, since shortening this one would make fieldWithoutBox refuse 1099-S
// and 1099-SA.
inline constexpr std::string_view kStateAndLocal[] = {"StateIncTaxWith", "LocalIncTaxWith"};

// ---- 1099-MISC
inline constexpr PanelBox k1099MISCBoxes[] = {
    indicator("SecondTINNot", "2nd TIN not.", kLeftCol),
    amount("Rents", "1 Rents", 0, kNewRow),
    amount("Royalties", "2 Royalties", 0, kNewRow),
    amount("OtherIncome", "3 Other income", 0, kNewRow),
    amount("FedIncomeTaxWith", "4 Federal income tax withheld"),
    amount("FishingBoatProc", "5 Fishing boat proceeds"),
    amount("MedicalAndHealthCP", "6 Medical and health care payments"),
    amount("NonemployeeComp", "7 Nonemployee compensation"),
    amount("SubPayInLieuDOI", "8 Substitute payments in lieu of dividends or interest"),
    indicator("DirectSalesInd",
        "9 Payer made direct sales of $5,000 or more of consumer products to a buyer  (recipient) for resale"),
    amount("CropsInsProc", "10 Crop insurance proceeds"),
    amount("ExcessGoldParaPay", "13 Excess golden parachute payments"),
    amount("GrossProcPaidAtt", "14 Gross proceeds paid to an attorney"),
    amount("Section409ADef", "15a Section 409A deferrals", 0, kBottomLine),
    amount("Section409AInc", "15b Section 409A income"),
    amount("StateIncTaxWith", "16 State tax withheld"),
    amount("LocalIncTaxWith", "Local Income Tax with.", 0, kHidden),
    text("StatePayerStateNoA", "17 State/Payer’s state no.", 10),
    text("StatePayerStateNoB", "State/Payer’s state no.", 10, kHidden),
    amount("StateIncome", "18 State income"),
    amount("LocalIncome", "Local Income", 0, kHidden),
};
// For panels whose one field without a box is CombFedStateCode: 1099-MISC above and 5498.
// LocalIncTaxWith must not be added for 1099-MISC, although its row is kHidden. filledBox leaves
// out kRetired rows only, so a hidden row still counts as the field's box, and naming the field
// here too would be refused. Dropping the hidden row has the opposite effect: the field would then
// have neither a box nor an entry, and fieldWithoutBox would stop the build until it is named in a
// list for that panel.
inline constexpr std::string_view kCombinedOnly[] = {"CombFedStateCode"};

// ---- 1099-OID
inline constexpr PanelBox k1099OIDBoxes[] = {
    indicator("SecondTINNot", "2nd TIN not.", kBesideAccount),
    amount("OriginalIssueDiscCur", "1 Original issue discount for 20XX", 0, kNewRow),
    amount("OtherPerInt", "2 Other periodic interest", 0, kNewRow),
    amount("EarlyWithPen", "3 Early withdrawal penalty", 0, kNewRow),
    amount("FedIncomeTaxWith", "4 Federal income tax withheld"),
    text("Description", "5 Description", 39, kWide | kMultiLine),
    amount("OrigIssueDiscOnUST", "6 Original issue discount on U.S. Treasury obligations", 0, kWide),
    amount("InvestmentExpense", "7 Investment expenses", 0, kWide),
    text("State", "8 St", 10, kLine),
    text("StateIDNo", "9 State ID No.", 10),
    amount("StateIncTaxWith", "10 State Tax With.", 10),
};

// ---- 1099-PATR
inline constexpr PanelBox k1099PATRBoxes[] = {
    indicator("SecondTINNot", "2nd TIN not.", kBesideAccount),
    amount("PatronageDiv", "1 Patronage dividends", 0, kNewRow),
    amount("NonPatronageDiv", "2 Nonpatronage distributions", 0, kNewRow),
    amount("PerUnitRetAlloc", "3 Per-unit retain allocations", 0, kNewRow),
    amount("FedIncomeTaxWith", "4 Federal income tax withheld", 0, kNewRow),
    amount("RedNonNotRetAlloc", "5 Redemption of nonqualified notices and retain allocations", 0, kNewRow),
    amount("DecQualProActInc", "6 Domestic production activities deduction"),
    amount("InvestmentCredit", "7 Investment credit", 0, kRightCol),
    amount("WorkOppCredit", "8 Work opportunity credit", 0, kNewRow),
    amount("PatAltMinTaxAdj", "9 Patron’s AMT adjustment"),
    amount("PassThroughCredDed", "10 Other credits and deductions", 0, kWide),
};
// 1099-PATR shows federal tax only, so both the state and the local amount stand here beside
// CombFedStateCode. Taking one out shows how the check works: without the first entry,
// fieldWithoutBox reaches StateIncTaxWith in the form record, filledBox finds no row with that
// key, contains finds no entry either, and the build stops with form 1099PATR and key
// StateIncTaxWith. The order of the entries has no effect, since the checks only ask whether a key
// is in the list.
inline constexpr std::string_view k1099PATRBoxless[] = {"StateIncTaxWith", "LocalIncTaxWith", "CombFedStateCode"};

// ---- 1099-Q
inline constexpr PanelBox k1099QBoxes[] = {
    amount("GrossDistribution", "1 Gross distribution"),
    amount("Earnings", "2 Earnings", 0, kNewRow),
    amount("Basis", "3 Basis", 0, kNewRow),
    indicator("TtoTTransInd", "4 Trustee-to-trustee transfer", kFocusHelp | kCheckRight),
    heading("5 Check one: + Qualified tuition program—", kNewRow),
    member("TypeOfTuitionPayment", "1", "Private"),
    member("TypeOfTuitionPayment", "2", "or State"),
    member("TypeOfTuitionPayment", "3", "+ Coverdell ESA"),
    indicator("DesigBenefic", "6 Check if the recipient is not the designated beneficiary", kFocusHelp | kCheckRight),
};

// ---- 1099-R
inline constexpr PanelBox k1099RBoxes[] = {
    recip("TaxID"),
    recip("Name1"),
    recip("Name2"),
    recip("Address1"),
    recip("City"),
    recip("State"),
    recip("ZipCode"),
    year("DateDesigRothContrib", "11 1st year of desig. Roth contrib.", 10),
    recip("AccountNum", kInFlow | kBottomLine),
    amount("GrossDistribution", "1 Gross distribution", 0, kNewRow),
    amount("TaxableAmount", "2a Taxable amount"),
    indicator("TaxAmtNotDetInd", "2b Taxable amount not determined", kFocusHelp),
    indicator("TotalDistribInd", "Total distribution", kFocusHelp),
    amount("CapitalGain", "3 Capital gain (included in box 2a)", 0, kNewRow),
    amount("FedIncomeTaxWith", "4 Federal income tax withheld"),
    amount("EmpContInsPrem", "5 Employee contributions /Designated Roth contributions or insurance premiums"),
    amount("NetUnrelAppEmpSec", "6 Net unrealized appreciation in employer’s securities"),
    text("DistribCode", "7 Distribution code(s)", 2, kLine),
    indicator("IRSSEPSIMPInd", "IRA /SEP /SIMPLE", kFocusHelp),
    amount("Other", "8 Other"),
    text("OtherPerc", "%", 2),
    text("PercentTotalDistrib", "9a Your percentage of total distribution", 2, kNewRow),
    amount("TotalEmpCont", "9b Total emp contributions"),
    amount("StateIncTaxWith", "12 State tax withheld"),
    text("StatePayerStateNo", "13 State/Payer’s state no.", 10),
    amount("StateDistrib", "14 State distribution"),
    amount("LocalIncTaxWith", "15 Local tax withheld"),
    text("NameOfLocality", "16 Name of locality", 10),
    amount("LocalDistrib", "17 Local distribution"),
    recip("ForeignCountry"),
    amount("AmountAllocToIRRW5Year", "10 Amount allocable to IRR within 5 years", 10, kBottomLine),
};
// State and local tax are absent from this list because 1099-R has rows for both, in boxes 12 and
// 15. TradIRASEPSIMPLE is a separate field from IRSSEPSIMPInd, the key of the "IRA /SEP /SIMPLE"
// check box: keys are compared as whole texts, so the row of one never answers for the other. Each
// entry has to be spelled exactly as in the form catalogue, or keyNotAField refuses it as no field
// of the form.
inline constexpr std::string_view k1099RBoxless[] = {"TradIRASEPSIMPLE", "CombFedStateCode"};

// ---- 1099-S
inline constexpr PanelBox k1099SBoxes[] = {
    date("DateOfClosing", "1 Date of closing"),
    amount("GrossProceeds", "2 Gross proceeds", 0, kNewRow),
    text("AddressOrLegalDescrip", "3 Address or legal description (including city, state, and ZIP code)", 39,
        kWide | kMultiLine),
    heading("* The IRS FIRE System limits the number of characters entered above.", kWide),
    indicator("PropServInd",
        "4 Check here if the transferor received or will receive property or services as part of the consideration.",
        kFocusHelp | kWide | kCheckRight),
    amount("BuyerPartRelTaxes", "5 Buyer’s part of real estate tax"),
};

// ---- 1099-SA
inline constexpr PanelBox k1099SABoxes[] = {
    amount("GrossDistribution", "1 Gross distribution"),
    amount("EarningsOnExcCont", "2 Earnings on excess cont."),
    text("DistribCode", "3 Distribution code", 1),
    amount("FairMktVOADOD", "4 FMV on date of death"),
    heading("5", kNewRow),
    indicator("HSAInd", "HSA", kFocusHelp | kNewRow | kCheckRight),
    indicator("ArcherMSAInd", "Archer MSA", kFocusHelp | kNewRow | kCheckRight),
    indicator("MediAdvMSAInd", "MA MSA", kFocusHelp | kNewRow | kCheckRight),
};
// With more than one account type stored as "Y", the last of these wins.
inline constexpr std::string_view k1099SAShowOrder[] = {"GrossDistribution", "EarningsOnExcCont", "FairMktVOADOD",
    "DistribCode", "MediAdvMSAInd", "HSAInd", "ArcherMSAInd"};

} // namespace PanelRows

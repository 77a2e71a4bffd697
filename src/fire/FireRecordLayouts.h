/*
 * Tables that place the fields of five whole records and of the payee record's shared part.
 * FireRecordWriter walks a table unit by unit, gets the value from the unit's source, turns it
 * into text by its type and puts it at the unit's one-based start in a record of blanks. Run
 * values and counters come from the writer's state at that moment, so a record that carries totals
 * has to be built after the payees it counts, even where it stands before them in the file.
 */
#pragma once

#include "data/PayeeAccount.h"
#include "fire/FireSpecUnit.h"

// The transmitter (T), payer (A), end of payer (C), state totals (K) and end of transmission (F)
// layouts, and the part of the payee (B) layout that every form shares.
namespace fire {

// The payee count at 296 is the writer's running total, so this record is built once the last
// payee is done, though its sequence number is 1. That number can be a constant because beginGroup
// steps past 1 before it numbers the first payer.
inline constexpr cSpecUnit kTransmitterLayout[] = {
    Text(1, 1, "T"),
    RunValue(2, 4, "PaymentYear"),
    RunValue(6, 1, "PriorYear"),
    Setting(7, 9, "T_TransTIN"),
    Setting(16, 5, "T_TransControlCode"),
    Blank(21, 7),
    // The test file and foreign entity indicators: every file the program writes is a production
    // file of a US transmitter, whatever an old settings row holds for them.
    Blank(28, 1),
    Blank(29, 1),
    Setting(30, 40, "T_Name1"),
    Setting(70, 40, "T_Name2"),
    Setting(110, 40, "T_CompanyName1"),
    Setting(150, 40, "T_CompanyName2"),
    Setting(190, 40, "T_CompanyMailingAddr"),
    Setting(230, 40, "T_CompanyCity"),
    Setting(270, 2, "T_CompanyState"),
    Setting(272, 9, "T_CompanyZipCode"),
    Blank(281, 15),
    Counter(296, 8, FireType::TotalBRecords),
    Setting(304, 40, "T_ContactName"),
    Setting(344, 15, "T_ContactPhoneNum"),
    Setting(359, 50, "T_ContactEmailAddress"),
    // A tape's indicator and media number: the file is sent electronically.
    Blank(409, 2),
    Blank(411, 6),
    Blank(417, 83),
    {500, 8, FireType::Numeric, FireSource::Constant, "1"},
    Blank(508, 10),
    Text(518, 1, "I"),
    Setting(519, 40, "T_VendName"),
    Setting(559, 40, "T_VendMailingAddr"),
    Setting(599, 40, "T_VendCity"),
    Setting(639, 2, "T_VendState"),
    Setting(641, 9, "T_VendZipCode"),
    Setting(650, 40, "T_VendContactName"),
    Setting(690, 15, "T_VendContactNumber"),
    Blank(705, 35),
    Blank(740, 1), // the vendor's foreign entity indicator, blank as the transmitter's
    Blank(741, 8),
    LineEnd(),
};

// GetBRecord gathers the amount codes and the combined federal/state flag and endGroup clears
// them, so this record is built between the group's last payee and its end. Its sequence number is
// set aside in beginGroup: if the payer has n, its first payee has n + 1. The telephone number
// fills 225 to 235 and the extension starts at 236 with no gap, so 11 digits would run into it;
// payerPhone takes both widths from this table by key.
inline constexpr cSpecUnit kPayerLayout[] = {
    Text(1, 1, "A"),
    RunValue(2, 4, "PaymentYear"),
    RunValue(6, 1, "PayerCFS"),
    Blank(7, 5),
    Payer(12, 9, FireType::String, "TaxID"),
    Blank(21, 4),
    Payer(25, 1, FireType::String, "LastFilingInd", "Y=1/N=Blank"),
    RunValue(26, 2, "TypeOfReturn"),
    RunValue(28, 16, "AmountCodes"),
    Blank(44, 8),
    Payer(52, 1, FireType::String, "ForeignEntityInd", "Y=1/N=Blank"),
    Payer(53, 40, FireType::String, "Name1"),
    Payer(93, 40, FireType::String, "Name2"),
    Payer(133, 1, FireType::Numeric, "TransferAgentInd", "Y=1/N=0"),
    Payer(134, 40, FireType::String, "Address1"),
    Payer(174, 40, FireType::String, "City"),
    Payer(214, 2, FireType::String, "State"),
    Payer(216, 9, FireType::String, "ZipCode"),
    Payer(225, 11, FireType::String, "TelephoneNumber"),
    Payer(236, 4, FireType::String, "TelephoneExtension"),
    Blank(240, 260),
    Counter(500, 8, FireType::CurARecRecordSeq),
    Blank(508, 241),
    LineEnd(),
};

// Payees whose TIN is nine equal digits are written without a TIN.
inline constexpr std::string_view kNoTin = "000000000=Blank/111111111=Blank/222222222=Blank/333333333=Blank/"
                                           "444444444=Blank/555555555=Blank/666666666=Blank/777777777=Blank/"
                                           "888888888=Blank/999999999=Blank";

// Positions 55 to 246, and those from 544 to the line end, are left to the form's own layout. The
// writer prepares a plan for each unit and later pairs plans with units by order alone, this part
// first and the form's after it.
inline constexpr cSpecUnit kPayeeCommonLayout[] = {
    Text(1, 1, "B"),
    RunValue(2, 4, "PaymentYear"),
    Payee(6, 1, "CorrectedReturn"),
    Payee(7, 4, "NameControl"),
    // An EIN or an SSN; a TIN typed with no dashes or more than two is of no known kind, which the
    // file leaves blank.
    Payee(11, 1, "TINType", "1=1/2=2/*=Blank"),
    Payee(12, 9, "TaxID", kNoTin),
    Payee(21, PayeeAccount::kFileWidth, "AccountNum"), // the payee matching compares it as written here
    Payee(41, 4, "OfficeCode"),
    Blank(45, 10),
    Payee(247, 1, "ForeignCountry", "Y=1/N=Blank"),
    Payee(248, 40, "Name1"),
    Payee(288, 40, "Name2"),
    Blank(328, 40),
    Payee(368, 40, "Address1"),
    Blank(408, 40),
    Payee(448, 40, "City"),
    Payee(488, 2, "State"),
    Payee(490, 9, "ZipCode"),
    Blank(499, 1),
    Counter(500, 8, FireType::RecordSeq),
    Blank(508, 36),
    LineEnd(),
};

// Each total is 18 wide and starts at 16 + 18 x its slot: code A has slot 9 and starts at 178, and
// G, slot 15, ends at 303. They are the current group's totals, which endGroup zeroes; one too
// large for its positions makes the record fail.
inline constexpr cSpecUnit kEndOfPayerLayout[] = {
    Text(1, 1, "C"),
    Counter(2, 8, FireType::FormTotalRecip),
    Blank(10, 6),
    Counter(16, 18, FireType::AmountTotal, "1"),
    Counter(34, 18, FireType::AmountTotal, "2"),
    Counter(52, 18, FireType::AmountTotal, "3"),
    Counter(70, 18, FireType::AmountTotal, "4"),
    Counter(88, 18, FireType::AmountTotal, "5"),
    Counter(106, 18, FireType::AmountTotal, "6"),
    Counter(124, 18, FireType::AmountTotal, "7"),
    Counter(142, 18, FireType::AmountTotal, "8"),
    Counter(160, 18, FireType::AmountTotal, "9"),
    Counter(178, 18, FireType::AmountTotal, "A"),
    Counter(196, 18, FireType::AmountTotal, "B"),
    Counter(214, 18, FireType::AmountTotal, "C"),
    Counter(232, 18, FireType::AmountTotal, "D"),
    Counter(250, 18, FireType::AmountTotal, "E"),
    Counter(268, 18, FireType::AmountTotal, "F"),
    Counter(286, 18, FireType::AmountTotal, "G"),
    Blank(304, 196),
    Counter(500, 8, FireType::RecordSeq),
    Blank(508, 241),
    LineEnd(),
};

// Built once for each state in the group that has a combined federal/state code, with that state's
// own totals. Codes 1 to G stand where the end of payer record has them; SITW and LITW use slots
// 16 and 17 and stand apart at 707 and 725.
inline constexpr cSpecUnit kStateTotalsLayout[] = {
    Text(1, 1, "K"),
    Counter(2, 8, FireType::StateTotalRecip),
    Blank(10, 6),
    Counter(16, 18, FireType::StateAmountTotal, "1"),
    Counter(34, 18, FireType::StateAmountTotal, "2"),
    Counter(52, 18, FireType::StateAmountTotal, "3"),
    Counter(70, 18, FireType::StateAmountTotal, "4"),
    Counter(88, 18, FireType::StateAmountTotal, "5"),
    Counter(106, 18, FireType::StateAmountTotal, "6"),
    Counter(124, 18, FireType::StateAmountTotal, "7"),
    Counter(142, 18, FireType::StateAmountTotal, "8"),
    Counter(160, 18, FireType::StateAmountTotal, "9"),
    Counter(178, 18, FireType::StateAmountTotal, "A"),
    Counter(196, 18, FireType::StateAmountTotal, "B"),
    Counter(214, 18, FireType::StateAmountTotal, "C"),
    Counter(232, 18, FireType::StateAmountTotal, "D"),
    Counter(250, 18, FireType::StateAmountTotal, "E"),
    Counter(268, 18, FireType::StateAmountTotal, "F"),
    Counter(286, 18, FireType::StateAmountTotal, "G"),
    Blank(304, 196),
    Counter(500, 8, FireType::RecordSeq),
    Blank(508, 199),
    Counter(707, 18, FireType::StateAmountTotal, "SITW"),
    Counter(725, 18, FireType::StateAmountTotal, "LITW"),
    Blank(743, 4),
    Counter(747, 2, FireType::AbsCFSCode),
    LineEnd(),
};

// Both counts run over the whole file, not one group, and rise with each GetARecord and
// GetBRecord, so this record is built after the last of them.
inline constexpr cSpecUnit kEndOfTransmissionLayout[] = {
    Text(1, 1, "F"),
    Counter(2, 8, FireType::TotalARecords),
    {10, 21, FireType::Numeric, FireSource::Constant, ""},
    Blank(31, 19),
    Counter(50, 8, FireType::TotalBRecords),
    Blank(58, 442),
    Counter(500, 8, FireType::RecordSeq),
    Blank(508, 241),
    LineEnd(),
};

static_assert(std::size(kTransmitterLayout) == 38 && coversRecord({kTransmitterLayout}));
static_assert(std::size(kPayerLayout) == 24 && coversRecord({kPayerLayout}));
// Only the count is checked here, since the common part leaves positions open and cannot fill a
// record by itself.
static_assert(std::size(kPayeeCommonLayout) == 22);
static_assert(std::size(kEndOfPayerLayout) == 23 && coversRecord({kEndOfPayerLayout}));
static_assert(std::size(kStateTotalsLayout) == 27 && coversRecord({kStateTotalsLayout}));
static_assert(std::size(kEndOfTransmissionLayout) == 9 && coversRecord({kEndOfTransmissionLayout}));

} // namespace fire

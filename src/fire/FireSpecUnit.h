#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// How a unit's text is made (the "Type" of a spec unit).
enum class FireType : std::uint8_t
{
    String, // Val left-aligned, blank-filled, upper case
    StringRight, // Val right-aligned, blank-filled, upper case
    Numeric, // Val without points, right-aligned, zero-filled
    NumericBlank, // as Numeric; blanks when Val is blank
    NumericPadBlank, // Val without points, right-aligned, blank-filled; blanks when Val is blank
    Money, // Val in cents, zero-filled, "-" first when negative
    Date, // YYYYMMDD; blanks when Val is blank
    DateYear, // YYYY
    DateMonth, // MM
    Percent, // whole percent in two digits; blanks for 100
    Blank, // blanks
    RecordSeq, // the running record sequence number, which then advances
    CurARecRecordSeq, // the number reserved for the group's payer record
    AmountTotal, // the group's total under the unit's amount code
    StateAmountTotal, // the K record state's total under the unit's amount code
    FormTotalRecip, // payees of the group
    StateTotalRecip, // payees of the K record's state
    TotalARecords, // payer records of the file
    TotalBRecords, // payee records of the file
    CurCFSCode, // combined federal/state code of the payee's state, or blanks
    AbsCFSCode, // combined federal/state code of the K record's state
};

// Where a unit's value comes from.
enum class FireSource : std::uint8_t
{
    Constant, // the unit's own text
    Company, // a column of the payer's Company row
    Recipient, // a column of the payee's Recipient row
    FormDetail, // a field of the payee's form record (its <FormID>Detail row)
    Transmitter, // a transmitter setting, by its T_ name
    Run, // a value the engine keeps: PaymentYear, PriorYear, PayerCFS, TypeOfReturn, AmountCodes
};

// One field of a 750-byte FIRE record: `length` positions from `start` (1-based; "55-12" is 55
// to 66).
struct cSpecUnit
{
    constexpr cSpecUnit(int start_, int length_, FireType type_, FireSource source_ = FireSource::Constant,
        std::string_view key_ = {}, std::string_view translation_ = {}, std::string_view amountCode_ = {})
        : start(start_)
        , length(length_)
        , type(type_)
        , source(source_)
        , key(key_)
        , translation(translation_)
        , amountCode(amountCode_)
    { }

    int start = 0;
    int length = 0;
    FireType type = FireType::Blank;
    FireSource source = FireSource::Constant;
    std::string_view key; // the column, field key, setting or run value; the text of a Constant
    std::string_view translation; // e.g. "Y=1/N=Blank", applied to what was read
    std::string_view amountCode; // payee money: "1".."9", "A".."G", "SITW", "LITW"; C/K totals: the code summed

    constexpr int end() const { return start + length - 1; }
    // The unit's key as a path in the program's document, the way the layouts are read.
    constexpr std::string_view xmlKeyPrefix() const
    {
        switch (source) {
        case FireSource::Company:
            return "Company|";
        case FireSource::Recipient:
            return "Company|Batch|Recipient|";
        case FireSource::FormDetail:
            return "Company|Batch|Recipient|IRSForm|";
        default:
            return {};
        }
    }
};

using FireRecordSpec = std::span<const cSpecUnit>;

namespace fire {

inline constexpr int kRecordLength = 750;
inline constexpr std::string_view kAmountCodes = "123456789ABCDEFG";

constexpr cSpecUnit Blank(int start, int length)
{
    return {start, length, FireType::Blank};
}
constexpr cSpecUnit Text(int start, int length, std::string_view text)
{
    return {start, length, FireType::String, FireSource::Constant, text};
}
constexpr cSpecUnit LineEnd()
{
    return Text(749, 2, "\r\n");
}
constexpr cSpecUnit Counter(int start, int length, FireType type, std::string_view amountCode = {})
{
    return {start, length, type, FireSource::Constant, {}, {}, amountCode};
}
constexpr cSpecUnit Setting(int start, int length, std::string_view name)
{
    return {start, length, FireType::String, FireSource::Transmitter, name};
}
constexpr cSpecUnit RunValue(int start, int length, std::string_view name)
{
    return {start, length, FireType::String, FireSource::Run, name};
}
constexpr cSpecUnit Payer(
    int start, int length, FireType type, std::string_view column, std::string_view translation = {})
{
    return {start, length, type, FireSource::Company, column, translation};
}
constexpr cSpecUnit Payee(int start, int length, std::string_view column, std::string_view translation = {})
{
    return {start, length, FireType::String, FireSource::Recipient, column, translation};
}
constexpr cSpecUnit Detail(
    int start, int length, FireType type, std::string_view field, std::string_view translation = {})
{
    return {start, length, type, FireSource::FormDetail, field, translation};
}
// A payment amount of the form in the slot of its code.
constexpr cSpecUnit Amount(int start, std::string_view field, std::string_view code)
{
    return {start, 12, FireType::Money, FireSource::FormDetail, field, {}, code};
}
// A payment amount slot the form does not use: twelve zeros.
constexpr cSpecUnit NoAmount(int start)
{
    return {start, 12, FireType::Money};
}
// State or local income tax withheld (723-734, 735-746): totals of the K record only.
constexpr cSpecUnit TaxWithheld(int start, std::string_view field, std::string_view code)
{
    return {start, 12, FireType::Money, FireSource::FormDetail, field, {}, code};
}

// The first position of the payment amount slot of a code ("1" at 55, "G" at 235); 0 for another code.
constexpr int slotStart(std::string_view code)
{
    const auto at = code.size() == 1 ? kAmountCodes.find(code[0]) : std::string_view::npos;
    return at == std::string_view::npos ? 0 : 55 + 12 * int(at);
}

// True when the units, taken together, cover positions 1-750 with no gap, lie inside the record,
// and overlap only where blanks meet blanks; every money unit with a payment code sits in its slot
// and no code occurs twice.
constexpr bool coversRecord(std::initializer_list<FireRecordSpec> specs)
{
    std::array<int, kRecordLength + 1> cover {};
    std::array<bool, kRecordLength + 1> data {};
    std::array<bool, 16> codes {};
    for (const FireRecordSpec& spec : specs) {
        for (const cSpecUnit& u : spec) {
            if (u.start < 1 || u.length < 1 || u.end() > kRecordLength)
                return false;
            const bool isData = u.type != FireType::Blank;
            for (int p = u.start; p <= u.end(); ++p) {
                if (cover[size_t(p)] > 0 && (isData || data[size_t(p)]))
                    return false;
                ++cover[size_t(p)];
                data[size_t(p)] = data[size_t(p)] || isData;
            }
            if (u.type == FireType::Money && u.start >= 55 && u.end() <= 246 && !u.amountCode.empty()) {
                const int slot = slotStart(u.amountCode);
                if (slot != u.start || codes[size_t((slot - 55) / 12)])
                    return false;
                codes[size_t((slot - 55) / 12)] = true;
            }
        }
    }
    for (int p = 1; p <= kRecordLength; ++p)
        if (cover[size_t(p)] == 0)
            return false;
    return true;
}

} // namespace fire

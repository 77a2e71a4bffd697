#pragma once

#include "data/cRecipient.h"

#include <QLatin1StringView>
#include <QStringView>
#include <array>
#include <cstddef>
#include <string_view>

// The text columns of a Recipient row between its key and its stamps, in the order of its XML
// elements, with the members that hold them: the one list that writing, loading, deciphering and
// the XML of a recipient walk, and that says which columns recipient encryption enciphers and how
// wide the trimmed ones are.
// Encrypted and ChangeCount are the row's own bookkeeping and not listed.
namespace RecipientColumns {

struct Entry
{
    const char* name;
    QString cRecipient::*field;
    int width = 0; // what cRecipient::TrimFields cuts the value to; 0: not cut
    bool enciphered = false; // stored enciphered while recipient encryption is on
};

inline constexpr Entry kText[] = {
    {"TaxID", &cRecipient::TaxID, 9, true},
    {"TINType", &cRecipient::TINType},
    {"NameControl", &cRecipient::NameControl},
    {"AccountNum", &cRecipient::AccountNum, 20},
    {"OfficeCode", &cRecipient::OfficeCode},
    {"ForeignCountry", &cRecipient::ForeignCountry, 1},
    {"Name1", &cRecipient::Name1, 40, true},
    {"Name2", &cRecipient::Name2, 40, true},
    {"Address1", &cRecipient::Address1, 40, true},
    {"City", &cRecipient::City, 40},
    {"State", &cRecipient::State, 2},
    {"ZipCode", &cRecipient::ZipCode, 9},
    {"CorrectedReturn", &cRecipient::CorrectedReturn},
    {"BTINStatus", &cRecipient::BTINStatus},
    {"BTINResult", &cRecipient::BTINResult},
    {"MailingStatus", &cRecipient::MailingStatus},
    {"PrintingStatus", &cRecipient::PrintingStatus},
    {"EFileStatus", &cRecipient::EFileStatus},
    {"SysValidated", &cRecipient::SysValidated},
};

// The entries of kText that pass, in the same order.
template<bool (*passes)(const Entry&)>
constexpr auto Pick()
{
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const Entry& e : kText)
            n += passes(e) ? 1 : 0;
        return n;
    }();
    std::array<Entry, count> out {};
    std::size_t at = 0;
    for (const Entry& e : kText)
        if (passes(e))
            out[at++] = e;
    return out;
}

constexpr bool IsEnciphered(const Entry& e)
{
    return e.enciphered;
}

constexpr bool IsTyped(const Entry& e)
{
    return e.width > 0;
}

// The enciphered columns: TaxID, Name1, Name2, Address1.
inline constexpr auto kEnciphered = Pick<IsEnciphered>();

// The payee's own fields, which the user types and imports fill, and which the validator formats
// and trims: TaxID, AccountNum, ForeignCountry, Name1, Name2, Address1, City, State, ZipCode.
inline constexpr auto kTyped = Pick<IsTyped>();

constexpr bool Enciphered(std::string_view column)
{
    for (const Entry& e : kEnciphered)
        if (column == e.name)
            return true;
    return false;
}

inline bool Enciphered(QStringView column)
{
    for (const Entry& e : kEnciphered)
        if (column == QLatin1StringView(e.name))
            return true;
    return false;
}

// The width of a column ("Name1": 40); 0 for a column that is not cut.
inline int Width(QStringView column)
{
    for (const Entry& e : kText)
        if (column == QLatin1StringView(e.name))
            return e.width;
    return 0;
}

} // namespace RecipientColumns

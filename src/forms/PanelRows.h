#pragma once

#include "forms/PanelTable.h"

// Short forms of the rows of the panel table.
namespace PanelRows {

using namespace PanelTable;

constexpr PanelBox amount(std::string_view key, std::string_view caption, int maxLength = 0, unsigned flags = 0)
{
    return {BoxKind::Amount, key, caption, maxLength, {}, {}, flags};
}

constexpr PanelBox text(std::string_view key, std::string_view caption, int maxLength = 0, unsigned flags = 0)
{
    return {BoxKind::Text, key, caption, maxLength, {}, {}, flags};
}

constexpr PanelBox date(std::string_view key, std::string_view caption, int maxLength = 10, unsigned flags = 0)
{
    return {BoxKind::Date, key, caption, maxLength, {}, {}, flags};
}

constexpr PanelBox year(std::string_view key, std::string_view caption, int maxLength = 0)
{
    return {BoxKind::Year, key, caption, maxLength, {}, {}, 0};
}

constexpr PanelBox indicator(std::string_view key, std::string_view caption, unsigned flags = 0)
{
    return {BoxKind::Indicator, key, caption, 0, {}, {}, flags};
}

// One box of the one-of group keyed groupKey; code is what the group reads when it is checked.
constexpr PanelBox member(std::string_view groupKey, std::string_view code, std::string_view caption)
{
    return {BoxKind::GroupMember, groupKey, caption, 0, code, {}, 0};
}

constexpr PanelBox yesNo(std::string_view key, std::string_view caption, unsigned flags = 0)
{
    return {BoxKind::YesNo, key, caption, 0, {}, {}, flags};
}

constexpr PanelBox heading(std::string_view caption, unsigned flags = 0)
{
    return {BoxKind::Heading, {}, caption, 0, {}, {}, flags};
}

// A recipient box (or "ForeignCountry") at its place in a panel's own Tab order.
constexpr PanelBox recip(std::string_view key, unsigned flags = 0)
{
    return {BoxKind::Recipient, key, {}, 0, {}, {}, flags};
}

// The same box with placement hints added.
constexpr PanelBox at(PanelBox box, unsigned flags)
{
    box.flags |= flags;
    return box;
}

// A box outside every array that shows what the form box keyed sourceKey holds.
constexpr PanelBox mirror(std::string_view sourceKey, std::string_view caption, int maxLength)
{
    return {BoxKind::Mirror, sourceKey, caption, maxLength, {}, {}, 0};
}

constexpr PanelBox help(PanelBox box, std::string_view sentence)
{
    box.help = sentence;
    return box;
}

// Recipient boxes whose focus may scroll the recipients screen.
inline constexpr std::string_view kNameScroll[] = {"Name1", "City"};
inline constexpr std::string_view kCityScroll[] = {"City"};
inline constexpr std::string_view kAddressScroll[] = {"Address1"};

} // namespace PanelRows

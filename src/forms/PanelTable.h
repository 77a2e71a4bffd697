#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The entry panels as data: for each of the 29 forms, the boxes of its panel in the order the Tab
// key visits them, with their field keys, printed captions, kinds, lengths and help sentences, and
// the few constants in which the panels differ. The widgets of the UI library are built from it,
// and the printed copies read the same captions. No Widgets here.
namespace PanelTable {

// What an entry of a panel's box list is.
enum class BoxKind : std::uint8_t
{
    Text, // a form text box, shown as stored
    Amount, // a form text box with a "$" before it
    Date, // a form text box that the validator shows as MM/DD/YYYY
    Year, // a form text box that shows the four-digit year of the stored date
    Indicator, // a form check box, "Y" or "N"
    GroupMember, // one check box of a one-of group; the group's value is the code of its checked box
    YesNo, // a Yes/No pair of option buttons (Yes "Y", No "N")
    Heading, // a printed text with no input (a group's heading, a box number without a box)
    Recipient, // where a recipient box (or "ForeignCountry") stands in a panel's own Tab order
    Mirror, // the 1042-S country mirror: a box outside every array that shows box 18's code
};

enum BoxFlag : unsigned
{
    kHidden = 1u << 0, // never visible; still filled, read and cleared by key
    kRetired = 1u << 1, // hidden, and never filled from a stored recipient: its stored value has no box
    kMultiLine = 1u << 2, // a box several lines high
    kWide = 1u << 3, // spans both box columns
    kFocusHelp = 1u << 4, // a check box whose focus shows its (empty) help sentence in the help strip
    kScroll = 1u << 5, // focusing the box may bring it into view on a short main window
    kNewRow = 1u << 6, // starts a new row of the box columns
    // Placement hints, as the paper form places the box.
    kRightCol = 1u << 7, // stands in the right box column, the cell left of it empty
    kLine = 1u << 8, // starts a line of equal cells: this box and the ones after it up to the next new row
    kBottomLine = 1u << 9, // as kLine, across the whole panel below everything above it
    kLeftCol = 1u << 10, // stands in the left column, under the recipient block
    kBesideAccount = 1u << 11, // a check box right of the account number
    kInFlow = 1u << 12, // a recipient entry that stands among the form boxes, under its printed caption
    kCheckRight = 1u << 13, // a check box at the right end of its caption
    kUnderPayer = 1u << 14, // stands in the left column under the payer block, above the recipient's name;
                            // with kNewRow it starts a second column beside the first; with kLine
                            // a line of equal cells across the column, up to the next kNewRow or kLine
    kBeforeAccount = 1u << 15, // stands in the left column between the city line and the account number
    kBeside = 1u << 16, // the recipient's Name2 on the line of Name1, right of it
    kCityLine = 1u << 17, // stands in the recipient's city line between State and ZIP code, captioned by the line
};

// Entries the layout places in the left column with the payer and recipient blocks.
constexpr unsigned kLeftBlockFlags = kLeftCol | kBesideAccount | kUnderPayer | kBeforeAccount | kCityLine;

struct PanelBox
{
    BoxKind kind = BoxKind::Text;
    std::string_view key; // field key; a group member's or a pair's: the group's; a mirror's: its source
    std::string_view caption; // the printed caption, box number first
    int maxLength = 0; // 0: no limit on typing and pasting
    std::string_view code = {}; // a group member's code, which is its DataField
    std::string_view help = {}; // the help sentence; empty: focusing the box empties the help strip
    unsigned flags = 0;

    constexpr bool has(BoxFlag flag) const { return (flags & flag) != 0; }
    constexpr bool isInput() const
    {
        return kind != BoxKind::Heading && kind != BoxKind::Recipient && kind != BoxKind::Mirror;
    }
    constexpr bool isTextBox() const
    {
        return kind == BoxKind::Text || kind == BoxKind::Amount || kind == BoxKind::Date || kind == BoxKind::Year;
    }
};

enum PanelFlag : unsigned
{
    kAccountHidden = 1u << 0, // the AccountNum box and its caption are never visible
    kNoName2NoAccount = 1u << 1, // the recipient block has no Name2 and no AccountNum box
    kGroupsClearWithRecip = 1u << 2, // ClearRecipInfo, not ClearFormInfo, unchecks the one-of groups
    kGroupsKeptOnClear = 1u << 3, // no clear member unchecks the one-of groups (New resets them)
    kTinNoHelp = 1u << 4, // the TaxID box has no help sentence
    kNoCityKey = 1u << 5, // the city caption is not keyed CityStateZip: the foreign switch leaves it
    kWidePayer = 1u << 6, // the payer block has Address2, EINType, ProvCode and CountryCode too
    kExclusiveIndicators = 1u << 7, // checking one form check box unchecks the others
};

// One panel. Recipient boxes are TaxID, Name1, Name2, Address1, City, State, ZipCode, AccountNum
// (and the "Foreign Address?" box keyed ForeignCountry) unless the flags say otherwise; without
// Recipient entries in `boxes` the Tab key visits them first and "Foreign Address?" last.
struct PanelSpec
{
    std::string_view formId; // also the form code given to the validator
    std::string_view title; // "Form 1099-MISC"
    std::string_view payerCaption;
    std::string_view payerTinCaption;
    std::string_view recipTinCaption;
    std::string_view recipNameCaption;
    std::string_view accountHelp;
    int foreignCityWidth = 4200; // twips
    std::span<const PanelBox> boxes;
    // Fields of the form record that the panel has no box for, or whose box is never filled: the
    // host keeps their stored values on an edit.
    std::span<const std::string_view> boxless = {};
    // Recipient boxes whose focus may bring them into view on a short main window.
    std::span<const std::string_view> scrollKeys = {};
    unsigned flags = 0;
    // The order in which a stored recipient's form fields are shown, where it matters; empty: the
    // order of `boxes`.
    std::span<const std::string_view> showOrder = {};
    std::string_view streetCaption = "Street address (including apt. no.)";
    std::string_view cityCaption = "City, state, and ZIP code";
    std::string_view accountCaption = "Account number (see instructions)";
    // The City box's width until the first foreign-address switch (twips).
    int designCityWidth = 2085;

    constexpr bool has(PanelFlag flag) const { return (flags & flag) != 0; }

    constexpr const PanelBox* box(BoxKind kind, std::string_view key) const
    {
        for (const PanelBox& b : boxes)
            if (b.kind == kind && b.key == key)
                return &b;
        return nullptr;
    }
    constexpr const PanelBox* textBox(std::string_view key) const
    {
        for (const PanelBox& b : boxes)
            if (b.isTextBox() && b.key == key)
                return &b;
        return nullptr;
    }
    constexpr bool hasRecipientBox(std::string_view key) const
    {
        if (has(kNoName2NoAccount) && (key == "Name2" || key == "AccountNum"))
            return false;
        for (std::string_view k : {"TaxID", "Name1", "Name2", "Address1", "City", "State", "ZipCode", "AccountNum"})
            if (k == key)
                return true;
        return false;
    }
    constexpr bool hasOwnTabOrder() const
    {
        for (const PanelBox& b : boxes)
            if (b.kind == BoxKind::Recipient)
                return true;
        return false;
    }
};

// The recipient text boxes, with their lengths and help sentences, in index order.
struct RecipientBox
{
    std::string_view key;
    int maxLength;
    std::string_view help;
};
inline constexpr RecipientBox kRecipientBoxes[] = {
    {"TaxID", 11, "Enter the TaxID of the recipient."},
    {"Name1", 40, "Enter the recipients first AND last name."},
    {"Name2", 40, "Enter the recipients second name, if applicable."},
    {"Address1", 40, "Enter the recipients street address."},
    {"City", 40, "Enter the recipients City."},
    {"State", 2, "Enter the recipients State."},
    {"ZipCode", 9, "Enter the recipients Zip Code."},
    {"AccountNum", 20, {}},
};

inline constexpr std::string_view kAccountHelpPlain = "Enter the recipients Account Number, if applicable.";
inline constexpr std::string_view kForeignCaption = "Foreign Address?";
inline constexpr std::string_view kCityCaptionDomestic = "City, state, and ZIP code";
inline constexpr std::string_view kCityCaptionForeign = "City, province or state, postal code, country";
inline constexpr int kDomesticCityWidth = 2085; // twips
inline constexpr int kCityHeight = 240; // twips

// The panel of a form (exact FormID), or nullptr.
const PanelSpec* find(std::string_view formId);
// All 29, in the catalogue's tab order.
std::span<const PanelSpec* const> all();

} // namespace PanelTable

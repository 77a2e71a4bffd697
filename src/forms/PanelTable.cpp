/*
 * Joins each form's captions, help, box rows and flags into one constant table, proves the table
 * consistent during the build, and serves it through a lookup by form id and a list of all panels.
 * The rows come from the PanelRows headers, and the account number help is put together from text
 * pieces at compile time. Check functions then walk the table and compare it with FormCatalogue;
 * each returns the first form and key it refuses, and the static_asserts turn such a result into a
 * build error. At run time nothing is built or changed: find and all hand out pointers into the
 * same constant data.
 */
#include "forms/PanelTable.h"

#include "forms/FormCatalogue.h"
#include "forms/PanelRows1099a.h"
#include "forms/PanelRows1099b.h"
#include "forms/PanelRowsOther.h"

#include <algorithm>
#include <array>

namespace PanelTable {
namespace {

using namespace PanelRows;

// Captions that several panels have in common; a change here shows on all panels that name the
// constant. A panel that needs other wording writes its own text in its kPanels entry, as 1099-DIV
// does for the payer's TIN while still using kPayer.
constexpr std::string_view kPayer = "PAYER’S name, street address, city, state, ZIP code, and telephone no.";
constexpr std::string_view kPayerTin = "PAYER’S federal id no.";
constexpr std::string_view kRecipTin = "RECIPIENT’S id no.";
constexpr std::string_view kRecipName = "RECIPIENT’S name";

// A text given as a template argument, so that texts can be joined while the table is built.
template<std::size_t N>
struct Literal
{
    // Public and a plain array, because a class can be a template argument only if its members are
    // public and are themselves of such types. A string_view to a literal would not do: a template
    // argument may not point at a string literal.
    char text[N] {};
    // Not explicit, so that a bare string literal in a template argument list converts and N is
    // deduced from it. All N characters are copied, the closing zero included.
    constexpr Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
    // Leaves out the closing zero that N counts: "1098" is an array of 5 characters and gives 4.
    // Without the subtraction, zeros would end up in the middle of the joined text.
    static constexpr std::size_t size() { return N - 1; }
};

// The parts as one text, stored once for the program's life.
template<Literal... parts>
struct Joined
{
    // A static member, so the characters have storage of their own that view can point to. The
    // lambda runs while compiling; a local array could not be referred to after it ends.
    static constexpr auto chars = [] {
        // The sum of the part lengths is the exact size, with no room for a closing zero. At least
        // one part is needed, since a + fold over no parts does not compile.
        std::array<char, (parts.size() + ...)> out {};
        // Write position, moved on by each part. The comma fold runs from left to right and copy_n
        // returns the place after its last character, so the parts follow each other without gaps.
        // In kAccountRequired<"payer/borrower", "1098"> the first sentence piece fills positions 0
        // to 66, the 14 characters of the payee go to 67 to 80, and the next piece starts at 81.
        auto at = out.begin();
        ((at = std::copy_n(parts.text, parts.size(), at)), ...);
        return out;
    }();
    // The length comes from the array, because chars does not end in a zero. Code that passes
    // view.data() to something expecting a C string would read past the end.
    static constexpr std::string_view view {chars.data(), chars.size()};
};

// The account number help of the panels whose form needs an account number when a payee has
// several accounts: the same sentences, naming the payee, the form and the instructions.
template<Literal payee, Literal form,
    Literal instructions = "2007 General Instructions for Forms 1099, 1098, 5498, and W-2G.">
constexpr std::string_view kAccountRequired
    = Joined<"The account number is required if you have multiple accounts for a ", payee,
        " for whom you are filing more than one Form ", form,
        ". Additionally, the IRS encourages you to designate an account number for all Forms ", form,
        " that you file. See part L in the ", instructions>::view;

// One entry per form, in the order of FormCatalogue::kForms, which formWithoutItsPanel compares
// index by index. The values are matched to the members of PanelSpec by position, so an unused
// member in the middle needs {} or 0 as a placeholder: 1099-SA gives kExclusiveIndicators and then
// its show order, while 1098-T writes 0 and {} there to reach its address captions. A new form
// changes the count here and in kPointers. If the count is raised without an entry, the last panel
// has an empty form id and the order check refuses it.
constexpr std::array<PanelSpec, 29> kPanels = {{
    {"1042S", "Form 1042-S", "12a WITHOLDING AGENT's name", "11 Witholding agent's EIN",
        "14 Recipients US TIN, if any >", "13a RECEIPIENT'S name", kAccountHelpPlain, 3795, k1042SBoxes, k1042SBoxless,
        kNameScroll, kNoCityKey | kWidePayer, {}, "13c Address (number and street)",
        "13e City or town, provice or state, country, ZIP or foreign p.c", "22 Recipient account number (optional)"},
    {"1097BTC", "Form 1097-BTC", "FORM 1097-BTC ISSUER'S name, address, and telephone number",
        "FORM 1097-BTC ISSUER’S Fed ID No.", "RECIPIENT’S ID No.", kRecipName, kAccountHelpPlain, 4470, k1097BTCBoxes,
        {}, kAddressScroll, kGroupsKeptOnClear},
    {"1098", "Form 1098", "RECIPIENT’S/LENDER’S name, address, and telephone number", "RECIPIENT’S Federal ID No.",
        "PAYER’S social security no.", "PAYER’S/BORROWER’S name", kAccountRequired<"payer/borrower", "1098">, 4200,
        k1098Boxes, {}, kCityScroll},
    {"1098C", "Form 1098-C", "DONEE’S name, street address, city, state, ZIP code, and telephone no.",
        "DONEE’S federal identification number", "DONOR’S identification number", "DONOR’S name", {}, 4200, k1098CBoxes,
        {}, kCityScroll, kNoName2NoAccount},
    {"1098E", "Form 1098-E", "RECIPIENT’S/LENDER’S name, address, and telephone number", "RECIPIENT’S Federal ID No.",
        "BORROWER’S SSN", "BORROWER’S name", kAccountRequired<"recipient", "1098-E">, 4470, k1098EBoxes, {},
        kAddressScroll},
    {"1098T", "Form 1098-T", "FILER’S name, street address, city, state, ZIP code, and telephone number",
        "FILER’S federal id no.", "STUDENT’S SSN", "STUDENT’S name", kAccountHelpPlain, 4200, k1098TBoxes, {},
        kNameScroll, 0, {}, "Street address (including apt. no.)", "City, state, and ZIP code",
        "Service Provider/Acct. No."},
    {"1099A", "Form 1099-A", "LENDER’S name, street address, city, state, ZIP code, and telephone no.",
        "LENDER’S federal id no.", "BORROWER’S id no.", "BORROWER’S name", kAccountRequired<"borrower", "1099-A">, 4200,
        k1099ABoxes, {}, kNameScroll},
    {"1099B", "Form 1099-B", kPayer, kPayerTin, kRecipTin, kRecipName, kAccountRequired<"recipient", "1099-B">, 4100,
        k1099BBoxes, k1099BBoxless, kNameScroll, 0, {}, "Street address (including apt. no.)",
        "City, state, and ZIP code", "Account number (see instructions)", 2040},
    {"1099C", "Form 1099-C", "CREDITOR’S name, street address, city, state, and ZIP code", "CREDITOR’S federal id no.",
        "DEBTOR’S id no.", "DEBTOR’S name", kAccountRequired<"debtor", "1099-C">, 4200, k1099CBoxes, {}, kNameScroll},
    {"1099CAP", "Form 1099-CAP", "CORPORATION’S name, street address, city, state, ZIP code, and telephone no.",
        "CORPORATION’S federal identification no.", "SHAREHOLDER’S identification no.", "SHAREHOLDER’S name",
        kAccountRequired<"shareholder", "1099-CAP">, 4155, k1099CAPBoxes, {}, kNameScroll},
    {"1099DIV", "Form 1099-DIV", kPayer, "PAYER’S federal identification number", "RECIPIENT’S identification number",
        kRecipName, kAccountRequired<"recipient", "1099-DIV">, 4200, k1099DIVBoxes, kLocalAndCombined, kNameScroll},
    {"1099G", "Form 1099-G", kPayer, kPayerTin, kRecipTin, kRecipName, kAccountRequired<"recipient", "1099-G">, 4200,
        k1099GBoxes, kLocalAndCombined, kNameScroll},
    {"1099H", "Form 1099-H", "ISSUER’S/PROVIDER’S name, street address, city, state, ZIP code, and telephone no.",
        "ISSUER’S/PROVIDER’S fed. id. no.", kRecipTin, kRecipName, kAccountHelpPlain, 4110, k1099HBoxes, {},
        kNameScroll, kAccountHidden},
    {"1099INT", "Form 1099-INT", kPayer, kPayerTin, kRecipTin, kRecipName, kAccountHelpPlain, 4200, k1099INTBoxes,
        kLocalAndCombined, kNameScroll},
    {"1099K", "Form 1099-K", "FILER'S name, address, and telephone number", "FILER'S Fed ID No.", "PAYEE'S Tax id no.",
        "PAYEE's name",
        kAccountRequired<"recipient", "1099-K", "2011 General Instructions for Certain Information Returns. ">, 4250,
        k1099KBoxes, {}, kAddressScroll, kGroupsClearWithRecip},
    {"1099LTC", "Form 1099-LTC", kPayer, kPayerTin, "POLICYHOLDER’S id no.", "POLICYHOLDER’S name",
        kAccountRequired<"recipient", "1099-LTC">, 4200, k1099LTCBoxes, kStateAndLocal, kNameScroll},
    {"1099MISC", "Form 1099-MISC", kPayer, kPayerTin, "RECIPIENT’S identification number", kRecipName,
        kAccountHelpPlain, 4155, k1099MISCBoxes, kCombinedOnly, kNameScroll},
    {"1099OID", "Form 1099-OID", kPayer, kPayerTin, kRecipTin, kRecipName, kAccountRequired<"recipient", "1099-OID">,
        4200, k1099OIDBoxes, kLocalAndCombined, kNameScroll},
    {"1099PATR", "Form 1099-PATR", kPayer, kPayerTin, kRecipTin, kRecipName, kAccountRequired<"recipient", "1099-PATR">,
        4155, k1099PATRBoxes, k1099PATRBoxless, kNameScroll},
    {"1099Q", "Form 1099-Q", "PAYER’S/TRUSTEE’S name, street address, city, state, ZIP code, and telephone number",
        "PAYER’S/TRUSTEE’S fed id no.", kRecipTin, kRecipName, kAccountRequired<"recipient", "1099-Q">, 4200,
        k1099QBoxes, {}, kNameScroll},
    {"1099R", "Form 1099-R", kPayer, "PAYER’S federal identification number", "RECIPIENT’S identification number",
        kRecipName, kAccountHelpPlain, 4200, k1099RBoxes, k1099RBoxless, kNameScroll},
    {"1099S", "Form 1099-S", "FILER’S name, street address, city, state, ZIP code, and telephone no.",
        "FILER’S fed id no.", "TRANSFEROR’S id no.", kRecipName, kAccountRequired<"recipient", "1099-S">, 4200,
        k1099SBoxes, kStateAndLocal, kNameScroll},
    {"1099SA", "Form 1099-SA", "FILER’S name, street address, city, state, ZIP code, and telephone no.",
        "FILER’S fed id no.", "TRANSFEROR’S id no.", kRecipName, kAccountHelpPlain, 4200, k1099SABoxes, kStateAndLocal,
        kNameScroll, kExclusiveIndicators, k1099SAShowOrder},
    {"5498", "Form 5498", "TRUSTEE’S or ISSUER’S name, street address, city, state, and ZIP code",
        "TRUSTEE’S/ISSUER’S id no.", "PARTICIPANT’S SSN", "PARTICIPANT’S name", kAccountRequired<"recipient", "5498">,
        4200, k5498Boxes, kCombinedOnly, kNameScroll},
    {"5498ESA", "Form 5498-ESA", "TRUSTEE’S or ISSUER’S name, street address, city, state, and ZIP code",
        "TRUSTEE’S/ISSUER’S id no.", "BENEFICIARY’S SSN", "BENEFICIARY’S name", kAccountHelpPlain, 4200, k5498ESABoxes,
        {}, kNameScroll},
    {"5498SA", "Form 5498SA", "TRUSTEE’S or ISSUER’S name, street address, city, state, and ZIP code",
        "TRUSTEE’S/ISSUER’S id no.", "PARTICIPANT’S SSN", "PARTICIPANT’S name",
        "If you are required to file Form 5498-SA, you must provide a statement to the participant (generally Copy B) "
        "by June 2, 2008. You may, but you are not required to, provide participants with a statement of the "
        "December 31, 2007, FMV of the participant’s account by January 31, 2008. For more information about "
        "statements to participants, see part M in the 2007 General Instructions for Forms 1099, 1098, 5498, and "
        "W-2G.",
        4200, k5498SABoxes, {}, kNameScroll},
    {"W2G", "Form W-2G", "PAYER's Name", "Federal identification number", "9 Winner’s Tax ID No.", "WINNER's name",
        kAccountHelpPlain, 3795, kW2GBoxes, kLocalOnly, kNameScroll, kAccountHidden | kTinNoHelp, {},
        "Street address (including apt. no.)", "City, State, ZIP code"},
    {"3921", "Form 3921", "TRANSFEROR'S name, address, and telephone number", "TRANSFEROR’S Federal ID No.",
        "EMPLOYEE’S SSN", "EMPLOYEE’S name", kAccountHelpPlain, 4470, k3921Boxes, {}, kAddressScroll},
    {"3922", "Form 3922", "CORPORATION'S name, address, and telephone number", "CORPORATION’S Fed ID No.",
        "EMPLOYEE’S SSN", "EMPLOYEE’S name", kAccountHelpPlain, 4470, k3922Boxes, {}, kAddressScroll},
}};

// ---- Checks made by the build: each gives the first box or field of a panel it refuses, or none.

constexpr bool isRecipientKey(std::string_view key)
{
    // Recipient keys belong to the recipient and not to the form record, so they are looked up in
    // this table and not in FormCatalogue.
    for (const RecipientBox& r : kRecipientBoxes)
        if (r.key == key)
            return true;
    // The foreign address box is accepted by name, whatever the table above holds. keyNotAField
    // and recipientBoxNotPlacedOnce treat the same key as special, so renaming it means changing
    // all three.
    return key == "ForeignCountry";
}

// Exact comparison, one entry after another. An empty list gives false, so for a panel with {} as
// its boxless list, fieldWithoutBox demands a box for each field of the form.
constexpr bool contains(std::span<const std::string_view> list, std::string_view key)
{
    for (std::string_view k : list)
        if (k == key)
            return true;
    return false;
}

// True when the form record field is filled from a stored recipient by some box of the panel.
constexpr bool filledBox(const PanelSpec& p, std::string_view key)
{
    // A row marked kRetired does not count even if its key matches. Its field therefore has to be
    // named as boxless, unless another row of the panel fills it. Headings drop out through
    // isInput.
    for (const PanelBox& b : p.boxes)
        if (b.isInput() && b.key == key && !b.has(kRetired))
            return true;
    return false;
}

// Tests the three places where a panel names keys: its rows, its boxless list and its show order.
// The first bad key ends the check, so a panel with two mistakes reports the second only after the
// first is corrected.
constexpr RefusedField keyNotAField(const PanelSpec& p)
{
    for (const PanelBox& b : p.boxes) {
        // Recipient rows are judged by a rule of their own: the key must be a known recipient key,
        // and the panel must have that box. The second half is not asked of ForeignCountry. A
        // recip row for a box that hasRecipientBox denies is refused even though its key is valid,
        // which keeps the rows in agreement with the panel's flags.
        if (b.kind == BoxKind::Recipient) {
            if (!isRecipientKey(b.key) || (b.key != "ForeignCountry" && !p.hasRecipientBox(b.key)))
                return RefusedField::Of(p.formId, b.key);
        } else if (b.isInput() && !FormCatalogue::hasField(p.formId, b.key)) {
            // Reached by rows that take input and are not recipient boxes. Rows without input,
            // such as headings, are passed over, so a caption is never looked up as a field.
            return RefusedField::Of(p.formId, b.key);
        }
    }
    // An entry fails in two cases: the form has no such field, or a row of the panel already fills
    // it. The second catches a list left unchanged after a box was added.
    for (std::string_view k : p.boxless)
        if (!FormCatalogue::hasField(p.formId, k) || filledBox(p, k))
            return RefusedField::Of(p.formId, k);
    // Each key of a show order needs a box to put its value in. Only 1099-SA gives such an order;
    // its seven keys are exactly the seven input rows of k1099SABoxes. For the other panels the
    // list is empty and the loop does nothing.
    for (std::string_view k : p.showOrder)
        if (!filledBox(p, k))
            return RefusedField::Of(p.formId, k);
    // A default RefusedField means that nothing was refused; firstRefused recognizes it through
    // none().
    return {};
}

// No key twice in one control group: text boxes, check boxes, pairs; codes unique in a group.
constexpr RefusedField keyTwice(const PanelSpec& p)
{
    // Gives a row the number of the control group in which its key has to be unique. Only equality
    // of the numbers matters, together with the rule that a negative one means no group. Two rows
    // with one key in different groups, say a text box and a check box, are accepted.
    const auto group = [](const PanelBox& b) {
        if (b.isTextBox())
            return 0;
        if (b.kind == BoxKind::Indicator)
            return 1;
        if (b.kind == BoxKind::YesNo)
            return 2;
        if (b.kind == BoxKind::Recipient)
            return 3;
        // Rows whose keys may repeat or carry no meaning here, among them group members. Members
        // share a key on purpose and are compared by key and code below.
        return -1;
    };
    // Compares each pair of rows once, as j starts after i. The work grows with the square of the
    // row count, but it is done by the compiler and costs nothing at run time.
    for (std::size_t i = 0; i < p.boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < p.boxes.size(); ++j) {
            const PanelBox& a = p.boxes[i];
            const PanelBox& b = p.boxes[j];
            // Two choices of one field must differ in code. In 1099-K the TypeOfFilerInd rows have
            // codes "2" and "1" and pass; a second row with code "1" would be refused, because one
            // stored value would then stand for two boxes.
            if (a.kind == BoxKind::GroupMember && b.kind == BoxKind::GroupMember && a.key == b.key && a.code == b.code)
                return RefusedField::Of(p.formId, b.key);
            // The test for >= 0 is needed: without it two group members, both numbered -1, would
            // count as one group, and the second TypeOfFilerInd row of 1099-K would be refused.
            if (group(a) >= 0 && group(a) == group(b) && a.key == b.key)
                return RefusedField::Of(p.formId, b.key);
        }
    }
    return {};
}

// Every field of the form record has a box, or is named as boxless.
constexpr RefusedField fieldWithoutBox(const PanelSpec& p)
{
    // This check goes from the catalogue to the panel, the reverse of keyNotAField. Together they
    // ensure that a field of the form either has a box or is in the boxless list, and not both.
    const FormEntry* form = FormCatalogue::find(p.formId);
    // A panel id unknown to the catalogue is reported with the form id alone, as there is no field
    // to name. The test has to come before the loop, which dereferences the pointer.
    if (!form)
        return RefusedField::Of(p.formId);
    // A field added to the catalogue fails here until its panel gets a row for it or lists it as
    // boxless.
    for (const FormField& f : form->fields)
        if (!filledBox(p, f.key) && !contains(p.boxless, f.key))
            return RefusedField::Of(p.formId, f.key);
    return {};
}

// A panel with a Tab order of its own places every recipient box it has, and "Foreign Address?", once.
constexpr RefusedField recipientBoxNotPlacedOnce(const PanelSpec& p)
{
    // Other panels pass at once, so they need no recip rows.
    if (!p.hasOwnTabOrder())
        return {};
    // The nine keys are written out because ForeignCountry has to be covered too. A new recipient
    // box has to be added here as well, or its placement goes unchecked.
    for (std::string_view key :
        {"TaxID", "Name1", "Name2", "Address1", "City", "State", "ZipCode", "AccountNum", "ForeignCountry"}) {
        // A box the panel lacks need not be placed. ForeignCountry is never skipped, so a panel
        // with its own Tab order must always have that row.
        if (key != "ForeignCountry" && !p.hasRecipientBox(key))
            continue;
        // Counts the rows with this key instead of stopping at the first, so that both a forgotten
        // box (0) and a repeated one (2 or more) are refused.
        int n = 0;
        for (const PanelBox& b : p.boxes)
            n += b.kind == BoxKind::Recipient && b.key == key ? 1 : 0;
        if (n != 1)
            return RefusedField::Of(p.formId, key);
    }
    return {};
}

// Compares the ids position by position, so two entries that exist but are swapped are refused as
// well. The id reported is the one the catalogue has at that place, which tells where in kPanels
// the right entry belongs.
constexpr RefusedField formWithoutItsPanel()
{
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        if (kPanels[i].formId != FormCatalogue::kForms[i].formId)
            return RefusedField::Of(FormCatalogue::kForms[i].formId);
    return {};
}

// Runs one per-panel check over the whole table. The check arrives as a function pointer, which
// the compiler can follow during constant evaluation because the functions behind it are
// constexpr.
constexpr RefusedField firstRefused(RefusedField (*check)(const PanelSpec&))
{
    // Returns at the first refused panel, so each static_assert names one form and key per build;
    // a later mistake of the same kind appears after that one is put right.
    for (const PanelSpec& p : kPanels)
        if (const RefusedField refused = check(p); !refused.none())
            return refused;
    return {};
}

// The result of the check is passed as a template argument, so it has to be computed by the
// compiler, and the refused form and key are part of the type information that a failing build can
// print. The other checks do not depend on this one; it guards the order that all() passes on.
static_assert(NoneRefused<formWithoutItsPanel(), "every form has its panel, in the catalogue's order">());
static_assert(NoneRefused<firstRefused(keyNotAField),
    "every key of a panel is a field of its form or a recipient key; a boxless field has no box">());
static_assert(NoneRefused<firstRefused(keyTwice), "no key twice in one control group">());
// Works together with the first per-panel check: that one refuses keys the form does not have,
// this one refuses fields the panel does not mention. A change to the catalogue therefore has to
// be carried into the PanelRows headers before the program builds.
static_assert(NoneRefused<firstRefused(fieldWithoutBox),
    "every field of a form has a box in its panel's rows (PanelRows*.h) or is named as boxless">());
static_assert(
    NoneRefused<firstRefused(recipientBoxNotPlacedOnce), "a panel's own Tab order places every recipient box once">());

// A second table of addresses, which lets all() present the panels as pointers of the same type
// that find returns. The addresses can be taken at compile time because kPanels has static
// storage, and they stay valid until the program ends.
constexpr auto kPointers = [] {
    // The count has to equal that of kPanels. A smaller one makes the loop write outside the
    // array, which the compiler rejects in a constant expression; a larger one would leave null
    // pointers at the end.
    std::array<const PanelSpec*, 29> out {};
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        out[i] = &kPanels[i];
    return out;
}();

} // namespace

// Looks a panel up by the exact id used in the table: "1099K" finds the entry titled "Form
// 1099-K", while "1099-K" does not. The result points into the constant table, so the caller must
// not delete it and may keep it for as long as the program runs.
const PanelSpec* find(std::string_view formId)
{
    // The loop variable has to be a reference. With a copy, the address returned below would be
    // that of a local object that is gone when the function returns.
    for (const PanelSpec& p : kPanels)
        if (p.formId == formId)
            return &p;
    // An unknown id is an ordinary result and raises no error, so callers have to test for null
    // before using the panel.
    return nullptr;
}

// The panels in the catalogue's order, which the build has checked. The span owns nothing; it
// refers to kPointers, none of whose elements is null because the loop above fills all 29.
std::span<const PanelSpec* const> all()
{
    return kPointers;
}

} // namespace PanelTable

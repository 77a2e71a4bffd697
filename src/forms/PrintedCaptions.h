#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The words a printed recipient copy puts on its boxes: the official wording of each form's boxes
// for the program year (full words, official spelling and box numbers), keyed by the catalogue's
// fields. The entry panels keep their own, shorter captions; a copy prints a box only where this
// table has a row for it, so a stored field the official form has no box for is not printed.
//
// "20XX" in a caption stands for a year, filled in when the copy is laid out.
namespace PrintedCaptions {

enum class Part : std::uint8_t
{
    Box, // the box of the field (an amount, a text, a date, a check box, a Yes/No pair)
    Member, // one check box of a one-of group: the group's key and the member's code
    Heading, // a printed text with no value standing over the field's box (a group's caption)
    Note, // the field has no box on the form; its place carries this printed text instead
};

struct Row
{
    std::string_view formId;
    std::string_view key; // a catalogue field of the form
    std::string_view caption; // a continuation of a box split into several stored fields: its number only
    Part part = Part::Box;
    std::string_view code = {}; // a member's code
    bool checkBox = false; // a Yes/No field the form shows as one check box, marked for Yes
    bool filerCopyOnly = false; // printed on the filer's own copy only ("2nd TIN not.")
    // The first form year whose form has the box; the copies of earlier years leave it off. 0: every
    // year's copies print it. A field whose column a schema upgrade added needs its year here.
    int firstYear = 0;

    constexpr bool printedIn(int formYear) const { return firstYear <= formYear; }
};

// The captions of the payer and recipient blocks.
struct Blocks
{
    std::string_view formId;
    std::string_view payer; // the payer's name and address block
    std::string_view payerTin;
    std::string_view recipTin;
    std::string_view recipName; // the recipient's name, or the whole block's caption when the two below are empty
    std::string_view account = "Account number (see instructions)";
    std::string_view street = "Street address (including apt. no.)";
    std::string_view city = "City, state, and ZIP code";

    // The caption over the recipient's name and address block: the form's captions of its lines.
    std::string recipientBlock() const;
};

std::span<const Row> rows();

// The row of a field's box, a group member, or the heading over a field; nullptr when the form
// prints none.
const Row* box(std::string_view formId, std::string_view key);
const Row* member(std::string_view formId, std::string_view key, std::string_view code);
const Row* heading(std::string_view formId, std::string_view key);
const Row* note(std::string_view formId, std::string_view key);

// The block captions of a form (exact FormID), or nullptr.
const Blocks* blocks(std::string_view formId);

} // namespace PrintedCaptions

/*
 * Tells, for each kind of record, which handling its fields get, keyed by field name. Each
 * accessor builds its section on the first call and then returns a reference to that same constant
 * object, so callers share it and need not copy it.
 */
#include "validation/RecordSections.h"

namespace {

using H = FieldHandling;

// Makes 24 fields, Date1 and Amt1 up to Date12 and Amt12. The numbers start at 1 and have no
// leading zero, and names looked up must be spelled the same way.
FieldSection MakeAddlInfo()
{
    FieldSection section;
    for (int line = 1; line <= 12; ++line) {
        const std::string number = std::to_string(line);
        // The section keeps its own copies of the keys, so the temporaries may go.
        section.Add("Date" + number, {H::Date});
        section.Add("Amt" + number, {H::Money});
    }
    return section;
}

} // namespace

namespace RecordSections {

const FieldSection& AddlInfo()
{
    // A local static is initialized once, even when two threads make the first call together.
    static const FieldSection section = MakeAddlInfo();
    return section;
}

const FieldSection& Registration()
{
    static const FieldSection section({}, {H::DatabaseText}, false);
    return section;
}

const FieldSection& Company()
{
    static const FieldSection section(
        {
            {"WebSite", {H::DatabaseText}},
            {"EMailAddress", {H::DatabaseText}},
            {"TaxID", {H::Digits}},
            {"TelephoneNumber", {H::Digits}},
            {"TelephoneExtension", {H::Digits}},
            {"FaxNumber", {H::Digits}},
            {"ZipCode", {H::Digits}},
            {"CompanyID", {H::Alphanumeric}},
        },
        {H::Text}, false);
    return section;
}

// TTLPrice here and TTLPrices in TwkOrders are separate keys with different handling.
const FieldSection& PrePay()
{
    static const FieldSection section(
        {
            {"CardCVV", {H::Digits}},
            {"CardZip", {H::Digits}},
            {"CardExp", {H::Digits}},
            {"CardNumber", {H::Digits}},
            {"ContactZipCode", {H::Digits}},
            {"TTLPrice", {H::MoneyCharacters}},
        },
        {H::Text}, false);
    return section;
}

const FieldSection& TwkOrders()
{
    static const FieldSection section(
        {
            {"IRSTransDate", {H::DateTime}},
            {"TTLPrices", {H::Money}},
        },
        {H::DatabaseText});
    return section;
}

const FieldSection& TwkFBatches()
{
    static const FieldSection section(
        {
            {"TransDate", {H::DateTime}},
            {"TransState", {H::BatchState}},
        },
        {H::DatabaseText});
    return section;
}

} // namespace RecordSections

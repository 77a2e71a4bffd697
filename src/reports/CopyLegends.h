#pragma once

#include "forms/FormCatalogue.h"

#include <QString>
#include <array>
#include <string_view>

// What each copy of a form says about itself, as the form of the year prints it: its designation
// ("Copy B For Recipient", "Copy C For Winner's Records") and the legend under it (the
// negligence-penalty sentence of the recipient's copy, the state-return line of copy 2, the
// Privacy Act notice of the filer's copies). One row per form and copy code, beside the form
// catalogue; the copies of every report read it, whichever page they share.
//
// "20XX" in a legend prints as the form year.
namespace CopyLegends {

struct Row
{
    std::string_view formId;
    std::string_view copy; // the copy code: "B", "C", "1", "2", "D", "E"; "S" the instructions page
    std::string_view designation;
    std::string_view legend;
};

// clang-format off
inline constexpr std::string_view kTaxable =
    "This is important tax information and is being furnished to the Internal Revenue Service. If you are required "
    "to file a return, a negligence penalty or other sanction may be imposed on you if this income is taxable and the "
    "IRS determines that it has not been reported.";
inline constexpr std::string_view kItem =
    "This is important tax information and is being furnished to the Internal Revenue Service. If you are required "
    "to file a return, a negligence penalty or other sanction may be imposed on you if this item is required to be "
    "reported and the IRS determines that it has not been reported.";
inline constexpr std::string_view kTransaction =
    "This is important tax information and is being furnished to the Internal Revenue Service. If you are required "
    "to file a return, a negligence penalty or other sanction may be imposed on you if taxable income results from "
    "this transaction and the IRS determines that it has not been reported.";
inline constexpr std::string_view kImportant =
    "This is important tax information and is being furnished to the Internal Revenue Service.";
inline constexpr std::string_view kFurnished = "This information is being furnished to the Internal Revenue Service.";
inline constexpr std::string_view kPaperwork =
    "For Privacy Act and Paperwork Reduction Act Notice, see the 20XX General Instructions for Certain Information "
    "Returns.";

inline constexpr std::array kRows = std::to_array<Row>({
    {"1042S", "C", "Copy C for Recipient", "Attach to any Federal tax return you file."},
    {"1042S", "D", "Copy D for Recipient", "Attach to any state tax return you file."},
    {"1042S", "E", "Copy E for Withholding Agent",
        "For Privacy Act and Paperwork Reduction Act Notice, see the Instructions for Form 1042-S."},
    {"1042S", "S", "Instructions for Recipient", ""},
    {"1097BTC", "B", "Copy B For Recipient", kItem},
    {"1097BTC", "C", "Copy C For Payer", kPaperwork},
    {"1098", "B", "Copy B For Payer",
        "The information in boxes 1, 2, and 3 is important tax information and is being furnished to the Internal "
        "Revenue Service. If you are required to file a return, a negligence penalty or other sanction may be imposed "
        "on you if the IRS determines that an underpayment of tax results because you overstated a deduction for this "
        "mortgage interest or for these points or because you did not report this refund of interest on your return."},
    {"1098", "C", "Copy C For Recipient", kPaperwork},
    {"1098C", "B", "Copy B For Donor",
        "In order to take a deduction of more than $500 for this contribution, you must attach this copy to your "
        "federal tax return."},
    {"1098C", "C", "Copy C For Donor's Records", kFurnished},
    {"1098C", "D", "Copy D For Donee", kPaperwork},
    {"1098E", "B", "Copy B For Borrower",
        "This is important tax information and is being furnished to the Internal Revenue Service. If you are required "
        "to file a return, a negligence penalty or other sanction may be imposed on you if the IRS determines that an "
        "underpayment of tax results because you overstated a deduction for student loan interest."},
    {"1098E", "C", "Copy C For Recipient", kPaperwork},
    {"1098T", "B", "Copy B For Student", kImportant},
    {"1098T", "C", "Copy C For Filer", kPaperwork},
    {"1099A", "B", "Copy B For Borrower", kTransaction},
    {"1099A", "C", "Copy C For Lender", kPaperwork},
    {"1099B", "B", "Copy B For Recipient", kTaxable},
    {"1099B", "S", "Instructions for Recipient", ""},
    {"1099B", "C", "Copy C For Payer", kPaperwork},
    {"1099C", "B", "Copy B For Debtor", kTransaction},
    {"1099C", "C", "Copy C For Creditor", kPaperwork},
    {"1099CAP", "B", "Copy B For Shareholder", kTransaction},
    {"1099CAP", "C", "Copy C For Corporation", kPaperwork},
    {"1099DIV", "B", "Copy B For Recipient", kTaxable},
    {"1099DIV", "C", "Copy C For Payer", kPaperwork},
    {"1099G", "B", "Copy B For Recipient", kTaxable},
    {"1099G", "C", "Copy C For Payer", kPaperwork},
    {"1099H", "B", "Copy B For Recipient", kImportant},
    {"1099H", "C", "Copy C For Payer", kPaperwork},
    {"1099INT", "B", "Copy B For Recipient", kTaxable},
    {"1099INT", "C", "Copy C For Payer", kPaperwork},
    {"1099K", "B", "Copy B For Payee", kTransaction},
    {"1099K", "C", "Copy C For Filer", kPaperwork},
    {"1099LTC", "B", "Copy B For Policyholder", kItem},
    {"1099LTC", "C", "Copy C For Insured", kItem},
    {"1099LTC", "D", "Copy D For Payer", kPaperwork},
    {"1099MISC", "1", "Copy 1 For State Tax Department", ""},
    {"1099MISC", "B", "Copy B For Recipient", kTaxable},
    {"1099MISC", "2", "Copy 2", "To be filed with recipient's state income tax return, when required."},
    {"1099MISC", "C", "Copy C For Payer", kPaperwork},
    {"1099OID", "B", "Copy B For Recipient", kTaxable},
    {"1099OID", "C", "Copy C For Payer", kPaperwork},
    {"1099PATR", "B", "Copy B For Recipient", kTaxable},
    {"1099PATR", "C", "Copy C For Payer", kPaperwork},
    {"1099Q", "B", "Copy B For Recipient", kTaxable},
    {"1099Q", "C", "Copy C For Payer", kPaperwork},
    {"1099R", "1", "Copy 1 For State, City, or Local Tax Department", ""},
    {"1099R", "B", "Copy B",
        "Report this income on your federal tax return. If this form shows federal income tax withheld in box 4, "
        "attach this copy to your return. This information is being furnished to the Internal Revenue Service."},
    {"1099R", "C", "Copy C For Recipient's Records", kFurnished},
    {"1099R", "2", "Copy 2", "File this copy with your state, city, or local income tax return, when required."},
    {"1099R", "D", "Copy D For Payer", kPaperwork},
    {"1099R", "S", "Instructions for Recipient", ""},
    {"1099S", "B", "Copy B For Transferor", kItem},
    {"1099S", "C", "Copy C For Filer", kPaperwork},
    {"1099SA", "B", "Copy B For Recipient", kFurnished},
    {"1099SA", "C", "Copy C For Payer", kPaperwork},
    {"5498", "B", "Copy B For Participant", kFurnished},
    {"5498", "C", "Copy C For Trustee or Issuer", kPaperwork},
    {"5498ESA", "B", "Copy B For Beneficiary", kFurnished},
    {"5498ESA", "C", "Copy C For Trustee", kPaperwork},
    {"5498SA", "B", "Copy B For Participant", kFurnished},
    {"5498SA", "C", "Copy C For Trustee", kPaperwork},
    {"W2G", "1", "Copy 1 For State Tax Department", ""},
    {"W2G", "B", "Copy B",
        "Report this income on your federal tax return. If this form shows federal income tax withheld in box 2, "
        "attach this copy to your return. This information is being furnished to the Internal Revenue Service."},
    {"W2G", "2", "Copy 2", "Attach this copy to your state income tax return, if required."},
    {"W2G", "C", "Copy C For Winner's Records", kFurnished},
    {"W2G", "D", "Copy D For Payer", kPaperwork},
    {"3921", "B", "Copy B For Employee", kImportant},
    {"3921", "C", "Copy C For Corporation", kPaperwork},
    {"3921", "D", "Copy D For Transferor", kPaperwork},
    {"3922", "B", "Copy B For Employee", kImportant},
    {"3922", "C", "Copy C For Corporation", kPaperwork},
});
// clang-format on

// The row of a form's copy (both compared exactly), or nullptr.
constexpr const Row* find(std::string_view formId, std::string_view copy)
{
    for (const Row& row : kRows)
        if (row.formId == formId && row.copy == copy)
            return &row;
    return nullptr;
}

constexpr bool formsKnown()
{
    for (const Row& row : kRows)
        if (!FormCatalogue::find(row.formId) || row.copy.empty() || row.designation.empty())
            return false;
    return true;
}
static_assert(formsKnown(), "every legend row names a catalogue form, a copy and its designation");

// The designation of a form's copy; a copy the table does not know prints the caption the user
// chose, without its dash ("Copy B - For Recipient" gives "Copy B For Recipient").
QString Designation(const QString& sFormID, const QString& sCopy, const QString& sCaption = {});
// The legend of a form's copy for a form year; empty for a copy without one.
QString Legend(const QString& sFormID, const QString& sCopy, const QString& sFormYear);

} // namespace CopyLegends

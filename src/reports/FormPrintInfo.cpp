#include "reports/FormPrintInfo.h"

#include "forms/FormCatalogue.h"

namespace FormPrintInfo {

const std::array<FormTitle, 29> kTitles = {{
    {"1042S", "Foreign Person's U.S. Source Income Subject to Withholding", "1545-0096"},
    {"1097BTC", "Bond Tax Credit", "1545-2197"},
    {"1098", "Mortgage Interest Statement", "1545-0901"},
    {"1098C", "Contributions of Motor Vehicles, Boats, and Airplanes", "1545-1959"},
    {"1098E", "Student Loan Interest Statement", "1545-1576"},
    {"1098T", "Tuition Statement", "1545-1574"},
    {"1099A", "Acquisition or Abandonment of Secured Property", "1545-0877"},
    {"1099B", "Proceeds From Broker and Barter Exchange Transactions", "1545-0715"},
    {"1099C", "Cancellation of Debt", "1545-1424"},
    {"1099CAP", "Changes in Corporate Control and Capital Structure", "1545-1814"},
    {"1099DIV", "Dividends and Distributions", "1545-0110"},
    {"1099G", "Certain Government Payments", "1545-0120"},
    {"1099H", "Health Coverage Tax Credit (HCTC) Advance Payments", "1545-1813"},
    {"1099INT", "Interest Income", "1545-0112"},
    {"1099K", "Payment Card and Third Party Network Transactions", "1545-2205"},
    {"1099LTC", "Long-Term Care and Accelerated Death Benefits", "1545-1519"},
    {"1099MISC", "Miscellaneous Income", "1545-0115"},
    {"1099OID", "Original Issue Discount", "1545-0117"},
    {"1099PATR", "Taxable Distributions Received From Cooperatives", "1545-0118"},
    {"1099Q", "Payments From Qualified Education Programs (Under Sections 529 and 530)", "1545-1760"},
    {"1099R",
        "Distributions From Pensions, Annuities, Retirement or Profit-Sharing Plans, IRAs, Insurance Contracts, etc.",
        "1545-0119"},
    {"1099S", "Proceeds From Real Estate Transactions", "1545-0997"},
    {"1099SA", "Distributions From an HSA, Archer MSA, or Medicare Advantage MSA", "1545-1517"},
    {"5498", "IRA Contribution Information", "1545-0747"},
    {"5498ESA", "Coverdell ESA Contribution Information", "1545-1815"},
    {"5498SA", "HSA, Archer MSA, or Medicare Advantage MSA Information", "1545-1518"},
    {"W2G", "Certain Gambling Winnings", "1545-0238"},
    {"3921", "Exercise of an Incentive Stock Option Under Section 422(b)", "1545-2129"},
    {"3922", "Transfer of Stock Acquired Through an Employee Stock Purchase Plan Under Section 423(c)", "1545-2129"},
}};

const FormTitle* find(std::string_view formId)
{
    for (const FormTitle& t : kTitles)
        if (t.formId == formId)
            return &t;
    return nullptr;
}

} // namespace FormPrintInfo

// The printed captions a panel shows, checked against the paper form's texts as written here (not
// taken from the panel table): every text must stand on the panel as a label of its own.
#include "PanelFixture.h"

#include <QLabel>

namespace {

// One form and the captions it must show; the lists differ in length from form to form.
struct Captions
{
    const char* formId;
    std::vector<const char*> texts;
};

// Texts are compared character by character, so spelling, curly or straight apostrophes and double
// spaces all count. A caption reworded on the panel must be changed here in the same way. A short
// entry such as "3" needs a label with just that text; "3 Other income" would not do.
const Captions kCaptions[] = {
    {"W2G",
        {"Form W-2G", "PAYER's Name", "Street Address", "City, State, ZIP code", "Federal identification number",
            "Tel number", "9 Winner’s Tax ID No.", "WINNER's name", "Street address (including apt. no.)",
            "1 Gross winnings", "2 Federal income tax withheld", "3 Type of wager", "4 Date won", "5 Transaction",
            "6 Race", "7 Winnings from identical wagers", "8 Cashier", "10 Window", "11 First I.D.", "12 Second I.D.",
            "13 State/Payer’s st. id no.", "14 State inc. tax withheld"}},
    {"1099MISC",
        {"Form 1099-MISC", "PAYER’S name, street address, city, state, ZIP code, and telephone no.",
            "PAYER’S federal id no.", "RECIPIENT’S identification number", "RECIPIENT’S name",
            "Street address (including apt. no.)", "City, state, and ZIP code", "Account number (see instructions)",
            "1 Rents", "2 Royalties", "3 Other income", "4 Federal income tax withheld", "5 Fishing boat proceeds",
            "6 Medical and health care payments", "7 Nonemployee compensation",
            "8 Substitute payments in lieu of dividends or interest", "10 Crop insurance proceeds",
            "13 Excess golden parachute payments", "14 Gross proceeds paid to an attorney",
            "15a Section 409A deferrals", "15b Section 409A income", "16 State tax withheld",
            "17 State/Payer’s state no.", "18 State income",
            "9 Payer made direct sales of $5,000 or more of consumer products to a buyer  (recipient) for resale",
            "2nd TIN not."}},
    {"1042S",
        {"Form 1042-S", "AMENDED", "12a WITHOLDING AGENT's name", "12b Address (number and street)",
            "12c Address (room or sutie no.)", "12d City or town, provice or state, country, ZIP or foreign p.c.",
            "11 Witholding agent's EIN", "14 Recipients US TIN, if any >", "13a RECEIPIENT'S name",
            "13c Address (number and street)", "13e City or town, provice or state, country, ZIP or foreign p.c",
            "22 Recipient account number (optional)", "1 Income code", "3 Witholding allowance",
            "5 Tx Rt:", "6 Exmp Cd:", "7 Federal Tx With.", "10 Amount repaid to recipient", "13b Recip Code",
            "00 Federal Tax Withheld Indicator:", "Correctly Reported", "Over withheld", "Under withheld",
            "No TIN Req.", "SSN/ITIN", "EIN", "QI/WP/WT", "TIN Req/NP",
            "13d Additional Address line (room or suite no.)", "15 Recipients foreign tax id, number if any",
            "16 Country Code", "17 NQI's/FLOW-THROUGH ENTITY's name", "18 Country Code",
            "19a NQI's/Entity's address (number and street)", "19b Additional address line (roome or suite no.)",
            "19c City or town, province or state, country, ZIP or foreign p.c.", "20 NQI's/Entity's U.S. TIN, if any",
            "21 PAYER's name and TIN (if different from witholding agent's)", "23 State income tax wh.",
            "24 Payers St. Tx No.", "25 State ID No.", "PRO RATA"}},
    {"1099A",
        {"Form 1099-A", "LENDER’S name, street address, city, state, ZIP code, and telephone no.",
            "LENDER’S federal id no.", "BORROWER’S id no.", "BORROWER’S name",
            "1 Date of lender’s acquisition or knowledge of abandonment", "2 Balance of principal outstanding", "3",
            "4 Fair market value of property",
            "5 Select yes if the borrower was personally liable for repayment of the debt.",
            "6 Description of property"}},
    // The panel's title as the form's list writes it, without the dash of the paper form's name.
    {"5498SA", {"Form 5498SA"}},
};

// PanelTest already brings the GoogleTest base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class PanelCaptions : public PanelTest, public ::testing::WithParamInterface<Captions>
{
};

// The check runs one way: each listed text must be found, but further labels on the panel do not
// fail it. The 5498-SA entry, for instance, checks the title alone.
TEST_P(PanelCaptions, EveryPrintedCaptionStandsOnThePanel)
{
    const Captions& c = GetParam();
    auto p = panel(c.formId);
    QStringList shown;
    // Searches the labels at any depth below the panel. It asks isHidden because isVisible is
    // false for every child while the panel itself is not on the screen. Labels hidden on purpose
    // are left out, so a caption that exists but is hidden counts as absent.
    for (const QLabel* label : p->findChildren<QLabel*>())
        if (!label->isHidden())
            shown << label->text();
    // The texts hold curly apostrophes, so they must be decoded as UTF-8 to match. A failure does
    // not stop the loop, so one run reports all the absent captions of a form.
    for (const char* text : c.texts)
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << c.formId << ": " << text;
}

// The form id becomes the test's name. GoogleTest wants such names unique and made of letters,
// digits and underscores, so a form may have only one entry in the table and its id no dash.
INSTANTIATE_TEST_SUITE_P(Panels, PanelCaptions, ::testing::ValuesIn(kCaptions),
    [](const auto& info) { return std::string(info.param.formId); });

} // namespace

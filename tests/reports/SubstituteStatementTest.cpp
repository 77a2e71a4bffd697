/*
 * Prints one filled recipient copy per form to PDF, reads the text back with pdftotext and
 * compares it with a table of expected wording. For each row the copy is built from year, form and
 * caption, a record is filled and rendered, and the page is then searched twice: as a whole for
 * the form name, year, OMB number and box numbers, and cropped to the right-hand column for the
 * title, designation and legend. The table must have as many rows as the form catalogue, so a form
 * added there needs a row here. The test depends on the pdftotext tool being installed.
 */
#include "CopyFiles.h"
#include "CopyRows.h"
#include "ReportTestSupport.h"
#include "TwkSwitches.h"
#include "reports/CopyLayout.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// What a substitute statement for the recipient must show, per form, as the 2012 paper form shows
// it: written out here rather than read from the copy definitions, so that a wrong row there fails.
struct Statement
{
    // Selects the copy layout and the filled record, and also names the PDF that is kept.
    const char* formId;
    // Used only to find the copy, never looked for on the page. It can differ from the printed
    // designation: the 1099K copy is offered as "Copy B - For Recipient" but prints "Copy B For
    // Payee".
    const char* caption; // the copy the recipient gets, as the print screen offers it
    // The name as printed, with its hyphen: 1099MISC is the key, "Form 1099-MISC" is the text on
    // the page.
    const char* form;
    // Only the number; the test puts "OMB No. " in front before searching.
    const char* omb;
    const char* title;
    const char* designation;
    // Compared as one unbroken line, so it must match the printed wording to the letter,
    // punctuation included; where the lines wrap on the page does not matter.
    const char* legend;
    // Each entry must be written exactly as printed, letter included: "2a 2b" asks for two boxes
    // and does not ask for a plain 2.
    const char* boxes; // the box numbers, blank-separated
};

// The three long legends differ only in the condition that closes them. This one is about income
// that is taxable; the next two are about an item that must be reported and about taxable income
// resulting from a transaction. Forms that share a wording share the constant, so a change here
// changes what is expected of all of them.
const char* const kTaxable
    = "This is important tax information and is being furnished to the Internal Revenue Service. "
      "If you are required to file a return, a negligence penalty or other sanction may be imposed "
      "on you if this income is taxable and the IRS determines that it has not been reported.";
const char* const kItem
    = "This is important tax information and is being furnished to the Internal Revenue Service. If "
      "you are required to file a return, a negligence penalty or other sanction may be imposed on "
      "you if this item is required to be reported and the IRS determines that it has not been "
      "reported.";
const char* const kTransaction
    = "This is important tax information and is being furnished to the Internal Revenue "
      "Service. If you are required to file a return, a negligence penalty or other sanction "
      "may be imposed on you if taxable income results from this transaction and the IRS "
      "determines that it has not been reported.";
// The opening sentence of the three legends above, for forms that carry no penalty wording.
const char* const kImportant
    = "This is important tax information and is being furnished to the Internal Revenue Service.";
// Shorter than kImportant, without "important tax". The 1099R and W2G rows end with this same
// sentence but write it out, because their legends begin with filing instructions.
const char* const kFurnished = "This information is being furnished to the Internal Revenue Service.";

// clang-format off
const Statement kStatements[] = {
    {"1042S", "Copy C - For Recipient", "Form 1042-S", "1545-0096",
        "Foreign Person's U.S. Source Income Subject to Withholding", "Copy C for Recipient",
        "Attach to any Federal tax return you file.", "1 2 3 4 5 6 7 8 9 10 11 13a 13e 14 16 18 19c 21"},
    {"1097BTC", "Copy B - For Payer", "Form 1097-BTC", "1545-2197", "Bond Tax Credit", "Copy B For Recipient", kItem,
        "1 2a 2b 3 5a 5b 5c 5d 5e 5f 5g 5h 5i 5j 5k 5l 6"},
    {"1098", "Copy B - For Payer", "Form 1098", "1545-0901", "Mortgage Interest Statement", "Copy B For Payer",
        "The information in boxes 1, 2, and 3 is important tax information and is being furnished to the Internal "
        "Revenue Service. If you are required to file a return, a negligence penalty or other sanction may be imposed on "
        "you if the IRS determines that an underpayment of tax results because you overstated a deduction for this "
        "mortgage interest or for these points or because you did not report this refund of interest on your return.",
        "1 2 3"},
    {"1098C", "Copy B - For Donor", "Form 1098-C", "1545-1959", "Contributions of Motor Vehicles, Boats, and Airplanes",
        "Copy B For Donor", "In order to take a deduction of more than $500 for this contribution, you must attach this "
        "copy to your federal tax return.", "1 2a 2b 2c 3 4a 4b 4c 5a 5b 5c 6a 6b 6c 7"},
    {"1098E", "Copy B - For Borrower", "Form 1098-E", "1545-1576", "Student Loan Interest Statement",
        "Copy B For Borrower", "This is important tax information and is being furnished to the Internal Revenue "
        "Service. If you are required to file a return, a negligence penalty or other sanction may be imposed on you if "
        "the IRS determines that an underpayment of tax results because you overstated a deduction for student loan "
        "interest.", "1 2"},
    {"1098T", "Copy B - For Student", "Form 1098-T", "1545-1574", "Tuition Statement", "Copy B For Student", kImportant,
        "1 2 3 4 5 6 7 8 9 10"},
    {"1099A", "Copy B - For Borrower", "Form 1099-A", "1545-0877", "Acquisition or Abandonment of Secured Property",
        "Copy B For Borrower", kTransaction, "1 2 4 5 6"},
    {"1099B", "Copy B - For Recipient", "Form 1099-B", "1545-0715",
        "Proceeds From Broker and Barter Exchange Transactions", "Copy B For Recipient", kTaxable,
        "1a 1b 1c 1d 1e 2a 2b 3 4 5 6 7 8 9 10 11 12 13 14 15"},
    {"1099C", "Copy B - For Debtor", "Form 1099-C", "1545-1424", "Cancellation of Debt", "Copy B For Debtor",
        kTransaction, "1 2 3 4 5 6 7"},
    {"1099CAP", "Copy B - For Shareholder", "Form 1099-CAP", "1545-1814",
        "Changes in Corporate Control and Capital Structure", "Copy B For Shareholder", kTransaction, "1 2 3 4"},
    {"1099DIV", "Copy B - For Recipient", "Form 1099-DIV", "1545-0110", "Dividends and Distributions",
        "Copy B For Recipient", kTaxable, "1a 1b 2a 2b 2c 2d 3 4 5 6 7 8 9 10 11 12 13 14"},
    {"1099G", "Copy B - For Recipient", "Form 1099-G", "1545-0120", "Certain Government Payments",
        "Copy B For Recipient", kTaxable, "1 2 3 4 5 6 7 8 9 10a 10b 11"},
    {"1099H", "Copy B - For Recipient", "Form 1099-H", "1545-1813",
        "Health Coverage Tax Credit (HCTC) Advance Payments", "Copy B For Recipient", kImportant,
        "1 2 3 4 5 6 7 8 9 10 11 12 13 14"},
    {"1099INT", "Copy B - For Recipient", "Form 1099-INT", "1545-0112", "Interest Income", "Copy B For Recipient",
        kTaxable, "1 2 3 4 5 6 7 8 9 10 11 12 13"},
    {"1099K", "Copy B - For Recipient", "Form 1099-K", "1545-2205", "Payment Card and Third Party Network Transactions",
        "Copy B For Payee", kTransaction, "1 2 3 4 5a 5b 5c 5d 5e 5f 5g 5h 5i 5j 5k 5l"},
    {"1099LTC", "Copy B - For Policyholder", "Form 1099-LTC", "1545-1519",
        "Long-Term Care and Accelerated Death Benefits", "Copy B For Policyholder", kItem, "1 2 3 4 5"},
    {"1099MISC", "Copy B - For Recipient", "Form 1099-MISC", "1545-0115", "Miscellaneous Income",
        "Copy B For Recipient", kTaxable, "1 2 3 4 5 6 7 8 9 10 13 14 15a 15b 16 17 18"},
    {"1099OID", "Copy B - For Recipient", "Form 1099-OID", "1545-0117", "Original Issue Discount",
        "Copy B For Recipient", kTaxable, "1 2 3 4 5 6 7 8 9 10"},
    {"1099PATR", "Copy B - For Recipient", "Form 1099-PATR", "1545-0118",
        "Taxable Distributions Received From Cooperatives", "Copy B For Recipient", kTaxable,
        "1 2 3 4 5 6 7 8 9 10"},
    {"1099Q", "Copy B - For Recipient", "Form 1099-Q", "1545-1760",
        "Payments From Qualified Education Programs (Under Sections 529 and 530)", "Copy B For Recipient", kTaxable,
        "1 2 3 4 5 6"},
    {"1099R", "Copy BI - For Recipient", "Form 1099-R", "1545-0119",
        "Distributions From Pensions, Annuities, Retirement or Profit-Sharing Plans, IRAs, Insurance Contracts, etc.",
        "Copy B", "Report this income on your federal tax return. If this form shows federal income tax withheld in box "
        "4, attach this copy to your return. This information is being furnished to the Internal Revenue Service.",
        "1 2a 2b 3 4 5 6 7 8 9a 9b 10 11 12 13 14 15 16 17"},
    {"1099S", "Copy B - For Transferor", "Form 1099-S", "1545-0997", "Proceeds From Real Estate Transactions",
        "Copy B For Transferor", kItem, "1 2 3 4 5"},
    {"1099SA", "Copy B - For Recipient", "Form 1099-SA", "1545-1517",
        "Distributions From an HSA, Archer MSA, or Medicare Advantage MSA", "Copy B For Recipient", kFurnished,
        "1 2 3 4"},
    {"5498", "Copy B - For Participant", "Form 5498", "1545-0747", "IRA Contribution Information",
        "Copy B For Participant", kFurnished, "1 2 3 4 5 6 8 9 10 11 12a 12b"},
    {"5498ESA", "Copy B - For Beneficiary", "Form 5498-ESA", "1545-1815", "Coverdell ESA Contribution Information",
        "Copy B For Beneficiary", kFurnished, "1 2"},
    {"5498SA", "Copy B - For Participant", "Form 5498-SA", "1545-1518",
        "HSA, Archer MSA, or Medicare Advantage MSA Information", "Copy B For Participant", kFurnished, "1 2 3 4 5"},
    {"W2G", "Copy BC - Copy B & C Combined", "Form W-2G", "1545-0238", "Certain Gambling Winnings", "Copy B",
        "Report this income on your federal tax return. If this form shows federal income tax withheld in box 2, attach "
        "this copy to your return. This information is being furnished to the Internal Revenue Service.",
        "1 2 3 4 5 6 7 8 9 10 11 12 13 14"},
    {"3921", "Copy B - Form Employee", "Form 3921", "1545-2129",
        "Exercise of an Incentive Stock Option Under Section 422(b)", "Copy B For Employee", kImportant,
        "1 2 3 4 5 6"},
    {"3922", "Copy B - Form Employee", "Form 3922", "1545-2129",
        "Transfer of Stock Acquired Through an Employee Stock Purchase Plan Under Section 423(c)",
        "Copy B For Employee", kImportant, "1 2 3 4 5 6 7 8"},
};
// clang-format on

// Text read back from a PDF as one line: a paragraph wrapped over several lines reads whole.
QString Flat(QString text)
{
    // Joins a line broken after a hyphen without leaving a blank: "Profit-", a line break and
    // "Sharing" become "Profit-Sharing". The hyphen stays, since it belongs to the word. This has
    // to come before simplified(), which would turn the break into a blank and give "Profit-
    // Sharing".
    text.replace(QRegularExpression(QStringLiteral("-\\s*\\n\\s*")), QStringLiteral("-"));
    // Turns each remaining run of blanks and line breaks into one blank and trims the ends, so
    // that a wrapped legend equals its one-line constant.
    return text.simplified();
}

// One filled copy of each form, kept as build/tests/copies/<FormID>.pdf, states what a substitute
// statement must: form number, year, OMB number, title, copy designation, legend and box numbers.
TEST_F(CopyFiles, RecipientCopiesCarryTheSubstituteStatementElements)
{
    TwkSwitches sw;
    sw.mask("N");
    const QString folder = QStringLiteral(TARNWICK_TEST_BUILD_DIR "/copies");
    QDir().mkpath(folder);
    // Compares the counts only, and before anything is rendered: a form added to the catalogue
    // without a row above stops the test here instead of going unchecked.
    ASSERT_EQ(std::size(kStatements), FormCatalogue::kForms.size());
    for (const Statement& s : kStatements) {
        // The same checks run for each form, so the form ID is added to every failure message
        // inside the loop.
        SCOPED_TRACE(s.formId);
        const CopyReport copy = CopyLayout::Build("2012", s.formId, s.caption);
        auto record = FilledRecord(s.formId, "1234.56");
        // Text boxes hold words, so that a bare number on the page is a box number.
        for (auto it = record.begin(); it != record.end(); ++it)
            if (it.value().toString() == u"Text 12")
                it.value() = QStringLiteral("Xy");
        const QString pdf = folder + u'/' + QLatin1String(s.formId) + QStringLiteral(".pdf");
        // The folder outlives the test run. Without this, a PDF from an earlier run could be read
        // back and pass in place of one that was not written.
        QFile::remove(pdf);
        // A failed ASSERT ends the whole test, so the forms after this one are not rendered; the
        // EXPECT checks further down let the loop go on.
        ASSERT_TRUE(render(copy.name, CopyRows(copy, {record}), nullptr, pdf));

        // Reads the first page only. The -layout option keeps the text where it stands on the
        // page, so neighbouring boxes stay separated by blanks, which the box number search below
        // relies on.
        const QString page = ToolOutput("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
        // ToolOutput returns an empty string when the tool is missing, fails or takes too long, so
        // the message names the tool rather than the form's content.
        ASSERT_FALSE(page.isEmpty()) << "pdftotext";
        // Adding an empty QString makes the first element a QString like the other two; a braced
        // list in a range-for needs one common type.
        for (const QString& text : {QLatin1String(s.form) + QString(), QStringLiteral("2012"),
                 QStringLiteral("OMB No. ") + QLatin1String(s.omb)})
            EXPECT_TRUE(page.contains(text)) << text.toStdString();
        // The title, designation and legend stand in the column right of the payer's block.
        const QString header = Flat(ToolOutput("pdftotext",
            {"-layout", "-f", "1", "-l", "1", "-x", "340", "-y", "0", "-W", "272", "-H", "300", pdf, "-"}));
        // The crop is given in points at pdftotext's default of 72 per inch: 340 + 272 = 612 is
        // the right edge of a letter page, and 300 takes the upper part of its 792. On the
        // uncropped page, lines of the payer's block would stand between the lines of a wrapped
        // legend, and it could not be found as one text.
        for (const char* text : {s.title, s.designation, s.legend})
            EXPECT_TRUE(header.contains(QString::fromUtf8(text))) << text << "\nin: " << header.toStdString();
        for (const QString& box : QString::fromLatin1(s.boxes).split(u' ')) {
            // The number must stand alone between white space or at either end of the text. Box 1
            // is therefore not found in "1a", "10", "1099-MISC" or the amount 1234.56. This is
            // also why the record's "Text 12" was replaced: its 12 would count as box 12 even if
            // that number were not printed.
            const QRegularExpression number(
                QStringLiteral("(^|\\s)") + QRegularExpression::escape(box) + QStringLiteral("(\\s|$)"));
            // EXPECT keeps the loop going, so one run lists all the missing boxes of a form, and
            // of the forms after it.
            EXPECT_TRUE(page.contains(number)) << "box " << box.toStdString();
        }
    }
}

} // namespace

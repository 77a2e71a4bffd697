/*
 * Runs recipient copies of the tax forms through layout, row building and rendering, then checks
 * what comes out. CopyLayout::Build turns a year, form and caption into a copy, CopyRows joins
 * that copy with the records, and the fixture's render fills a PageModel or writes a PDF from
 * those rows. The mask switch is set at the start of each test, before anything is built. PDFs are
 * read back with pdftotext, pdffonts and pdfinfo, while page models are checked item by item or
 * painted to PNG files. The last test holds the printed text against a hand-written caption table,
 * so a slip in the program's own table cannot hide itself.
 */
#include "CopyFiles.h"
#include "CopyRows.h"
#include "ReportTestSupport.h"
#include "TwkSwitches.h"
#include "data/cRecipientBarcode.h"
#include "forms/FormCatalogue.h"
#include "reports/CopyLayout.h"
#include "reports/PrintCopies.h"
#include "reports/RecipientFormsFile.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFixupTable.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPainter.h"
#include "reports/ReportRun.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Follows one batch of three records to a finished PDF and reads it back with outside tools. The
// three pages differ in payer, number, name and amount, and the third is a correction, so a value
// that is lost or put on the wrong page shows up in the checks.
TEST_F(CopyFiles, MiscCopyBForThreeRecipientsAsPdf)
{
    TwkSwitches sw;
    // Has to come before the copy is rendered: the checks below expect 123456789 as XXX-XX-6789.
    sw.mask("Y");
    // The caption is the full text of the list entry, dash included. The page itself prints it
    // without the dash, as "Copy B For Recipient", which is the text looked for below.
    const CopyReport copy = CopyLayout::Build("2012", "1099MISC", "Copy B - For Recipient");
    QList<QHash<QString, QVariant>> records;
    // Payers and numbers run in parallel and are read with the same index, so both arrays need as
    // many entries as the loop has rounds.
    const char* payers[] = {"First Payer LLC", "Second Payer Inc", "Third Payer Co"};
    const char* tins[] = {"123456789", "987654321", "555443333"};
    for (int i = 0; i < 3; ++i) {
        // Rents come out as 1234.50, 2468.50 and 3702.50 for i = 0, 1 and 2, without thousands
        // separators, so the commas expected in the text have to come from the report.
        // CorrectedReturn is "G" for the last record alone, which becomes page 3.
        QHash<QString, QVariant> r = {{"D.TaxID", tins[i]}, {"TINType", "2"},
            {"D.Name1", QStringLiteral("Recipient %1").arg(i + 1)}, {"D.Address1", "12 Main St"},
            {"D.City", "Portland"}, {"D.State", "OR"}, {"D.ZipCode", "97201"}, {"A.Name1", payers[i]},
            {"A.City", "Salem"}, {"A.State", "OR"}, {"A.ZipCode", "97301"}, {"TelephoneNumber", "5035551212"},
            {"TelephoneExtension", "12"}, {"Rents", QStringLiteral("%1.50").arg(1234 * (i + 1))},
            {"NonemployeeComp", "0"}, {"CorrectedReturn", i == 2 ? "G" : ""}};
        // The order of the records is the order of the pages, and the page ranges in the CORRECTED
        // checks rely on it.
        records << r;
    }
    const QString pdf = dir_.filePath("misc.pdf");
    // The null argument stands where other tests pass a PageModel: here the result is the PDF at
    // the given path. A failure ends the test, since nothing below can run without that file.
    ASSERT_TRUE(render("2012_1099MISC_CopyB", CopyRows(copy, records), nullptr, pdf));

    // The -layout option keeps text that stands side by side on the page on one line, which the
    // check of the amount's place needs. The final "-" sends the text to standard output instead
    // of a file.
    const QString text = ToolOutput("pdftotext", {"-layout", pdf, "-"});
    // Empty text would satisfy the check that 123456789 is absent without proving anything, so the
    // test stops here.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext";
    // Several of these are put together from more than one field or reformatted: 5035551212 with
    // extension 12 gives "(503) 555-1212 Ext: 12", and Salem, OR and 97301 give "Salem, OR 97301".
    for (const char* expected : {"First Payer LLC", "Second Payer Inc", "Third Payer Co", "XXX-XX-6789", "XXX-XX-4321",
             "XXX-XX-3333", "1,234.50", "2,468.50", "3,702.50", "(503) 555-1212 Ext: 12", "Copy B For Recipient",
             "OMB No. 1545-0115", "Form 1099-MISC", "Salem, OR 97301"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Finding XXX-XX-6789 does not rule out that the full number is printed in some other place as
    // well, so its absence is checked on its own.
    EXPECT_FALSE(text.contains("123456789"));
    // Only the correction says so.
    EXPECT_FALSE(ToolOutput("pdftotext", {"-layout", "-f", "1", "-l", "2", pdf, "-"}).contains("CORRECTED"));
    // The options -f and -l give the first and last page to read. Pages 1 and 2 were read together
    // above and must lack the word; page 3 alone must have it.
    EXPECT_TRUE(ToolOutput("pdftotext", {"-layout", "-f", "3", "-l", "3", pdf, "-"}).contains("CORRECTED"));
    // The amount stands at the right of its box: its line ends with it.
    for (const QString& line : text.split('\n')) {
        // Lines without the first record's amount are passed over. The list of expected texts
        // above already demands the amount, so the test cannot pass with this check never reached.
        if (line.contains("1,234.50")) {
            EXPECT_TRUE(line.trimmed().endsWith("1,234.50")) << line.toStdString();
        }
    }

    const QString fonts = ToolOutput("pdffonts", {pdf});
    // pdffonts prints a heading row and a row of dashes before the fonts, so the first two lines
    // are dropped and what is left is one line per font.
    const QStringList fontLines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    // With no font lines the loop below would check nothing and still pass.
    ASSERT_FALSE(fontLines.isEmpty());
    for (const QString& line : fontLines)
        EXPECT_TRUE(line.contains(" yes ")) << "not embedded: " << line.toStdString();
    const QString info = ToolOutput("pdfinfo", {pdf});
    // The line end in the pattern keeps a count such as 30 from matching. Three records must give
    // three pages, so a page that spills over or an extra blank one is caught here.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    // PDF points are 72 to the inch, so 612 x 792 is 8.5 x 11 inches.
    EXPECT_TRUE(info.contains("612 x 792 pts (letter)")) << info.toStdString();
}

// The postal barcode is for US addresses: a foreign recipient (even with a ZIP-like postal code)
// and a ZIP code that gives the barcode data "99999999999" get none drawn. A 1042-S recipient's
// country prints under its city line.
TEST_F(CopyFiles, ForeignRecipientsGetNoBarcodeAndA1042SItsCountry)
{
    TwkSwitches sw;
    sw.mask("N");
    // RenderPostnet may return no value; that becomes an empty array, which the next line refuses.
    const QByteArray bars = cRecipientBarcode::RenderPostnet(QStringLiteral("97201")).value_or(QByteArray());
    // The same picture data goes into the Image field of every case, so a barcode missing from a
    // page cannot be put down to an empty picture.
    ASSERT_FALSE(bars.isEmpty());
    // One row per case: the copy to build, the address fields to put into its record, and what the
    // page must show. A new row should differ from the others in form or ZIP code, because those
    // two name the case in a failure message.
    const struct
    {
        const char* formId;
        const char* caption;
        // Five digits and nine digits both count as a US ZIP code in these cases. An empty code
        // and one with letters give no barcode even where the foreign mark is not set.
        const char* zip;
        // "Y" marks a foreign recipient. "N" and an empty string both mean a US one, as the first
        // two rows show, and "Y" suppresses the barcode for 10115 although it has the shape of a
        // ZIP code.
        const char* foreign;
        // A code, not a name: "GM" must print as Germany, while "XX" must print as it stands.
        const char* country;
        bool barcode;
        // Null and empty differ here: null says that the copy has no country item at all, an empty
        // string that it has one which stays blank, as for the US recipient of the 1042-S.
        const char* countryLine;
    } cases[] = {
        {"1099MISC", "Copy B - For Recipient", "97201", "N", "", true, nullptr},
        {"1099MISC", "Copy B - For Recipient", "972011234", "", "", true, nullptr},
        {"1099MISC", "Copy B - For Recipient", "10115", "Y", "", false, nullptr},
        {"1099MISC", "Copy B - For Recipient", "", "N", "", false, nullptr},
        {"W2G", "Copy BC - Copy B & C Combined", "SW1A 1AA", "", "", false, nullptr},
        {"1042S", "Copy C - For Recipient", "10115", "Y", "GM", false, "Germany"},
        {"1042S", "Copy C - For Recipient", "", "Y", "XX", false, "XX"},
        {"1042S", "Copy C - For Recipient", "97201", "N", "", true, ""},
    };
    for (const auto& c : cases) {
        // Names the case in each failure message of this round. The std::string comes first
        // because two char pointers cannot be added.
        SCOPED_TRACE(std::string(c.formId) + " " + c.zip);
        const CopyReport copy = CopyLayout::Build("2012", c.formId, c.caption);
        // Starts from a filled record and then overwrites the address fields, so the lines below
        // must stay after this one.
        auto record = FilledRecord(c.formId, "10.00");
        record["D.ZipCode"] = c.zip;
        // Wrapping the literal in QLatin1String makes this compare the text; a plain == between
        // two char pointers would compare addresses.
        record["D.City"] = c.foreign == QLatin1String("Y") ? "Berlin" : "Portland";
        record["ForeignCountry"] = c.foreign;
        record["Image"] = bars;
        record["RecipCountryCode"] = c.country;
        PageModel pages;
        ASSERT_TRUE(render(copy.name, CopyRows(copy, {record}), &pages));
        // One record gives one page. This has to end the test on failure, because the loop below
        // reads page 0 without looking.
        ASSERT_EQ(pages.pages.size(), 1);
        bool drawn = false;
        QString countryLine;
        for (const PageItem& item : pages.pages[0].items) {
            // Both the kind and the name must match, so another picture on the page, or an item of
            // that name which is not a picture, does not count as the barcode.
            drawn = drawn || (item.kind == PageItem::Picture && item.name == u"RecipientBarCode");
            // If no such item is on the page, countryLine stays a null string, which compares
            // equal to an empty one in the last check.
            if (item.name == u"RecipientCountry")
                countryLine = item.text;
        }
        EXPECT_EQ(drawn, c.barcode);
        // Asks the layout, not the rendered page, whether the item exists. This is what tells a
        // copy without a country line from one whose line is blank.
        EXPECT_EQ(copy.item(QStringLiteral("RecipientCountry")) != nullptr, c.countryLine != nullptr)
            << "only the 1042-S has a country line";
        // Null and empty expectations both become an empty string here; the check above has
        // already told them apart.
        EXPECT_EQ(countryLine, QLatin1String(c.countryLine ? c.countryLine : ""));
    }
}

// Widest names, the largest amounts, empty boxes and a logo that is not a picture: every text
// still fits its place on every copy of the year.
TEST_F(CopyFiles, BadInputPrintsWithoutClipping)
{
    TwkSwitches sw;
    sw.mask("N");
    // W is among the widest letters of a proportional font, so forty of them take far more room
    // than an ordinary name of the same length.
    const QString wide(40, u'W');
    for (const QString& name : PrintCopies::ReportNames("2012")) {
        // Report names have the shape year, form, copy, joined by underscores: in
        // 2012_1099MISC_CopyB, section 1 is 1099MISC.
        const QString formId = name.section('_', 1, 1);
        // Build wants the caption, but the loop has the report name. The lambda, called on the
        // spot, goes through the form's captions until ReportName gives the same name back, and
        // yields an empty string if none does.
        const CopyReport copy = CopyLayout::Build("2012", formId, [&] {
            for (const QString& c : PrintCopies::Captions(formId, "2012").captions)
                if (PrintCopies::ReportName("2012", formId, c) == name)
                    return c;
            return QString();
        }());
        // The record starts with the largest amount in the amount boxes; the fields set below then
        // replace the names, the recipient's street and the logo.
        auto full = FilledRecord(formId, "999999999.99");
        full["D.Name1"] = wide;
        full["A.Name1"] = wide;
        full["D.Address1"] = wide;
        // These bytes cannot be decoded as an image. The render below must succeed all the same,
        // so a bad logo may not stop the print.
        full["LogoImage"] = QByteArray("not a picture");
        full["D.Name2"] = wide;
        full["A.Name2"] = wide;
        PageModel pages;
        // Two records go in: the full one and one without any fields, which stands for the form
        // with all its boxes empty.
        ASSERT_TRUE(render(name, CopyRows(copy, {full, {}}), &pages)) << name.toStdString();
        // A copy with a nextPage part takes two pages per record, so the two records give four
        // pages there and two otherwise.
        ASSERT_EQ(pages.pages.size(), copy.nextPage.empty() ? 2 : 4) << name.toStdString();
        for (const Page& page : pages.pages)
            for (const PageItem& item : page.items) {
                // Pictures and other items without text have nothing to measure, and an empty text
                // fits anywhere.
                if (item.kind != PageItem::Text || item.text.isEmpty())
                    continue;
                // The font comes from the painter itself, so the text is measured with the font it
                // is drawn in. A font set up here by hand could drift from the printed one.
                const QFont font = ReportPainter::FontFor(item);
                const QString what = name + QStringLiteral(": ") + item.name + QStringLiteral(" '") + item.text + u'\'';
                // A wrapped text is broken at the width of its box, so its height is what can run
                // over. The continue matters: the single-line width check below would measure the
                // whole text as one line and fail.
                if (item.wrap) {
                    EXPECT_LE(ReportPainter::WrappedHeight(font, item.text, item.rect.width()), item.rect.height() + 1)
                        << what.toStdString();
                    continue;
                }
                // This image is never drawn on. It is handed to the font metrics as a device with
                // a known resolution, so that text is measured in the unit of the item rectangles
                // and not in screen pixels.
                QImage twips(1, 1, QImage::Format_RGB32);
                // A twip is 1/1440 inch and an inch is 0.0254 metres, so 1440 / 0.0254 is about
                // 56692.9, rounded to 56693 dots per metre. One pixel of the device is then one
                // twip.
                twips.setDotsPerMeterX(qRound(1440 / 0.0254));
                twips.setDotsPerMeterY(qRound(1440 / 0.0254));
                const QFontMetricsF fm(font, &twips);
                // The extra 1 is a single twip, room for rounding and far too little to see.
                EXPECT_LE(fm.horizontalAdvance(item.text), item.rect.width() + 1) << what.toStdString();
                // Ascent plus descent is the height of one line of text. The gap to a following
                // line is left out, since a text that does not wrap has no second line.
                EXPECT_LE(fm.ascent() + fm.descent(), item.rect.height() + 1) << what.toStdString();
            }
    }
}

// One page of each form's first copy, and of the pages that carry several copies, for looking at.
TEST_F(CopyFiles, PngPagesOfEachForm)
{
    TwkSwitches sw;
    sw.mask("Y");
    // TARNWICK_TEST_BUILD_DIR has to be a string literal, because it is joined with "/copies" when
    // the code is compiled.
    const QString folder = QStringLiteral(TARNWICK_TEST_BUILD_DIR "/copies");
    // mkpath also makes missing parent folders and succeeds if the folder is already there, so the
    // test can run again in the same build directory.
    QDir().mkpath(folder);
    QList<QStringList> copies; // year, form, caption
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        const auto list = PrintCopies::Captions(id, "2012");
        // The caption comes from the position in selected, the list's own choice, and not from a
        // fixed index 0.
        copies.append({"2012", id, list.captions[list.selected]});
    }
    // The loop above takes one caption per form, so the further layouts are added by hand: another
    // 1099-R copy, the combined one of 2010 and two instruction pages. The captions must be
    // spelled exactly as the program lists them.
    copies.append({"2012", "1099R", "Copy C2 - For Recipient's records"});
    copies.append({"2010", "1099R", "Copy BC2 - For Recipient Combined"});
    copies.append({"2012", "1042S", "Instructions - Instructions for Recipient"});
    copies.append({"2012", "1099B", "Instructions - Instructions for Recipient"});
    for (const QStringList& c : copies) {
        const CopyReport copy = CopyLayout::Build(c[0], c[1], c[2]);
        // Large amounts, a forty-letter name and the correction mark fill the page, so crowded
        // boxes can be judged by eye.
        auto record = FilledRecord(c[1], "999999999.99");
        record["D.Name1"] = QString(40, u'W');
        record["CorrectedReturn"] = "G";
        PageModel pages;
        ASSERT_TRUE(render(copy.name, CopyRows(copy, {record}), &pages)) << copy.name.toStdString();
        // One record goes in here, so a copy with a nextPage part gives two pages and any other
        // copy one.
        ASSERT_EQ(pages.pages.size(), copy.nextPage.empty() ? 1 : 2);
        const QString base = folder + u'/' + copy.name;
        PngPagesSink png(base, 110);
        // The sink is used in a fixed order: begin with the page size of the model, then the pages
        // in turn, then finish.
        ASSERT_TRUE(png.begin(pages.pageWidth, pages.pageHeight));
        for (const Page& page : pages.pages)
            ASSERT_TRUE(png.page(page));
        ASSERT_TRUE(png.finish(true));
        // Asks for the file of the last page: for a copy of two pages this is the file numbered 2.
        // The cast is there because Qt 6 counts list entries in a 64-bit type.
        EXPECT_TRUE(QFile::exists(PngPagesSink::PageFile(base, int(pages.pages.size())))) << copy.name.toStdString();
    }
}

} // namespace

namespace {

// The official captions each form's copy prints, written out here apart from the program's
// table: the box captions with their numbers, the group headings and the block captions.
const QHash<QString, QStringList>& OfficialCaptions()
{
    // The texts that several forms share are set up once, on the first call. They must stand
    // before the captions table, which copies them while it is built. The apostrophes are the
    // curly ones the forms print; a straight one would not be found in the PDF text.
    static const QString payer
        = QStringLiteral("PAYER’S name, street address, city, state, ZIP code, and telephone no.");
    static const QString payerTin = QStringLiteral("PAYER’S federal identification number");
    static const QString recipTin = QStringLiteral("RECIPIENT’S identification number");
    static const QString recip = QStringLiteral("RECIPIENT’S name");
    static const QString street = QStringLiteral("Street address (including apt. no.)");
    static const QString city = QStringLiteral("City, state, and ZIP code");
    static const QString account = QStringLiteral("Account number (see instructions)");
    // The seven captions that open many of the 1099 forms. A form adds its own boxes with +, which
    // makes a new list and leaves this one as it is.
    static const QStringList payerBlock = {payer, payerTin, recipTin, recip, street, city, account};
    static const QString trustee
        = QStringLiteral("TRUSTEE’S or ISSUER’S name, street address, city, state, and ZIP code");
    static const QString trusteeTin = QStringLiteral("TRUSTEE’S or ISSUER’S federal identification no.");
    // The keys are the form ids as FormCatalogue::toQString writes them. Box number and caption
    // are joined by one blank, as they read once FlatText has closed up the gaps. Some captions
    // name 2011, 2012 or 2013, so the table fits copies built for 2012 and needs new texts for
    // another year.
    static const QHash<QString, QStringList> captions = {
        {"1042S",
            {"1 Income code", "2 Gross income", "3 Withholding allowances", "4 Net income", "5 Tax rate",
                "6 Exemption code", "7 Federal tax withheld", "8 Withholding by other agents",
                "9 Total withholding credit", "10 Amount repaid to recipient", "11 Withholding agent’s EIN",
                "12a WITHHOLDING AGENT’S name", "12b Address (number and street)", "13a RECIPIENT’S name",
                "13b Recipient code", "13c Address (number and street)",
                "13d Additional address line (room or suite no.)",
                "13e City or town, province or state, country, ZIP or foreign postal code",
                "14 Recipient’s U.S. TIN, if any", "SSN or ITIN", "EIN", "QI-EIN",
                "15 Recipient’s foreign tax identifying number, if any", "16 Country code",
                "17 NQI’s/FLOW-THROUGH ENTITY’S name", "18 Country code",
                "19a NQI’s/Entity’s address (number and street)", "19b Additional address line (room or suite no.)",
                "19c City or town, province or state, country, ZIP or foreign postal code",
                "20 NQI’s/Entity’s U.S. TIN, if any", "21 PAYER’S name and TIN (if different from withholding agent’s)",
                "22 Recipient account number (optional)", "23 State income tax withheld", "24 Payer’s state tax no.",
                "25 Name of state", "PRO-RATA BASIS REPORTING"}},
        {"1097BTC",
            {"FORM 1097-BTC ISSUER’S name, street address, city, state, ZIP code, and telephone no.",
                "FORM 1097-BTC ISSUER’S federal identification number", "RECIPIENT’S federal identification number",
                recip, street, city, account, "Form 1097-BTC issuer is (check one):",
                "Issuer of bond or its agent filing 2012 Form 1097-BTC for credit being reported",
                "An entity or person that received or should have received a 2012 Form 1097-BTC and is distributing "
                "part or all of that credit to others",
                "1 Total", "2a Code", "2b Unique identifier", "3 Bond type", "5a January", "5b February", "5c March",
                "5d April", "5e May", "5f June", "5g July", "5h August", "5i September", "5j October", "5k November",
                "5l December", "6 Comments"}},
        {"1098",
            {"RECIPIENT’S/LENDER’S name, address, and telephone number", "RECIPIENT’S federal identification no.",
                "PAYER’S social security number", "PAYER’S/BORROWER’S name", street, city, account,
                "1 Mortgage interest received from payer(s)/borrower(s)",
                "2 Points paid on purchase of principal residence", "3 Refund of overpaid interest"}},
        {"1098C",
            {"DONEE’S name, street address, city, state, ZIP code, and telephone no.",
                "DONEE’S federal identification number", "DONOR’S identification number", "DONOR’S name", street, city,
                "1 Date of contribution", "2a Year", "2b Make", "2c Model", "3 Vehicle or other identification number",
                "4a Donee certifies that vehicle was sold in arm’s length transaction to unrelated party",
                "4b Date of sale", "4c Gross proceeds from sale (see instructions)",
                "5a Donee certifies that vehicle will not be transferred for money, other property, or services "
                "before completion of material improvements or significant intervening use",
                "5b Donee certifies that vehicle is to be transferred to a needy individual for significantly below "
                "fair market value in furtherance of donee’s charitable purpose",
                "5c Donee certifies the following detailed description of material improvements or significant "
                "intervening use and duration of use",
                "6a Did you provide goods or services in exchange for the vehicle?",
                "6b Value of goods and services provided in exchange for the vehicle",
                "6c Describe the goods and services, if any, that were provided. If this box is checked, donee "
                "certifies that the goods and services consisted solely of intangible religious benefits",
                "7 Under the law, the donor may not claim a deduction of more than $500 for this vehicle if this box "
                "is checked"}},
        {"1098E",
            {"RECIPIENT’S/LENDER’S name, address, and telephone number", "RECIPIENT’S federal identification no.",
                "BORROWER’S social security number", "BORROWER’S name", street, city, account,
                "1 Student loan interest received by lender",
                "2 If checked, box 1 does not include loan origination fees and/or capitalized interest for loans "
                "made before September 1, 2004"}},
        {"1098T",
            {"FILER’S name, street address, city, state, ZIP code, and telephone number",
                "FILER’S federal identification no.", "STUDENT’S social security number", "STUDENT’S name", street,
                city, "Service Provider/Acct. No. (see instr.)",
                "1 Payments received for qualified tuition and related expenses",
                "2 Amounts billed for qualified tuition and related expenses",
                "3 Check if you have changed your reporting method for 2012", "4 Adjustments made for a prior year",
                "5 Scholarships or grants", "6 Adjustments to scholarships or grants for a prior year",
                "7 Check this box if the amount in box 1 or 2 includes amounts for an academic period beginning "
                "January–March 2013",
                "8 Check if at least half-time student", "9 Check if a graduate student",
                "10 Ins. contract reimb./refund"}},
        {"1099A",
            {"LENDER’S name, street address, city, state, ZIP code, and telephone no.",
                "LENDER’S federal identification number", "BORROWER’S identification number", "BORROWER’S name", street,
                city, account, "1 Date of lender’s acquisition or knowledge of abandonment",
                "2 Balance of principal outstanding", "4 Fair market value of property",
                "5 If checked, the borrower was personally liable for repayment of the debt",
                "6 Description of property"}},
        {"1099B",
            payerBlock
                + QStringList {"CUSIP number", "1a Date of sale or exchange", "1b Date of acquisition",
                    "1c Type of gain or loss", "Short-term", "Long-term", "1d Stock or other symbol",
                    "1e Quantity sold", "2a Stocks, bonds, etc.", "Reported to IRS", "Gross proceeds",
                    "Gross proceeds less commissions and option premiums",
                    "2b Check if loss not allowed based on amount in box 2a", "3 Cost or other basis",
                    "4 Federal income tax withheld", "5 Wash sale loss disallowed",
                    "6 Check if:", "a Noncovered security", "b Basis reported to IRS", "7 Bartering", "8 Description",
                    "9 Profit or (loss) realized in 2012 on closed contracts",
                    "10 Unrealized profit or (loss) on open contracts—12/31/2011",
                    "11 Unrealized profit or (loss) on open contracts—12/31/2012",
                    "12 Aggregate profit or (loss) on contracts", "13 State", "14 State identification no.",
                    "15 State tax withheld"}},
        {"1099C",
            {"CREDITOR’S name, street address, city, state, ZIP code, and telephone no.",
                "CREDITOR’S federal identification number", "DEBTOR’S identification number", "DEBTOR’S name", street,
                city, account, "1 Date of identifiable event", "2 Amount of debt discharged",
                "3 Interest if included in box 2", "4 Debt description",
                "5 Check here if the debtor was personally liable for repayment of the debt",
                "6 Identifiable event code", "7 Fair market value of property"}},
        {"1099CAP",
            {"CORPORATION’S name, street address, city, state, ZIP code, and telephone no.",
                "CORPORATION’S federal identification number", "SHAREHOLDER’S identification number",
                "SHAREHOLDER’S name", street, city, account, "1 Date of sale or exchange",
                "2 Aggregate amount received*", "3 No. of shares exchanged", "4 Classes of stock exchanged",
                "* The shareholder cannot claim a loss based on the amount in box 2."}},
        {"1099DIV",
            payerBlock
                + QStringList {"1a Total ordinary dividends", "1b Qualified dividends", "2a Total capital gain distr.",
                    "2b Unrecap. Sec. 1250 gain", "2c Section 1202 gain", "2d Collectibles (28%) gain",
                    "3 Nondividend distributions", "4 Federal income tax withheld", "5 Investment expenses",
                    "6 Foreign tax paid", "7 Foreign country or U.S. possession", "8 Cash liquidation distributions",
                    "9 Noncash liquidation distributions", "10 Exempt-interest dividends",
                    "11 Specified private activity bond interest dividends", "12 State", "13 State identification no.",
                    "14 State tax withheld"}},
        {"1099G",
            payerBlock
                + QStringList {"1 Unemployment compensation",
                    "2 State or local income tax refunds, credits, or offsets", "3 Box 2 amount is for tax year",
                    "4 Federal income tax withheld", "5 ATAA/RTAA payments", "6 Taxable grants",
                    "7 Agriculture payments", "8 If checked, box 2 is trade or business income", "9 Market gain",
                    "10a State", "10b State identification no.", "11 State income tax withheld"}},
        {"1099H",
            {"ISSUER’S/PROVIDER’S name, street address, city, state, ZIP code, and telephone no.",
                "ISSUER’S/PROVIDER’S federal identification no.", recipTin, recip, street, city,
                "1 Amount of HCTC advance payments", "2 No. of mos. HCTC advance payments received", "3 January",
                "4 February", "5 March", "6 April", "7 May", "8 June", "9 July", "10 August", "11 September",
                "12 October", "13 November", "14 December"}},
        {"1099INT",
            payerBlock
                + QStringList {"Payer’s RTN (optional)", "1 Interest income", "2 Early withdrawal penalty",
                    "3 Interest on U.S. Savings Bonds and Treas. obligations", "4 Federal income tax withheld",
                    "5 Investment expenses", "6 Foreign tax paid", "7 Foreign country or U.S. possession",
                    "8 Tax-exempt interest", "9 Specified private activity bond interest",
                    "10 Tax-exempt bond CUSIP no.", "11 State", "12 State identification no.",
                    "13 State tax withheld"}},
        {"1099K",
            {"FILER’S name, street address, city, state, ZIP code, and telephone no.",
                "FILER’S federal identification no.", "PAYEE’S taxpayer identification no.", "PAYEE’S name", street,
                city, account, "PSE’S name and telephone number",
                "1 Gross amount of payment card/third party network transactions", "2 Merchant category code",
                "3 Number of purchase transactions (optional)", "5a January", "5b February", "5c March", "5d April",
                "5e May", "5f June", "5g July", "5h August", "5i September", "5j October", "5k November", "5l December",
                "Check to indicate if FILER is a (an):", "Payment settlement entity (PSE)",
                "Electronic Payment Facilitator (EPF)/Other third party",
                "Check to indicate transactions reported are:", "Payment card", "Third party network"}},
        {"1099LTC",
            {payer, payerTin, "POLICYHOLDER’S identification number", "POLICYHOLDER’S name", street, city, account,
                "1 Gross long-term care benefits paid", "2 Accelerated death benefits paid", "3 Check one:", "Per diem",
                "Reimbursed amount", "INSURED’S social security no.", "INSURED’S name",
                "4 Qualified contract (optional)", "5 Check, if applicable: (optional)", "Chronically ill",
                "Terminally ill", "Date certified"}},
        {"1099MISC",
            payerBlock
                + QStringList {"1 Rents", "2 Royalties", "3 Other income", "4 Federal income tax withheld",
                    "5 Fishing boat proceeds", "6 Medical and health care payments", "7 Nonemployee compensation",
                    "8 Substitute payments in lieu of dividends or interest",
                    "9 Payer made direct sales of $5,000 or more of consumer products to a buyer (recipient) for "
                    "resale",
                    "10 Crop insurance proceeds", "13 Excess golden parachute payments",
                    "14 Gross proceeds paid to an attorney", "15a Section 409A deferrals", "15b Section 409A income",
                    "16 State tax withheld", "17 State/Payer’s state no.", "18 State income"}},
        {"1099OID",
            payerBlock
                + QStringList {"1 Original issue discount for 2012", "2 Other periodic interest",
                    "3 Early withdrawal penalty", "4 Federal income tax withheld", "5 Description",
                    "6 Original issue discount on U.S. Treasury obligations", "7 Investment expenses", "8 State",
                    "9 State identification no.", "10 State tax withheld"}},
        {"1099PATR",
            payerBlock
                + QStringList {"1 Patronage dividends", "2 Nonpatronage distributions", "3 Per-unit retain allocations",
                    "4 Federal income tax withheld", "5 Redemption of nonqualified notices and retain allocations",
                    "6 Domestic production activities deduction", "7 Investment credit", "8 Work opportunity credit",
                    "9 Patron’s AMT adjustment", "10 Other credits and deductions"}},
        {"1099Q",
            {"PAYER’S/TRUSTEE’S name, street address, city, state, ZIP code, and telephone no.",
                "PAYER’S/TRUSTEE’S federal identification no.", "RECIPIENT’S social security number", recip, street,
                city, account, "1 Gross distribution", "2 Earnings", "3 Basis", "4 Trustee-to-trustee transfer",
                "5 Check one: Qualified tuition program—", "Private", "or State", "Coverdell ESA",
                "6 If this box is checked, the recipient is not the designated beneficiary"}},
        {"1099R",
            {"PAYER’S name, street address, city, state, and ZIP code", payerTin, recipTin, recip, street, city,
                account, "1 Gross distribution", "2a Taxable amount", "2b Taxable amount not determined",
                "Total distribution", "3 Capital gain (included in box 2a)", "4 Federal income tax withheld",
                "5 Employee contributions/Designated Roth contributions or insurance premiums",
                "6 Net unrealized appreciation in employer’s securities", "7 Distribution code(s)", "IRA/SEP/SIMPLE",
                "8 Other", "9a Your percentage of total distribution", "9b Total employee contributions",
                "10 Amount allocable to IRR within 5 years", "11 1st year of desig. Roth contrib.",
                "12 State tax withheld", "13 State/Payer’s state no.", "14 State distribution", "15 Local tax withheld",
                "16 Name of locality", "17 Local distribution"}},
        {"1099S",
            {"FILER’S name, street address, city, state, ZIP code, and telephone no.",
                "FILER’S federal identification number", "TRANSFEROR’S identification number", "TRANSFEROR’S name",
                street, city, "Account or escrow number (see instructions)", "1 Date of closing", "2 Gross proceeds",
                "3 Address or legal description (including city, state, and ZIP code)",
                "4 Transferor received or will receive property or services as part of the consideration (if "
                "checked)",
                "5 Buyer’s part of real estate tax"}},
        {"1099SA",
            {"TRUSTEE’S/PAYER’S name, street address, city, state, and ZIP code", payerTin, recipTin, recip, street,
                city, account, "1 Gross distribution", "2 Earnings on excess cont.", "3 Distribution code",
                "4 FMV on date of death", "HSA", "Archer MSA", "MA MSA"}},
        {"5498",
            {trustee, trusteeTin, "PARTICIPANT’S social security number", "PARTICIPANT’S name", street, city, account,
                "1 IRA contributions (other than amounts in boxes 2–4, 8–10, 13a, and 14a)", "2 Rollover contributions",
                "3 Roth IRA conversion amount", "4 Recharacterized contributions", "5 Fair market value of account",
                "6 Life insurance cost included in box 1", "IRA", "SEP", "SIMPLE", "Roth IRA", "8 SEP contributions",
                "9 SIMPLE contributions", "10 Roth IRA contributions", "11 Check if RMD for 2013", "12a RMD date",
                "12b RMD amount", "13a Postponed contribution", "13b Year", "13c Code", "14a Repayments", "14b Code"}},
        {"5498ESA",
            {trustee, trusteeTin, "BENEFICIARY’S identification number", "BENEFICIARY’S name", street, city, account,
                "1 Coverdell ESA contributions", "2 Rollover contributions"}},
        {"5498SA",
            {"TRUSTEE’S name, street address, city, state, and ZIP code", "TRUSTEE’S federal identification number",
                "PARTICIPANT’S identification number", "PARTICIPANT’S name", street, city, account,
                "1 Employee or self-employed person’s Archer MSA contributions made in 2012 and 2013 for 2012",
                "2 Total contributions made in 2012", "3 Total HSA or Archer MSA contributions made in 2013 for 2012",
                "4 Rollover contributions", "5 Fair market value of HSA, Archer MSA, or MA MSA", "HSA", "Archer MSA",
                "MA MSA"}},
        {"W2G",
            {"PAYER’S name, address, ZIP code, federal identification number, and telephone number",
                "Federal identification number", "9 Winner’s taxpayer identification no.",
                "WINNER’S name, address (including apt. no.), and ZIP code", "1 Gross winnings",
                "2 Federal income tax withheld", "3 Type of wager", "4 Date won", "5 Transaction", "6 Race",
                "7 Winnings from identical wagers", "8 Cashier", "10 Window", "11 First I.D.", "12 Second I.D.",
                "13 State/Payer’s state identification no.", "14 State income tax withheld"}},
        {"3921",
            {"TRANSFEROR’S name, street address, city, state, and ZIP code",
                "TRANSFEROR’S federal identification number", "EMPLOYEE’S identification number", "EMPLOYEE’S name",
                street, city, account, "1 Date option granted", "2 Date option exercised", "3 Exercise price per share",
                "4 Fair market value per share on exercise date", "5 No. of shares transferred",
                "6 If other than TRANSFEROR, name, address, and EIN of corporation whose stock is being "
                "transferred"}},
        {"3922",
            {"CORPORATION’S name, street address, city, state, and ZIP code",
                "CORPORATION’S federal identification number", "EMPLOYEE’S identification number", "EMPLOYEE’S name",
                street, city, account, "1 Date option granted", "2 Date option exercised",
                "3 Fair market value per share on grant date", "4 Fair market value per share on exercise date",
                "5 Exercise price paid per share", "6 No. of shares transferred", "7 Date legal title transferred",
                "8 Exercise price per share determined as if the option was exercised on the date shown in box 1"}},
    };
    // The table is static, so the reference stays good after the call, and later calls return the
    // same table without building it again.
    return captions;
}

// Words of the entry panels that are not the forms' own: short forms, misspellings, screen notes.
const QStringList kPanelOnly = {"Tx Rt", "Exmp Cd", "Total with. Cr.", "RECEIPIENT", "roome", "Witholding", "Nuber",
    "Arp.", "Thid Party", "aquisition", "Excersise", "excersise", "transferrred", "transfered", "liabile", "Postponet",
    "Federal Tax Withheld Indicator", "No TIN Req", "TIN Req/NP", "QI/WP/WT", "FIRE System", "with.", "Tx With",
    "oth. Ag.", "Recip Code", "Gross proc. less", "merch. card", "netwrk", "Facil.", "Third P.", "St. Tx No",
    "Payers St", "Ins. cntrct", "begn.", "Reimb. amount", "emp contributions", "State id no", "State ID No",
    "State inc. Tax", "11 St\n", "Market Gain", "ATAA/RTAA Payments"};

// The text of a PDF in drawing order, every run of blanks and line ends made one blank, so that a
// caption wrapped inside its box reads as one line (a line that breaks at a dash joins without
// one).
QString FlatText(const QString& pdf)
{
    // Matches a long dash with at most one blank on either side. A caption broken after its dash
    // reads "contracts— 12/31/2011" once the line end has become a blank, and this brings it back
    // to "contracts—12/31/2011".
    static const QRegularExpression dash(QStringLiteral(" ?— ?"));
    // The -raw option gives the text in the order it was drawn, which keeps the lines of a wrapped
    // caption together instead of mixing them with the neighbouring box. simplified must run
    // before replace: it cuts each run of blanks to one, and the pattern allows for no more than
    // that.
    return ToolOutput("pdftotext", {"-raw", pdf, "-"}).simplified().replace(dash, QStringLiteral("—"));
}

// Checks the wording of every form in the catalogue from both sides: all official captions must be
// on the page, and none of the entry panel's short forms or misspellings may be.
TEST_F(CopyFiles, EachFormsCopySpeaksTheOfficialCaptions)
{
    TwkSwitches sw;
    sw.mask("Y");
    // A form that is in the catalogue but not in the table would get an empty list from value()
    // below, and its captions would go unchecked. Comparing the counts first makes a newly added
    // form fail here until its captions are written out.
    ASSERT_EQ(OfficialCaptions().size(), qsizetype(FormCatalogue::kForms.size()));
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        const auto list = PrintCopies::Captions(id, "2012");
        const CopyReport copy = CopyLayout::Build("2012", id, list.captions[list.selected]);
        // Named after the form, so each round writes and reads its own PDF.
        const QString pdf = dir_.filePath(id + ".pdf");
        ASSERT_TRUE(render(copy.name, CopyRows(copy, {FilledRecord(id, "1234.56")}), nullptr, pdf)) << id.toStdString();
        // The same PDF is read in two ways. The flat text joins wrapped captions into one line;
        // the layout text keeps the line ends, which the entry "11 St\n" needs in order to match
        // at all.
        const QString flat = FlatText(pdf);
        const QString layout = ToolOutput("pdftotext", {"-layout", pdf, "-"});
        // The checks for unwanted words would all pass on an empty text, so the test stops here
        // instead.
        ASSERT_FALSE(flat.isEmpty()) << id.toStdString();
        // A missing caption is reported and the loop goes on, so one run lists everything that a
        // form lacks.
        for (const QString& caption : OfficialCaptions().value(id))
            EXPECT_TRUE(flat.contains(caption)) << id.toStdString() << " lacks \"" << caption.toStdString() << '"';
        // In the flat text a word counts when a blank follows it: "11 St\n" is trimmed and looked
        // for as "11 St ", which the official "11 State" does not contain. Case counts as well, so
        // "Market Gain" is refused while the official "9 Market gain" passes. A new entry must not
        // be part of an official caption, or that form would fail.
        for (const QString& word : kPanelOnly)
            EXPECT_FALSE(layout.contains(word) || flat.contains(word.trimmed() + u' '))
                << id.toStdString() << " prints \"" << word.trimmed().toStdString() << '"';
    }
}

} // namespace

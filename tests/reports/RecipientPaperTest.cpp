#include "CopyFiles.h"
#include "CopyFixture.h"
#include "CopyRows.h"
#include "ReportTestSupport.h"
#include "TwkSwitches.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "forms/PrintedCaptions.h"
#include "reports/CopyLayout.h"
#include "reports/PayeeCopies.h"
#include "reports/PrintCopies.h"
#include "reports/PrintedFormFixups.h"
#include "reports/ReportOutput.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace {

// ---- Which copies may show a shortened TIN

// The TIN of each recipient block of a copy, as the fix-ups print it with MaskTaxID on.
QStringList PrintedTins(const char* year, const char* formId, const char* caption, const char* tinType)
{
    const CopyReport copy
        = CopyLayout::Build(QString::fromUtf8(year), QString::fromUtf8(formId), QString::fromUtf8(caption));
    CopyRecord rec(
        copy, {{"D.TaxID", "123456789"}, {"TINType", QString::fromUtf8(tinType)}, {"D.Name1", "Ann Example"}});
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(rec);
    QStringList out {rec.value("RecipientTaxID")};
    for (const char* more : {"RecipientTaxID1", "RecipientTaxID2"})
        if (copy.item(QLatin1String(more)))
            out << rec.value(QLatin1String(more));
    return out;
}

struct MaskCase
{
    const char* year;
    const char* formId;
    const char* caption;
    const char* tinType;
    std::initializer_list<const char*> printed; // one per recipient block of the page
};

// Form × copy × TIN type: a payee's paper copy of the 1098 (not 1098-C), 1099 and 5498 series
// shortens an SSN; every copy filed with the IRS or a state, the filer's own, an EIN, a number of
// unknown type and the other forms show it whole.
const MaskCase kMaskCases[] = {
    {"2012", "1099MISC", "Copy B - For Recipient", "2", {"XXX-XX-6789"}},
    {"2012", "1099MISC", "Copy B - For Recipient", "1", {"12-3456789"}},
    {"2012", "1099MISC", "Copy B - For Recipient", "", {"123456789"}},
    {"2012", "1099MISC", "Copy B - For Recipient", "0", {"123456789"}},
    {"2012", "1099MISC", "Copy B - For Recipient", "02", {"XXX-XX-6789"}},
    {"2012", "1099MISC", "Copy 1 - For State Tax Dept.", "2", {"123-45-6789"}},
    {"2012", "1099MISC", "Copy 2 - For Recipient State Inc. Tax Ret.", "2", {"123-45-6789"}},
    {"2012", "1099MISC", "Copy C - For Payer", "2", {"123-45-6789"}},
    // The 1098 family: Copy B is the payee's whatever it is called, Copy C the filer's.
    {"2012", "1098", "Copy B - For Payer", "2", {"XXX-XX-6789"}},
    {"2012", "1098", "Copy C - For Recipient", "2", {"123-45-6789"}},
    {"2012", "1098E", "Copy B - For Borrower", "2", {"XXX-XX-6789"}},
    {"2012", "1098E", "Copy C - For Recipient", "2", {"123-45-6789"}},
    {"2012", "1098T", "Copy B - For Student", "2", {"XXX-XX-6789"}},
    {"2012", "1098T", "Copy C - For Filer", "2", {"123-45-6789"}},
    // A donor's acknowledgment is no payee statement.
    {"2012", "1098C", "Copy B - For Donor", "2", {"123-45-6789"}},
    {"2012", "1098C", "Copy C - For Donor's Records", "2", {"123-45-6789"}},
    {"2012", "1099B", "Instructions - Instructions for Recipient", "2", {"XXX-XX-6789"}},
    {"2012", "1099B", "Copy C - For Payer", "2", {"123-45-6789"}},
    {"2012", "1099LTC", "Copy C - For Insured", "2", {"XXX-XX-6789"}},
    {"2012", "1099LTC", "Copy D - For Payer", "2", {"123-45-6789"}},
    {"2012", "1099R", "Copy BI - For Recipient", "2", {"XXX-XX-6789"}},
    {"2012", "1099R", "Copy BI - For Recipient", "1", {"12-3456789"}},
    // The recipient's records copy C shortens the number, its state copy 2 on the same page not.
    {"2012", "1099R", "Copy C2 - For Recipient's records", "2", {"XXX-XX-6789", "123-45-6789"}},
    {"2012", "1099R", "Copy D - For Payer", "2", {"123-45-6789"}},
    {"2010", "1099R", "Copy BC2 - For Recipient Combined", "2", {"XXX-XX-6789", "XXX-XX-6789", "123-45-6789"}},
    {"2010", "1099R", "Copy 1 - For State/City/Local Tax Dept.", "2", {"123-45-6789"}},
    {"2012", "5498", "Copy B - For Participant", "2", {"XXX-XX-6789"}},
    {"2012", "5498SA", "Copy C - For Trustee", "2", {"123-45-6789"}},
    {"2012", "1099K", "Copy B - For Recipient", "2", {"XXX-XX-6789"}},
    // Forms outside the three series.
    {"2012", "1042S", "Copy C - For Recipient", "2", {"123-45-6789"}},
    {"2012", "1042S", "Instructions - Instructions for Recipient", "2", {"123-45-6789"}},
    {"2012", "1097BTC", "Copy B - For Payer", "2", {"123-45-6789"}},
    {"2012", "W2G", "Copy BC - Copy B & C Combined", "2", {"123-45-6789", "123-45-6789"}},
    {"2012", "3921", "Copy B - Form Employee", "2", {"123-45-6789"}},
    {"2012", "3922", "Copy B - Form Employee", "2", {"123-45-6789"}},
};

TEST(TinMasking, FormCopyAndTinTypeDecide)
{
    TwkSwitches sw;
    sw.mask("Y");
    for (const MaskCase& c : kMaskCases) {
        QStringList expected;
        for (const char* p : c.printed)
            expected << QString::fromUtf8(p);
        EXPECT_EQ(PrintedTins(c.year, c.formId, c.caption, c.tinType), expected)
            << c.year << " " << c.formId << " " << c.caption << " type '" << c.tinType << "'";
    }
    // Off, every copy prints the whole number.
    sw.mask("N");
    EXPECT_EQ(PrintedTins("2012", "1099MISC", "Copy B - For Recipient", "2"), QStringList({"123-45-6789"}));
}

// Every copy the print screen offers, in every year it treats apart, has its holder written down,
// and its report name tells the copies of its page.
TEST(TinMasking, EveryOfferedCopyHasAHolder)
{
    for (const QString& year : PrintCopies::ShippedYears())
        for (const FormEntry& form : FormCatalogue::kForms) {
            const QString id = FormCatalogue::toQString(form.formId);
            for (const QString& caption : PrintCopies::Captions(id, year).captions) {
                const QStringList copies = PayeeCopies::CopiesOnPage(PrintCopies::ReportName(year, id, caption));
                EXPECT_FALSE(copies.isEmpty()) << year.toStdString() << " " << caption.toStdString();
                for (const QString& copy : copies)
                    EXPECT_TRUE(PayeeCopies::Listed(id, copy))
                        << year.toStdString() << " " << id.toStdString() << " " << copy.toStdString();
            }
        }
}

// A masked run of every copy of the year, read back from its PDF: the shortened number where the
// rules allow it, the whole number on every other copy, never both on one block.
TEST_F(CopyFiles, MaskedRunPdfsShowWholeTinsWhereRequired)
{
    TwkSwitches sw;
    sw.mask("Y");
    QList<QStringList> copies; // year, form, caption
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        for (const QString& caption : PrintCopies::Captions(id, "2012").captions)
            copies.append({"2012", id, caption});
    }
    copies.append({"2010", "1099R", "Copy BC2 - For Recipient Combined"});
    int whole = 0, masked = 0;
    for (const QStringList& c : copies) {
        SCOPED_TRACE((c.join(u' ')).toStdString());
        const CopyReport copy = CopyLayout::Build(c[0], c[1], c[2]);
        const QString pdf = dir_.filePath(copy.name + QStringLiteral(".pdf"));
        auto record = FilledRecord(c[1], "10.00");
        record["D.TaxID"] = "123456789";
        record["TINType"] = "2";
        ASSERT_TRUE(render(copy.name, CopyRows(copy, {record}), nullptr, pdf));
        const QString text = ToolOutput("pdftotext", {"-layout", pdf, "-"});
        ASSERT_FALSE(text.isEmpty());
        const QStringList codes = PayeeCopies::CopiesOnPage(copy.name);
        for (const QString& code : codes) {
            if (PayeeCopies::MayMaskTaxID(c[1], code, "2"))
                ++masked;
            else
                ++whole;
        }
        const int expectMasked = int(std::count_if(codes.begin(), codes.end(),
            [&](const QString& code) { return PayeeCopies::MayMaskTaxID(c[1], code, "2"); }));
        EXPECT_EQ(int(text.count(QStringLiteral("XXX-XX-6789"))), expectMasked);
        EXPECT_EQ(int(text.count(QStringLiteral("123-45-6789"))), int(codes.size()) - expectMasked);
    }
    EXPECT_GT(whole, 30);
    EXPECT_GT(masked, 25);
}

// ---- The 1042-S: every delivery line in the window block, 12c, AMENDED

QHash<QString, QString> AbroadRecord()
{
    return {{"D.TaxID", "123456789"}, {"TINType", "2"}, {"D.Name1", "Maple Leaf Holdings"},
        {"D.Address1", "10 King St W"}, {"RecipAddress2", "Suite 400"}, {"D.City", "Toronto"}, {"D.State", ""},
        {"RecipProvCode", "ON"}, {"D.ZipCode", "M5H 1A1"}, {"RecipCountryCode", "CA"}, {"ForeignCountry", "Y"},
        {"A.Name1", "Acme Withholding"}, {"A.Address1", "100 Commerce Way"}, {"Address2", "Floor 7"},
        {"A.Address2", "Floor 7"}, {"A.City", "Salem"}, {"A.State", "OR"}, {"A.ZipCode", "97301"},
        {"TelephoneNumber", "5035551212"}, {"CorrectedReturn", "G"}};
}

// The lines of a block stand one under the other, in this order, each a line below the last.
void ExpectStacked(CopyRecord& rec, std::initializer_list<const char*> names)
{
    std::optional<QRect> above;
    for (const char* name : names) {
        const QRect r = rec.rect(QLatin1String(name));
        if (above) {
            EXPECT_EQ(r.left(), above->left()) << name;
            EXPECT_GE(r.top(), above->top() + above->height()) << name;
            EXPECT_LE(r.top(), above->top() + 2 * above->height()) << name;
        }
        above = r;
    }
}

TEST(Copy1042S, WindowBlockHoldsEveryDeliveryLine)
{
    TwkSwitches sw;
    sw.mask("Y");
    const CopyReport copy = CopyLayout::Build("2012", "1042S", "Copy C - For Recipient");
    CopyRecord rec(copy, AbroadRecord());
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(rec);
    EXPECT_EQ(rec.value("RecipientAddress2"), "Suite 400");
    EXPECT_EQ(rec.value("RecipientCSZ"), "Toronto, ON M5H 1A1");
    EXPECT_EQ(rec.value("RecipientCountry"), "Canada");
    // No second name: the street stands right under the name.
    ExpectStacked(
        rec, {"RecipientName1A", "RecipientAddress1A", "RecipientAddress2", "RecipientCSZ", "RecipientCountry"});
    EXPECT_EQ(rec.value("CompanyAddress2"), "Floor 7");
    ExpectStacked(rec, {"CompanyAddress1", "CompanyAddress2", "CompanyCSZ", "CompanyContactInfo"});
    EXPECT_EQ(rec.value("CorrectedMark"), "AMENDED");
    EXPECT_EQ(rec.value("RecipientTaxID"), "123-45-6789");
    // 13d and 13e print nowhere else: no box of their own below the block.
    for (const char* key : {"RecipAddress2", "RecipProvCode", "RecipCountryCode"})
        EXPECT_EQ(copy.item(QLatin1String(key)), nullptr) << key;

    // Without 13d and 12c the city lines stay right under the street; a record after one with them
    // starts from the definition's places again.
    auto plain = AbroadRecord();
    plain["RecipAddress2"] = "";
    plain["Address2"] = "";
    plain["A.Address2"] = "";
    CopyRecord second(copy, plain);
    PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(second);
    ExpectStacked(second, {"RecipientAddress1A", "RecipientCSZ", "RecipientCountry"});
    ExpectStacked(second, {"CompanyAddress1", "CompanyCSZ"});

    // Wherever an envelope layout puts the street and the city line, 13d goes between them.
    CopyRecord moved(copy, AbroadRecord());
    PrintedFormFixups::ComposeFormFields(moved);
    moved.Field("RecipientAddress1A")->SetTop(9000);
    moved.Field("RecipientAddress1A")->SetLeft(600);
    moved.Field("RecipientCSZ")->SetTop(9250);
    moved.Field("RecipientCSZ")->SetLeft(600);
    PrintedFormFixups::StackAddressLines(moved);
    ExpectStacked(moved, {"RecipientAddress1A", "RecipientAddress2", "RecipientCSZ", "RecipientCountry"});
}

TEST(Copy1042S, CorrectionsSayAmendedOtherFormsCorrected)
{
    TwkSwitches sw;
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"1042S", "Copy C - For Recipient", "G", "AMENDED"},
        {"1042S", "Copy E - For Witholding Agent", "C", "AMENDED"},
        {"1042S", "Copy D - For Recipient", "", ""},
        {"1099MISC", "Copy B - For Recipient", "G", "CORRECTED"},
    };
    for (const auto& [form, caption, stored, printed] : cases) {
        CopyRecord rec(CopyLayout::Build("2012", form, caption), {{"CorrectedReturn", stored}});
        PrintedFormFixups::ComposeFormFields(rec);
        EXPECT_EQ(rec.value("CorrectedMark"), QLatin1String(printed)) << form << " " << caption;
    }
}

TEST_F(CopyFiles, Corrected1042SPdfReadsAmendedWithItsWholeAddress)
{
    TwkSwitches sw;
    sw.mask("Y");
    const CopyReport copy = CopyLayout::Build("2012", "1042S", "Copy C - For Recipient");
    QHash<QString, QVariant> record;
    const auto abroad = AbroadRecord();
    for (auto it = abroad.begin(); it != abroad.end(); ++it)
        record.insert(it.key(), it.value());
    // The second recipient has no 13d and no correction: its city line stands right under its
    // street, though the first one's was pushed down.
    auto second = record;
    second["RecipAddress2"] = "";
    second["CorrectedReturn"] = "";
    const QString pdf = dir_.filePath("1042s.pdf");
    PageModel pages;
    ASSERT_TRUE(render(copy.name, CopyRows(copy, {record, second}), &pages));
    ASSERT_TRUE(render(copy.name, CopyRows(copy, {record, second}), nullptr, pdf));
    const QString text = ToolOutput("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    for (const char* expected : {"AMENDED", "Suite 400", "Toronto, ON M5H 1A1", "Canada", "Floor 7", "123-45-6789"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(text.contains("CORRECTED"));
    EXPECT_FALSE(ToolOutput("pdftotext", {"-layout", "-f", "2", "-l", "2", pdf, "-"}).contains("AMENDED"));
    ASSERT_EQ(pages.pages.size(), 2);
    const auto top = [&](int page, const char* name) {
        for (const PageItem& item : pages.pages[page].items)
            if (item.name == QLatin1String(name))
                return item.rect.top();
        return -1;
    };
    EXPECT_GT(
        top(0, "RecipientCSZ") - top(0, "RecipientAddress1A"), top(1, "RecipientCSZ") - top(1, "RecipientAddress1A"));
    EXPECT_EQ(top(1, "RecipientCSZ"), top(0, "RecipientAddress2")) << "back at the definition's place";
    // The page, to be looked at.
    const QString folder = QStringLiteral(TARNWICK_TEST_BUILD_DIR "/copies");
    QDir().mkpath(folder);
    PngPagesSink png(folder + QStringLiteral("/2012_1042S_CopyC-abroad"), 110);
    ASSERT_TRUE(png.begin(pages.pageWidth, pages.pageHeight));
    ASSERT_TRUE(png.page(pages.pages[0]));
    ASSERT_TRUE(png.finish(true));
}

// ---- Layout

// A box's number as its caption begins ("2a Taxable amount": 2, "a").
std::optional<std::pair<int, QString>> Number(const QString& caption)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)([a-z]*)( |$)"));
    const QRegularExpressionMatch m = re.match(caption);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair {m.captured(1).toInt(), m.captured(2)};
}

// On every copy the numbered boxes come in the form's order, as the flow reads them (row by row),
// and the 1042-S and 1099-LTC boxes that continue another box carry no caption of their own.
TEST(CopyLayoutOrder, BoxesInTheFormsNumberOrder)
{
    for (const QString& name : PrintCopies::ReportNames("2012")) {
        const QString formId = name.section(u'_', 1, 1);
        QString caption;
        for (const QString& c : PrintCopies::Captions(formId, "2012").captions)
            if (PrintCopies::ReportName("2012", formId, c) == name)
                caption = c;
        const CopyReport copy = CopyLayout::Build("2012", formId, caption);
        const PrintedCaptions::Blocks* blocks = PrintedCaptions::blocks(FormCatalogue::find(formId)->formId);
        const auto qs = [](std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); };
        const QStringList blockCaptions = {qs(blocks->payer), qs(blocks->payerTin), qs(blocks->recipTin),
            QString::fromStdString(blocks->recipientBlock()), qs(blocks->account)};
        // The box captions of the page's first copy, in the order the flow placed them.
        const int firstCopyBottom = copy.sectionHeight() / 3;
        std::vector<const CopyItem*> labels;
        for (const CopyItem& i : copy.items)
            if (i.kind == CopyItem::Kind::Label && i.fontSize <= 6.5 && !blockCaptions.contains(i.text)
                && (i.rect.top() < firstCopyBottom || !name.contains(QRegularExpression("BC|Address")))
                && Number(i.text))
                labels.push_back(&i);
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(Number(labels[i]->text)->first, Number(labels[i - 1]->text)->first)
                << name.toStdString() << ": '" << labels[i]->text.toStdString() << "' after '"
                << labels[i - 1]->text.toStdString() << "'";
        for (const CopyItem& i : copy.items) {
            if (i.kind != CopyItem::Kind::Label)
                continue;
            // Box captions only: the instructions page explains boxes 17 and 21 under their numbers.
            if (formId == u"1042S") {
                EXPECT_FALSE(QStringList({"13e", "17", "19c", "21"}).contains(i.text) && i.fontSize <= 6.5)
                    << name.toStdString();
            }
            if (formId == u"1099LTC") {
                EXPECT_FALSE(i.text.isEmpty() && i.fontSize <= 6.5) << name.toStdString();
            }
        }
    }
}

TEST(CopyLayoutOrder, HeadingsKeepTheirCheckBoxesAndCopyBHasNoSecondTinBox)
{
    const struct
    {
        const char* formId;
        const char* caption;
        const char* heading;
        std::initializer_list<const char*> marks;
    } groups[] = {
        {"1099B", "Copy B - For Recipient", "1c Type of gain or loss",
            {"Mark_TypeOfGainInd_1", "Mark_TypeOfGainInd_2"}},
        {"1099B", "Copy B - For Recipient", "Reported to IRS", {"Mark_GrossProcInd_1", "Mark_GrossProcInd_2"}},
        {"1099B", "Copy B - For Recipient", "6 Check if:", {"Mark_NonCoverSecInd_Y", "Mark_BasisRepIrsInd_Y"}},
        {"5498", "Copy B - For Participant", "7",
            {"Mark_IRAInd_Y", "Mark_SEPInd_Y", "Mark_SIMPLEInd_Y", "Mark_RothIRAInd_Y"}},
    };
    for (const auto& g : groups) {
        const CopyReport copy = CopyLayout::Build("2012", g.formId, g.caption);
        const CopyItem* heading = nullptr;
        for (const CopyItem& i : copy.items)
            if (i.kind == CopyItem::Kind::Label && i.text == QLatin1String(g.heading))
                heading = &i;
        ASSERT_NE(heading, nullptr) << g.heading;
        // The cell (the smallest box around the heading) holds every check box of the group.
        const CopyItem* cell = nullptr;
        for (const CopyItem& i : copy.items)
            if (i.kind == CopyItem::Kind::Box && i.rect.contains(heading->rect.topLeft())
                && (!cell || i.rect.height() * i.rect.width() < cell->rect.height() * cell->rect.width()))
                cell = &i;
        ASSERT_NE(cell, nullptr) << g.heading;
        for (const char* mark : g.marks) {
            const CopyItem* m = copy.item(QLatin1String(mark));
            ASSERT_NE(m, nullptr) << mark;
            EXPECT_TRUE(cell->rect.contains(m->rect.center())) << g.heading << ": " << mark;
        }
    }
    // "2nd TIN not." is the filer's: on Copy C, not on the payee's Copy B nor the state copies.
    for (const char* form : {"1099MISC", "1099INT", "1099DIV", "1099OID", "1099PATR", "1099B"}) {
        const auto captions = PrintCopies::Captions(QLatin1String(form), "2012").captions;
        for (const QString& caption : captions) {
            const CopyReport copy = CopyLayout::Build("2012", QLatin1String(form), caption);
            bool printed = false;
            for (const CopyItem& i : copy.items)
                printed = printed || i.text == u"2nd TIN not.";
            EXPECT_EQ(printed, PrintCopies::CopyCode(caption) == u"C") << form << " " << caption.toStdString();
        }
    }
}

TEST(CopyLayoutOrder, BoxesSharedByFieldsPrintTheirValuesTogether)
{
    TwkSwitches sw;
    // 1099-R: 9a and 8's percentage with their sign; 8's percentage in box 8.
    const CopyReport r = CopyLayout::Build("2012", "1099R", "Copy BI - For Recipient");
    const CopyItem* pct = r.item(QStringLiteral("PercentTotalDistrib"));
    ASSERT_NE(pct, nullptr);
    bool sign = false;
    for (const CopyItem& i : r.items)
        sign = sign || (i.kind == CopyItem::Kind::Label && i.text == u"%" && i.rect.top() == pct->rect.top());
    EXPECT_TRUE(sign);
    const CopyItem* other = r.item(QStringLiteral("Other"));
    const CopyItem* otherPct = r.item(QStringLiteral("OtherPerc"));
    ASSERT_TRUE(other && otherPct);
    EXPECT_GT(otherPct->rect.top(), other->rect.top());
    EXPECT_LT(otherPct->rect.top(), other->rect.top() + 3 * other->rect.height());

    // 1042-S 19c and the 1099-LTC insured's city line: one line, ZIP+4 dashed.
    const CopyReport s = CopyLayout::Build("2012", "1042S", "Copy C - For Recipient");
    CopyRecord nqi(s,
        {{"NQIFlowThroughPTPCity", "Zurich"}, {"NQIFlowThroughPTPProvCode", "ZH"}, {"NQIFlowThroughPTPZipCode", "8001"},
            {"NQIFlowThroughPTPName1", "Alpine Trust"}, {"NQIFlowThroughPTPName2", "Nominee Account"},
            {"PayersName", "Second Payer"}, {"PayersUSTIN", "987654321"}});
    PrintedFormFixups::ComposeFormFields(nqi);
    EXPECT_EQ(nqi.value("NQIFlowThroughPTPCity"), "Zurich, ZH 8001");
    EXPECT_EQ(s.item(QStringLiteral("NQIFlowThroughPTPZipCode")), nullptr);
    // 17 and 21 hold their second field under the first, in one box.
    for (const auto& [first, second] :
        {std::pair {"NQIFlowThroughPTPName1", "NQIFlowThroughPTPName2"}, std::pair {"PayersName", "PayersUSTIN"}}) {
        const QRect a = s.item(QLatin1String(first))->rect, b = s.item(QLatin1String(second))->rect;
        EXPECT_EQ(a.left(), b.left()) << second;
        EXPECT_GT(b.top(), a.top()) << second;
    }
    const CopyReport ltc = CopyLayout::Build("2012", "1099LTC", "Copy B - For Policyholder");
    CopyRecord insured(
        ltc, {{"CityOfInsured", "Springfield"}, {"StateOfInsured", "IL"}, {"ZipCodeOfInsured", "627011234"}});
    PrintedFormFixups::ComposeFormFields(insured);
    EXPECT_EQ(insured.value("CityOfInsured"), "Springfield, IL 62701-1234");
    EXPECT_EQ(ltc.item(QStringLiteral("StateOfInsured")), nullptr);
}

} // namespace

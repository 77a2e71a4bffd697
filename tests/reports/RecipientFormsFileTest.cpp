#include "reports/RecipientFormsFile.h"

#include "forms/FormCatalogue.h"
#include "forms/PanelTable.h"
#include "forms/PrintedCaptions.h"
#include "reports/CopyLayout.h"
#include "reports/CopyLegends.h"
#include "reports/FormPrintInfo.h"
#include "reports/PayeeCopies.h"
#include "reports/PrintCopies.h"
#include "reports/ReportDefsInstaller.h"
#include "support/OlderSchema.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Per report of a definition file: its field names and what each is bound to.
struct ReadReport
{
    QHash<QString, QString> binds; // field name -> bind
};

QHash<QString, ReadReport> readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QHash<QString, ReadReport> reports;
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"Report")
            current = a.value(QStringLiteral("name")).toString();
        else if (xml.name() == u"Field" || xml.name() == u"Picture")
            reports[current].binds.insert(
                a.value(QStringLiteral("name")).toString(), a.value(QStringLiteral("bind")).toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return reports;
}

TEST(RecipientFormsFile, EveryReportTheCopyTablesNameIsInstalledWithItsFields)
{
    QTemporaryDir dir;
    const QStringList errors = ReportDefsInstaller::Install(dir.path()).errors;
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const QStringList standard = {"RecipientTaxID", "TINCheck", "RecipientName1", "RecipientName2", "RecipientAddress1",
        "RecipientName1A", "RecipientName2A", "RecipientAddress1A", "CompanyLogo", "CompanyName1", "companyName2",
        "CompanyAddress1", "CompanyCSZ", "RecipientBarCode", "RecipientCSZ", "CompanyContactInfo"};
    for (const QString& year : PrintCopies::ShippedYears()) {
        const auto reports = readFile(QDir(dir.path()).filePath("RecipientForms" + year + ".xml"));
        const QStringList names = PrintCopies::ReportNames(year);
        EXPECT_EQ(reports.size(), names.size()) << year.toStdString();
        for (const QString& name : names) {
            ASSERT_TRUE(reports.contains(name)) << name.toStdString();
            const ReadReport& r = reports[name];
            for (const QString& field : standard)
                EXPECT_TRUE(r.binds.contains(field)) << name.toStdString() << " lacks " << field.toStdString();
            QStringList extra;
            if (name.endsWith("W2G_CopyBC") || name.endsWith("1099R_CopyC2andAddress"))
                extra = {"RecipientTaxID1", "RecipientName1B", "RecipientName2B", "RecipientAddress1B"};
            if (name.endsWith("1099R_CopyBC2"))
                extra = {
                    "RecipientTaxID1", "RecipientTaxID2", "RecipientName1B", "RecipientName2B", "RecipientAddress1B"};
            if (name.contains("_1098C_"))
                extra = {"RecipientNameCombined"};
            for (const QString& field : extra)
                EXPECT_TRUE(r.binds.contains(field)) << name.toStdString() << " lacks " << field.toStdString();
        }
    }
}

// Every box of the panel that the form has is printed on each copy of a page with the form's own
// caption; the few stored values the form has no box for are left off; and nothing bound to a
// form field is printed without a row of the printed captions.
TEST(RecipientFormsFile, EveryBoxOfEveryFormIsOnEachOfItsCopies)
{
    using namespace PanelTable;
    struct Left
    {
        const char* formId;
        const char* key;
        const char* code; // nullptr: every member
    };
    // Entry-screen choices with no box on the paper form.
    const Left notPrinted[]
        = {{"1042S", "USFedTaxWithInd", nullptr}, {"1042S", "RecipUSTINType", "0"}, {"1042S", "RecipUSTINType", "4"}};
    // Fields the form prints inside another line rather than in a box of their own: the 1042-S
    // recipient's additional line, province and country in its address block, and the parts of
    // the composed city lines (1042-S box 19c, the 1099-LTC insured's).
    const std::pair<const char*, const char*> inLine[] = {{"1042S", "RecipAddress2"}, {"1042S", "RecipProvCode"},
        {"1042S", "RecipCountryCode"}, {"1042S", "NQIFlowThroughPTPStateCode"}, {"1042S", "NQIFlowThroughPTPProvCode"},
        {"1042S", "NQIFlowThroughPTPZipCode"}, {"1099LTC", "StateOfInsured"}, {"1099LTC", "ZipCodeOfInsured"}};
    const auto printedInLine = [&](std::string_view formId, std::string_view key) {
        for (const auto& [f, k] : inLine)
            if (formId == f && key == k)
                return true;
        return false;
    };
    // A caption that is only its box's number (or the percent sign) names a field printed inside
    // the box it continues.
    const QRegularExpression continuation(QStringLiteral("^(\\d+[a-z]*|%)$"));
    const auto isLeft = [&](std::string_view formId, const PanelBox& b) {
        for (const Left& l : notPrinted)
            if (formId == l.formId && b.key == l.key && (!l.code || b.code == l.code))
                return true;
        return false;
    };
    const auto q = [](std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
    for (const QString& year : PrintCopies::ShippedYears())
        for (const FormEntry& form : FormCatalogue::kForms) {
            const QString id = FormCatalogue::toQString(form.formId);
            const PanelSpec* panel = PanelTable::find(form.formId);
            ASSERT_NE(panel, nullptr);
            for (const QString& caption : PrintCopies::Captions(id, year).captions) {
                if (PrintCopies::CopyCode(caption) == u"S")
                    continue; // the instructions page has no boxes
                const CopyReport r = CopyLayout::Build(year, id, caption);
                // A page with two or three copies shows every box on each of them.
                int copies = 0;
                QHash<QString, int> bound;
                QSet<QString> texts;
                for (const CopyItem& i : r.items) {
                    copies += i.name.startsWith(u"CorrectedMark") ? 1 : 0;
                    if (i.kind == CopyItem::Kind::Field && i.visible)
                        ++bound[i.bind];
                    if (i.kind == CopyItem::Kind::Label)
                        texts.insert(i.text);
                }
                const std::string what = r.name.toStdString();
                for (const PanelBox& b : panel->boxes) {
                    if (!b.isInput() || b.has(kHidden) || b.has(kRetired))
                        continue;
                    const QString key = q(b.key);
                    if (printedInLine(form.formId, b.key)) {
                        bool carried = false;
                        for (const CopyItem& i : r.items)
                            carried
                                = carried || (i.kind == CopyItem::Kind::Field && i.bind == CopyLayout::DetailBind(key));
                        EXPECT_TRUE(carried) << what << " does not carry " << key.toStdString();
                        continue;
                    }
                    const PrintedCaptions::Row* row = PrintedCaptions::note(form.formId, b.key);
                    if (row) {
                        EXPECT_EQ(bound.value(CopyLayout::DetailBind(key)), 0)
                            << what << " prints a box for " << key.toStdString();
                    } else {
                        row = b.kind == BoxKind::GroupMember ? PrintedCaptions::member(form.formId, b.key, b.code)
                                                             : PrintedCaptions::box(form.formId, b.key);
                        if (!row) {
                            EXPECT_TRUE(isLeft(form.formId, b))
                                << what << " has no printed caption for " << key.toStdString();
                            continue;
                        }
                        // A box of the forms since a later year is not on the copies of an earlier one.
                        if (!row->printedIn(PrintCopies::YearNumber(year))) {
                            EXPECT_EQ(bound.value(CopyLayout::DetailBind(key)), 0)
                                << what << " prints " << key.toStdString() << ", a box since " << row->firstYear;
                            continue;
                        }
                        // "2nd TIN not." is the filer's own copy's box only.
                        if (row->filerCopyOnly) {
                            const bool filers = PayeeCopies::HolderOf(id, PrintCopies::CopyCode(caption))
                                == PayeeCopies::Holder::Filer;
                            EXPECT_EQ(bound.value(CopyLayout::DetailBind(key)) > 0, filers)
                                << what << " " << key.toStdString();
                            continue;
                        }
                        EXPECT_GE(bound.value(CopyLayout::DetailBind(key)), copies)
                            << what << " has no box for " << key.toStdString() << " on each copy";
                    }
                    if (!row->caption.empty() && !continuation.match(q(row->caption)).hasMatch()) {
                        EXPECT_TRUE(texts.contains(CopyLayout::BoxCaption(year, key, q(row->caption))))
                            << what << " lacks the caption of " << key.toStdString();
                    }
                }
                for (const FormField& f : form.fields) {
                    const QString bind = CopyLayout::DetailBind(q(f.key));
                    if (bound.value(bind) == 0 || printedInLine(form.formId, f.key))
                        continue;
                    bool captioned = false;
                    for (const PrintedCaptions::Row& row : PrintedCaptions::rows())
                        captioned |= row.formId == form.formId && row.key == f.key
                            && (row.part == PrintedCaptions::Part::Box || row.part == PrintedCaptions::Part::Member);
                    EXPECT_TRUE(captioned) << what << " prints " << f.key << " without a printed caption";
                }
                // Entry-only choices have no mark; 1099-A box 5 is one check box on the form, not a Yes/No pair.
                for (const QString& mark : {QStringLiteral("Mark_USFedTaxWithInd_0"),
                         QStringLiteral("Mark_RecipUSTINType_4"), QStringLiteral("Mark_PersonalLiabInd_N")})
                    EXPECT_EQ(r.item(mark), nullptr) << what;
            }
        }
}

// The copies of every shipped form year are made from this program's tables. A field whose column
// a schema upgrade added came after the first version, with a box of a newer form: its printed
// caption says from which form year the forms have it, so that the copies of earlier years, whose
// forms had no such box, leave it off.
TEST(RecipientFormsFile, FieldsAddedByAnUpgradePrintFromTheFormYearOfTheirBox)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("version1.sqlite"));
    DbError error;
    ASSERT_TRUE(OlderSchema::CreateSQLiteFile(path, 1, &error)) << error.text.toStdString();
    auto db = DbConnection::openSQLite(path, &error);
    ASSERT_TRUE(db) << error.text.toStdString();
    QStringList undated;
    for (const FormEntry& form : FormCatalogue::kForms) {
        QSet<QString> columns;
        auto q = db->select(
            {QStringLiteral("SELECT name FROM pragma_table_info(?)"), {FormCatalogue::toQString(form.detailTable)}},
            &error);
        ASSERT_TRUE(q) << error.text.toStdString();
        while (q->next())
            columns.insert(q->value(0).toString());
        ASSERT_FALSE(columns.isEmpty()) << form.detailTable;
        for (const PrintedCaptions::Row& row : PrintedCaptions::rows())
            if (row.formId == form.formId && row.firstYear == 0 && !columns.contains(FormCatalogue::toQString(row.key)))
                undated << QStringLiteral("%1 %2").arg(
                    FormCatalogue::toQString(row.formId), FormCatalogue::toQString(row.key));
    }
    EXPECT_EQ(undated.join(u'\n').toStdString(), "")
        << "give these rows of src/forms/PrintedCaptions.cpp the first form year whose form has the box: "
           "Since(<year>, ...)";
}

TEST(RecipientFormsFile, CopiesStayOnThePageWithoutOverlappingText)
{
    for (const QString& year : {QStringLiteral("2010"), QStringLiteral("2012")})
        for (const FormEntry& form : FormCatalogue::kForms) {
            const QString id = FormCatalogue::toQString(form.formId);
            for (const QString& caption : PrintCopies::Captions(id, year).captions) {
                const CopyReport r = CopyLayout::Build(year, id, caption);
                const QRect page(0, 0, r.sectionWidth(), r.sectionHeight());
                // A 1042-S extra address line shares the city line's place until it is filled; the
                // fix-ups then move the city line down (StackAddressLines).
                const auto shared = [](const CopyItem* a, const CopyItem* b) {
                    const QStringList pair = {a->name, b->name};
                    return (pair.contains("CompanyAddress2") && pair.contains("CompanyCSZ"))
                        || (pair.contains("RecipientAddress2") && pair.contains("RecipientCSZ"));
                };
                for (const auto* items : {&r.items, &r.nextPage}) {
                    std::vector<const CopyItem*> text;
                    for (const CopyItem& i : *items) {
                        EXPECT_TRUE(page.contains(i.rect))
                            << r.name.toStdString() << " " << i.name.toStdString() << i.text.left(20).toStdString();
                        const bool mark = i.name.startsWith("Mark_");
                        if (i.visible && !mark && (i.kind == CopyItem::Kind::Label || i.kind == CopyItem::Kind::Field))
                            text.push_back(&i);
                    }
                    for (std::size_t a = 0; a < text.size(); ++a)
                        for (std::size_t b = a + 1; b < text.size(); ++b)
                            EXPECT_FALSE(!shared(text[a], text[b]) && text[a]->rect.intersects(text[b]->rect))
                                << r.name.toStdString() << ": '"
                                << (text[a]->name + text[a]->text).left(30).toStdString() << "' over '"
                                << (text[b]->name + text[b]->text).left(30).toStdString() << "'";
                }
            }
        }
}

TEST(RecipientFormsFile, CopiesStateFormYearOmbAndLegend)
{
    const CopyReport r = CopyLayout::Build("2012", "1099MISC", "Copy B - For Recipient");
    QStringList labels;
    for (const CopyItem& i : r.items)
        if (i.kind == CopyItem::Kind::Label)
            labels << i.text;
    for (const char* text :
        {"2012", "Form 1099-MISC", "Miscellaneous Income", "OMB No. 1545-0115", "Copy B For Recipient"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(labels.join('|').contains("This is important tax information"));
    for (std::size_t i = 0; i < FormCatalogue::kForms.size(); ++i)
        EXPECT_EQ(FormPrintInfo::kTitles[i].formId, FormCatalogue::kForms[i].formId);
}

// Every copy the print screen offers, in every shipped year, and each copy of the pages that carry
// two or three, has its designation and legend in the table: none falls back to the bare caption.
TEST(RecipientFormsFile, EveryOfferedCopyHasItsLegendRow)
{
    for (const QString& year : PrintCopies::ShippedYears())
        for (const FormEntry& form : FormCatalogue::kForms) {
            const QString id = FormCatalogue::toQString(form.formId);
            for (const QString& caption : PrintCopies::Captions(id, year).captions) {
                const QString suffix = PrintCopies::ReportSuffix(caption, id, year);
                QStringList codes {PrintCopies::CopyCode(caption)};
                if (suffix == u"_CopyBC")
                    codes = {"B", "C"};
                else if (suffix == u"_CopyBC2")
                    codes = {"B", "C", "2"};
                else if (suffix == u"_CopyC2andAddress")
                    codes = {"C", "2"};
                else if (suffix == u"_CopyBAndInstr")
                    codes = {"B"};
                else if (suffix == u"_Instructions")
                    codes = {"S"};
                for (const QString& code : codes)
                    EXPECT_TRUE(CopyLegends::find(form.formId, code.toStdString()))
                        << year.toStdString() << " " << id.toStdString() << " " << caption.toStdString() << " "
                        << code.toStdString();
            }
        }
}

// The two copies of a page (W-2G B and C, 1099-R C and 2) are laid out alike: each box stands at
// the same place within its copy.
TEST(RecipientFormsFile, CopiesSharingAPageAreLaidOutAlike)
{
    const std::pair<const char*, const char*> pages[]
        = {{"W2G", "Copy BC - Copy B & C Combined"}, {"1099R", "Copy C2 - For Recipient's records"}};
    for (const auto& [formId, caption] : pages) {
        const CopyReport r = CopyLayout::Build("2012", formId, caption);
        const CopyItem* mark1 = r.item("CorrectedMark");
        const CopyItem* mark2 = r.item("CorrectedMark_2");
        ASSERT_TRUE(mark1 && mark2) << formId;
        const QPoint shift = mark2->rect.topLeft() - mark1->rect.topLeft();
        int compared = 0;
        for (const CopyItem& second : r.items) {
            if (second.kind != CopyItem::Kind::Field || !second.name.endsWith("_2")
                || second.name.startsWith("Company"))
                continue;
            const CopyItem* first = r.item(second.name.chopped(2));
            if (!first)
                continue;
            EXPECT_EQ(second.rect, first->rect.translated(shift)) << formId << " " << second.name.toStdString();
            ++compared;
        }
        EXPECT_GT(compared, 5) << formId;
    }
}

TEST(RecipientFormsFile, BoxCaptionsNameTheYearsOfTheFormYear)
{
    const struct
    {
        const char* key;
        const char* caption;
        const char* printed;
    } cases[] = {
        {"ProfitOrLossCur", "9 Profit or (loss) realized in 20XX on closed contracts",
            "9 Profit or (loss) realized in 2012 on closed contracts"},
        {"UnProfitOrLossPrior", "10 Unrealized profit or (loss) on open contracts—12/31/20XX",
            "10 Unrealized profit or (loss) on open contracts—12/31/2011"},
        {"RMDInd", "11 Check if RMD for 20XX", "11 Check if RMD for 2013"},
        {"EmpSelfMSACCurFuCur", "1 contributions made in 20XX and 20XX for 20XX",
            "1 contributions made in 2012 and 2013 for 2012"},
        {"TotalHSAMSAContribForCur", "3 made in 20XX for 20XX", "3 made in 2013 for 2012"},
        {"Rents", "1 Rents", "1 Rents"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyLayout::BoxCaption("2012", c.key, QString::fromUtf8(c.caption)), QString::fromUtf8(c.printed))
            << c.key;
}

} // namespace

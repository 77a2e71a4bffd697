/*
 * Checks the report definitions that TWKReportsDefinition::Xml() generates, as XML text and
 * without rendering a report. Parse() reads that text into one ReportInfo per report name, and the
 * tests on fields, sums and label sheets look up their values there. The caption test walks the
 * XML itself, because Parse() drops labels. The expected forms and amount boxes come from
 * GenReportsQueries and TotalsBoxes, so a box added there without its report fields fails here. A
 * further test holds the shipped TWKReports.xml to the generated text.
 */
#include "reports/TWKReportsDefinition.h"

#include "reports/GenReportsQueries.h"
#include "reports/ReportPainter.h"
#include "reports/TotalsBoxes.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// What a test needs to know of each report of the file: its attributes, its detail section's and
// the names of its items, and the columns its fields bind.
struct ReportInfo
{
    QXmlStreamAttributes report;
    QXmlStreamAttributes detail;
    QSet<QString> fields;
    QSet<QString> binds;
    // Kept in document order with repeats, so comparing the whole list also shows an extra or
    // doubled section.
    QStringList sections;
};

QHash<QString, ReportInfo> Parse(const QString& xml)
{
    QHash<QString, ReportInfo> out;
    QXmlStreamReader r(xml);
    // Points into out, whose entries may move when another one is inserted. This holds only
    // because the one insertion, at a Report element, sets current anew.
    ReportInfo* current = nullptr;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = r.name().toString();
        if (name == QLatin1String("Report")) {
            // operator[] creates the entry at its first use. A second Report of the same name
            // would replace the attributes and add to the same sets.
            current = &out[r.attributes().value(QLatin1String("name")).toString()];
            current->report = r.attributes();
        } else if (current && name == QLatin1String("Field")) {
            current->fields << r.attributes().value(QLatin1String("name")).toString();
            if (r.attributes().hasAttribute(QLatin1String("bind")))
                current->binds << r.attributes().value(QLatin1String("bind")).toString();
        } else if (current && name == QLatin1String("Detail")) {
            current->detail = r.attributes();
            current->sections << name;
        } else if (current && name != QLatin1String("Label") && name != QLatin1String("Line")
            && name != QLatin1String("Box") && name != QLatin1String("Group")) {
            // Whatever is neither a field nor one of the excluded elements counts as a section. A
            // new drawing element has to join the exclusions, or the label sheet test takes it for
            // a section.
            current->sections << name;
        }
    }
    // atEnd() is also true after a parse error, so the loop just stops there. This line turns that
    // into a failure; what was read so far is still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << " at line " << r.lineNumber();
    return out;
}

int Int(const QXmlStreamAttributes& a, const char* name)
{
    // An attribute that is missing or not a number gives 0.
    return a.value(QLatin1String(name)).toInt();
}

TEST(TWKReportsDefinition, HoldsEveryReportWithTheFieldsItsFixupsAddress)
{
    const auto reports = Parse(TWKReportsDefinition::Xml());
    QStringList names = {"Recipient", "RecipientByArea", "RecipientLabels5161", "RecipientLabels5162", "OrderDetail",
        "TWKReceipts", "8949_Short", "8949_Long"};
    for (const QString& form : GenReportsQueries::TotalsFormIDs())
        names << form + QStringLiteral("_Totals");
    // The 8 names above and one totals report for each of 28 forms.
    EXPECT_EQ(names.size(), 36);
    // Equal counts, together with contains() for each name, also rule out a report that is not in
    // the list.
    EXPECT_EQ(reports.size(), names.size());
    for (const QString& name : names)
        EXPECT_TRUE(reports.contains(name)) << name.toStdString();

    const QStringList recipientFields = {"RecipientName1", "RecipientName2", "RecipientAddress1", "Encrypted"};
    for (const QString& name : {QStringLiteral("Recipient"), QStringLiteral("RecipientByArea"),
             QStringLiteral("RecipientLabels5161"), QStringLiteral("RecipientLabels5162")})
        for (const QString& field : recipientFields)
            EXPECT_TRUE(reports[name].fields.contains(field)) << name.toStdString() << " " << field.toStdString();
    EXPECT_TRUE(reports["Recipient"].fields.contains("RecipientTaxID"));
    EXPECT_TRUE(reports["TWKReceipts"].fields.contains("CardNumber"));

    for (const QString& name : {QStringLiteral("8949_Short"), QStringLiteral("8949_Long")}) {
        // reports is const, so operator[] returns a copy, an empty one for an unknown name.
        // Binding it to a const reference keeps the copy alive for the block.
        const ReportInfo& page = reports[name];
        for (const char* f : {"A1", "G39", "D20", "RecipNameBlock", "RecipSSN", "ETotal", "FTotal", "GTotal"})
            EXPECT_TRUE(page.fields.contains(QLatin1String(f))) << name.toStdString() << " " << f;
        // With G39 present and A40 absent, the numbering sampled here ends at 39.
        EXPECT_FALSE(page.fields.contains("A40"));
        EXPECT_TRUE(page.binds.isEmpty()); // the page's values come from the fix-up alone
    }
}

TEST(TWKReportsDefinition, TotalsReportsSumEveryAmountBoxByState)
{
    const auto reports = Parse(TWKReportsDefinition::Xml());
    for (const QString& form : GenReportsQueries::TotalsFormIDs()) {
        const ReportInfo& r = reports[form + QStringLiteral("_Totals")];
        const std::vector<TotalsBox> boxes = TotalsBoxes::Of(form);
        // Without this check a form with no boxes would skip the loop below and pass.
        EXPECT_FALSE(boxes.empty()) << form.toStdString();
        for (const TotalsBox& box : boxes) {
            // For a box with the key Rents the report needs a field bound to Rents, and the fields
            // StateSumRents and TotalSumRents.
            EXPECT_TRUE(r.binds.contains(box.key)) << form.toStdString() << " " << box.key.toStdString();
            EXPECT_TRUE(r.fields.contains(QStringLiteral("StateSum") + box.key)) << form.toStdString();
            EXPECT_TRUE(r.fields.contains(QStringLiteral("TotalSum") + box.key)) << form.toStdString();
        }
        EXPECT_TRUE(r.sections.contains("GroupFooter")) << form.toStdString();
        EXPECT_EQ(r.report.value(QLatin1String("orientation")), QLatin1String("landscape"));
    }
    // Captions come from the panels: one source with the entry screen and the copies.
    const std::vector<TotalsBox> misc = TotalsBoxes::Of(u"1099MISC");
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(misc.empty());
    EXPECT_EQ(misc.front().key, "Rents");
    EXPECT_EQ(misc.front().caption, "1 Rents");
}

TEST(TWKReportsDefinition, LabelSheetsFitTheirAveryStock)
{
    const auto reports = Parse(TWKReportsDefinition::Xml());
    const struct
    {
        const char* name;
        int perPage;
    } sheets[] = {{"RecipientLabels5161", 20}, {"RecipientLabels5162", 14}};
    for (const auto& s : sheets) {
        const ReportInfo& r = reports[QLatin1String(s.name)];
        // 15840 and 12240 are the height and width of a Letter page in twips, 1440 to the inch.
        // What the margins leave has to give 10 rows on the 5161 sheet and 7 on the 5162, with two
        // labels in each row.
        const int height = 15840 - Int(r.report, "marginTop") - Int(r.report, "marginBottom");
        const int rows = height / Int(r.detail, "height");
        // The integer division above drops a remainder, so a row height that does not fill the
        // page is caught only here.
        EXPECT_EQ(height % Int(r.detail, "height"), 0) << s.name; // rows follow the stock exactly
        EXPECT_EQ(Int(r.detail, "columns"), 2) << s.name;
        EXPECT_EQ(rows * 2, s.perPage) << s.name;
        EXPECT_EQ(
            Int(r.report, "marginLeft") + 2 * Int(r.detail, "columnWidth") - 270 + Int(r.report, "marginRight"), 12240)
            << s.name;
        EXPECT_EQ(r.sections, QStringList {"Detail"}) << s.name; // nothing but labels on the sheet
    }
}

TEST(TWKReportsDefinition, ShippedFileIsTheGeneratedOne)
{
    QFile shipped(QStringLiteral(TARNWICK_SOURCE_ROOT "/resources/reports/TWKReports.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "resources/reports/TWKReports.xml";
    // Compared inside EXPECT_TRUE, so a failure prints the short message and not both documents.
    // The file is opened without text mode, so a changed line ending counts as a difference.
    EXPECT_TRUE(QString::fromUtf8(shipped.readAll()) == TWKReportsDefinition::Xml())
        << "resources/reports/TWKReports.xml is out of date: write TWKReportsDefinition::Xml() into it "
           "(scripts/write-report-definitions)";
}

} // namespace

namespace {

// The forms' box captions over the totals columns wrap inside their labels without being cut, and
// name the program year where the form names a year.
TEST(TWKReportsDefinition, TotalsCaptionsFitTheirLabels)
{
    QXmlStreamReader r(TWKReportsDefinition::Xml());
    // Name of the Report element opened last; the labels read after it belong to it.
    QString report;
    int labels = 0;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("Report"))
            report = a.value(QLatin1String("name")).toString();
        if (!report.endsWith(QLatin1String("_Totals")) || r.name() != QLatin1String("Label")
            || a.value(QLatin1String("wrap")) != QLatin1String("1"))
            continue;
        const QString text = a.value(QLatin1String("text")).toString();
        const QFont font = ReportPainter::FontFor(QStringLiteral("Arial"),
            a.value(QLatin1String("fontSize")).toDouble(), a.value(QLatin1String("bold")) == QLatin1String("1"), false);
        EXPECT_LE(ReportPainter::WrappedHeight(font, text, Int(a, "width")), Int(a, "height"))
            << report.toStdString() << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("20XX"))) << report.toStdString() << ": " << text.toStdString();
        ++labels;
    }
    // A filter that matched nothing would let the loop pass without a single check.
    EXPECT_GT(labels, 28);
}

} // namespace

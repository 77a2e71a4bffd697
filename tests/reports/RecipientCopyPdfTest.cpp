#include "CopyRows.h"
#include "ReportTestSupport.h"
#include "TwkSwitches.h"
#include "support/TestPaths.h"

#include "forms/FormCatalogue.h"
#include "reports/CopyLayout.h"
#include "reports/PrintCopies.h"
#include "reports/RecipientFormsFile.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFixupTable.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPainter.h"
#include "reports/ReportRun.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The years' definition files in a ReportDefs folder of their own.
class CopyFiles : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The definition file of a form year, written on first use.
    QString file(const QString& year)
    {
        const QString path = dir_.filePath(RecipientFormsFile::FileName(year));
        QFile f(path);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write(RecipientFormsFile::Contents(year));
        return path;
    }

    // Renders the named copy (its name begins with its year) through the FORMS fix-ups into pages,
    // and a PDF when a path is given.
    bool render(const QString& name, const ReportRows& rows, PageModel* pages, const QString& pdf = {})
    {
        ReportRun run;
        run.FromSource = QStringLiteral("FORMS");
        const QString defs = file(name.section(u'_', 0, 0));
        const bool ok = pdf.isEmpty() ? run.RenderReport(rows, defs, name)
                                      : run.RenderReport(rows, defs, name, true, QStringLiteral("PDF"), pdf);
        if (pages)
            *pages = run.Pages();
        return ok;
    }

    QTemporaryDir dir_;
};

TEST_F(CopyFiles, MiscCopyBForThreeRecipientsAsPdf)
{
    TwkSwitches sw;
    sw.mask("Y");
    const CopyReport copy = CopyLayout::Build("2012", "1099MISC", "Copy B - For Recipient");
    QList<QHash<QString, QVariant>> records;
    const char* payers[] = {"First Payer LLC", "Second Payer Inc", "Third Payer Co"};
    const char* tins[] = {"123456789", "987654321", "555443333"};
    for (int i = 0; i < 3; ++i) {
        QHash<QString, QVariant> r = {{"D.TaxID", tins[i]}, {"TINType", "2"},
            {"D.Name1", QStringLiteral("Recipient %1").arg(i + 1)}, {"D.Address1", "12 Main St"},
            {"D.City", "Portland"}, {"D.State", "OR"}, {"D.ZipCode", "97201"}, {"A.Name1", payers[i]},
            {"A.City", "Salem"}, {"A.State", "OR"}, {"A.ZipCode", "97301"}, {"TelephoneNumber", "5035551212"},
            {"TelephoneExtension", "12"}, {"Rents", QStringLiteral("%1.50").arg(1234 * (i + 1))},
            {"NonemployeeComp", "0"}, {"CorrectedReturn", i == 2 ? "G" : ""}};
        records << r;
    }
    const QString pdf = dir_.filePath("misc.pdf");
    ASSERT_TRUE(render("2012_1099MISC_CopyB", CopyRows(copy, records), nullptr, pdf));

    const QString text = ToolOutput("pdftotext", {"-layout", pdf, "-"});
    ASSERT_FALSE(text.isEmpty()) << "pdftotext";
    for (const char* expected : {"First Payer LLC", "Second Payer Inc", "Third Payer Co", "XXX-XX-6789",
             "XXX-XX-4321", "XXX-XX-3333", "1,234.50", "2,468.50", "3,702.50", "(503) 555-1212 Ext: 12",
             "Copy B For Recipient", "OMB No. 1545-0115", "Form 1099-MISC", "Salem, OR 97301"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("123456789"));
    // Only the correction says so.
    EXPECT_FALSE(ToolOutput("pdftotext", {"-layout", "-f", "1", "-l", "2", pdf, "-"}).contains("CORRECTED"));
    EXPECT_TRUE(ToolOutput("pdftotext", {"-layout", "-f", "3", "-l", "3", pdf, "-"}).contains("CORRECTED"));
    // The amount stands at the right of its box: its line ends with it.
    for (const QString& line : text.split('\n')) {
        if (line.contains("1,234.50")) {
            EXPECT_TRUE(line.trimmed().endsWith("1,234.50")) << line.toStdString();
        }
    }

    const QString fonts = ToolOutput("pdffonts", {pdf});
    const QStringList fontLines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty());
    for (const QString& line : fontLines)
        EXPECT_TRUE(line.contains(" yes ")) << "not embedded: " << line.toStdString();
    const QString info = ToolOutput("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("612 x 792 pts (letter)")) << info.toStdString();
}

// Widest names, the largest amounts, empty boxes and a logo that is not a picture: every text
// still fits its place on every copy of the year.
TEST_F(CopyFiles, BadInputPrintsWithoutClipping)
{
    TwkSwitches sw;
    sw.mask("N");
    const QString wide(40, u'W');
    for (const QString& name : PrintCopies::ReportNames("2012")) {
        const QString formId = name.section('_', 1, 1);
        const CopyReport copy = CopyLayout::Build("2012", formId, [&] {
            for (const QString& c : PrintCopies::Captions(formId, "2012").captions)
                if (PrintCopies::ReportName("2012", formId, c) == name)
                    return c;
            return QString();
        }());
        auto full = FilledRecord(formId, "999999999.99");
        full["D.Name1"] = wide;
        full["A.Name1"] = wide;
        full["D.Address1"] = wide;
        full["LogoImage"] = QByteArray("not a picture");
        full["D.Name2"] = wide;
        full["A.Name2"] = wide;
        PageModel pages;
        ASSERT_TRUE(render(name, CopyRows(copy, {full, {}}), &pages)) << name.toStdString();
        ASSERT_EQ(pages.pages.size(), 2) << name.toStdString();
        for (const Page& page : pages.pages)
            for (const PageItem& item : page.items) {
                if (item.kind != PageItem::Text || item.text.isEmpty())
                    continue;
                const QFont font = ReportPainter::FontFor(item);
                const QString what = name + QStringLiteral(": ") + item.name + QStringLiteral(" '") + item.text + u'\'';
                if (item.wrap) {
                    EXPECT_LE(ReportPainter::WrappedHeight(font, item.text, item.rect.width()), item.rect.height() + 1)
                        << what.toStdString();
                    continue;
                }
                QImage twips(1, 1, QImage::Format_RGB32);
                twips.setDotsPerMeterX(qRound(1440 / 0.0254));
                twips.setDotsPerMeterY(qRound(1440 / 0.0254));
                const QFontMetricsF fm(font, &twips);
                EXPECT_LE(fm.horizontalAdvance(item.text), item.rect.width() + 1) << what.toStdString();
                EXPECT_LE(fm.ascent() + fm.descent(), item.rect.height() + 1) << what.toStdString();
            }
    }
}

// One page of each form's first copy, and of the pages that carry several copies, for looking at.
TEST_F(CopyFiles, PngPagesOfEachForm)
{
    TwkSwitches sw;
    sw.mask("Y");
    const QString folder = QStringLiteral(TARNWICK_TEST_BUILD_DIR "/copies");
    QDir().mkpath(folder);
    QList<QStringList> copies; // year, form, caption
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        const auto list = PrintCopies::Captions(id, "2012");
        copies.append({"2012", id, list.captions[list.selected]});
    }
    copies.append({"2012", "1099R", "Copy C2 - For Recipient's records"});
    copies.append({"2010", "1099R", "Copy BC2 - For Recipient Combined"});
    for (const QStringList& c : copies) {
        const CopyReport copy = CopyLayout::Build(c[0], c[1], c[2]);
        auto record = FilledRecord(c[1], "999999999.99");
        record["D.Name1"] = QString(40, u'W');
        record["CorrectedReturn"] = "G";
        PageModel pages;
        ASSERT_TRUE(render(copy.name, CopyRows(copy, {record}), &pages)) << copy.name.toStdString();
        ASSERT_EQ(pages.pages.size(), 1);
        const QString base = folder + u'/' + copy.name;
        PngPagesSink png(base, 110);
        ASSERT_TRUE(png.begin(pages.pageWidth, pages.pageHeight));
        ASSERT_TRUE(png.page(pages.pages[0]));
        ASSERT_TRUE(png.finish(true));
        EXPECT_TRUE(QFile::exists(PngPagesSink::PageFile(base, 1))) << copy.name.toStdString();
    }
}

} // namespace

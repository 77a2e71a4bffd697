/*
 * Stores recipients in the test database, renders them through the real form query and a written
 * 2012 definition file, and checks the text and rectangles of the resulting pages. The fixture
 * supplies two steps that must run in order: writing the definitions, then rendering, since
 * rendering reads the file just written. The tests store their recipients before the query runs
 * and read the page model from the run object afterwards. Page numbers are matched to the order of
 * the stored sequence numbers throughout.
 */
#include "PrintFixture.h"
#include "ReportTestSupport.h"
#include "TwkSwitches.h"
#include "data/cRecipientBarcode.h"
#include "reports/CopyLayout.h"
#include "reports/FormQuery.h"
#include "reports/RecipientFormsFile.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRun.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QMap>

namespace {

// The installed 2012 copy definitions, and a run over the company's uncorrected recipients of a
// form as the print screen's query gives them.
class CopyFromQuery : public PrintTest
{
protected:
    // A failed ASSERT leaves only this function, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop there as well. The file is closed when defs goes out
    // of scope, which puts the whole text on disk before a render opens it.
    void InstallDefinitions()
    {
        QFile defs(definitionFile());
        ASSERT_TRUE(defs.open(QIODevice::WriteOnly));
        defs.write(RecipientFormsFile::Contents(QStringLiteral("2012")));
    }

    ::testing::AssertionResult Render(ReportRun& run, const QString& formID, const QString& report)
    {
        // The query selects one company, one form and uncorrected recipients only, which is why no
        // page is expected to show CORRECTED.
        const auto rows = FormQuery::Rows(db(),
            {QStringLiteral("ACME"), formID, FormQuery::RecipientType::Uncorrected, FormQuery::RecipientCriteria::All},
            0);
        if (!rows)
            return ::testing::AssertionFailure() << "no query for " << formID.toStdString();
        // The source and form are set on the run before it renders. The run is the caller's own
        // object, because its pages are read after this returns.
        run.FromSource = QStringLiteral("FORMS");
        run.FormID = formID;
        if (!run.RenderReport(ReportRows::FromStatement(database().connection(), *rows), definitionFile(), report))
            return ::testing::AssertionFailure() << "the report " << report.toStdString() << " did not render";
        return ::testing::AssertionSuccess();
    }
};

// Stored recipients through the print run's own query and the installed copy definition: what the
// database holds (amounts as typed, the payer's phone, the TIN) prints where the copy shows it.
TEST_P(CopyFromQuery, StoredRecipientsPrintThroughTheFormQuery)
{
    TwkSwitches sw;
    sw.mask("Y");
    ASSERT_NO_FATAL_FAILURE(InstallDefinitions());
    // The placeholders bind in order, with the company ID last, so only the ACME row changes. The
    // page checks below depend on these values: 5035551212 with extension 12 must print as (503)
    // 555-1212 Ext: 12.
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Company\" SET \"TelephoneNumber\" = ?, \"TelephoneExtension\" = ?, "
                                          "\"City\" = ?, \"State\" = ?, \"ZipCode\" = ? WHERE \"CompanyID\" = ?"),
        {QStringLiteral("5035551212"), QStringLiteral("12"), QStringLiteral("Salem"), QStringLiteral("OR"),
            QStringLiteral("97301"), QStringLiteral("ACME")}}));
    // One amount per recipient, taken by seq - 1: one typed with its comma, one zero that must not
    // print blank, and one stored without separators that must gain them, 987654321.09 becoming
    // 987,654,321.09.
    const char* rents[] = {"1,234.50", "0.00", "987654321.09"};
    for (int seq = 1; seq <= 3; ++seq)
        Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq, [&](cBatch& b) {
            // The sequence number becomes the last digit, so recipient 1 has 123456781 and, with
            // masking on, page 0 must show XXX-XX-6781. This ties each page to its own recipient.
            b.Recipient->TaxID = QStringLiteral("12345678%1").arg(seq);
            b.Recipient->IRSForm->SetField(u"Rents", QString::fromLatin1(rents[seq - 1]));
        });
    ReportRun run;
    ASSERT_TRUE(Render(run, QStringLiteral("1099MISC"), QStringLiteral("2012_1099MISC_CopyB")));
    const PageModel& pages = run.Pages();
    // Fatal on purpose: the loop and the checks after it index pages 0 to 2.
    ASSERT_EQ(pages.pages.size(), 3);
    for (int n = 0; n < 3; ++n) {
        const QStringList texts = pages.texts(n);
        SCOPED_TRACE(texts.join(u'|').toStdString());
        EXPECT_TRUE(texts.contains(QStringLiteral("ACME Payer")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Salem, OR 97301")));
        EXPECT_TRUE(texts.contains(QStringLiteral("(503) 555-1212 Ext: 12")));
        EXPECT_TRUE(texts.contains(QStringLiteral("XXX-XX-678%1").arg(n + 1)));
        EXPECT_TRUE(texts.contains(QStringLiteral("Recipient %1").arg(n + 1)));
        EXPECT_TRUE(texts.contains(QStringLiteral("Springfield, IL 62701-1234")));
        EXPECT_FALSE(texts.contains(QStringLiteral("CORRECTED")));
    }
    EXPECT_TRUE(pages.texts(0).contains(QStringLiteral("1,234.50")));
    EXPECT_TRUE(pages.texts(1).contains(QStringLiteral("0.00"))) << "a zero amount prints as 0.00";
    EXPECT_TRUE(pages.texts(2).contains(QStringLiteral("987,654,321.09")));
}

// A copy with a second page (the 1099-R Copy B and its instructions) prints, for each stored
// recipient the query returns, its copy and then its instructions.
TEST_P(CopyFromQuery, EachRecipientsCopyIsFollowedByItsInstructions)
{
    TwkSwitches sw;
    sw.mask("N");
    ASSERT_NO_FATAL_FAILURE(InstallDefinitions());
    for (int seq = 1; seq <= 2; ++seq)
        Store(QStringLiteral("ACME"), QStringLiteral("1099R"), seq);
    ReportRun run;
    ASSERT_TRUE(Render(run, QStringLiteral("1099R"), QStringLiteral("2012_1099R_CopyBAndInstr")));
    const PageModel& pages = run.Pages();
    ASSERT_EQ(pages.pages.size(), 4);
    for (int n = 0; n < 4; ++n) {
        const QString text = pages.texts(n).join(u'|');
        // Comparing two booleans checks absence as well as presence. Pages 0 and 2 must name
        // recipients 1 and 2 (n / 2 + 1), while pages 1 and 3 must carry the instructions and not
        // that name.
        EXPECT_EQ(text.contains(QStringLiteral("Recipient %1").arg(n / 2 + 1)), n % 2 == 0) << n;
        EXPECT_EQ(text.contains(QStringLiteral("Box 7 distribution codes")), n % 2 == 1) << n;
    }
}

// A 1042-S recipient abroad entered without "Foreign Address?" and with a five-digit postal code
// (the ZIP-like code makes a barcode picture when it is saved): the country line stands in the
// block and no barcode under or over it, and the block's lines keep apart, the empty Name2 closed up.
TEST_P(CopyFromQuery, A1042SCountryLineNeverSharesItsPlaceWithTheBarcode)
{
    TwkSwitches sw;
    sw.mask("N");
    ASSERT_NO_FATAL_FAILURE(InstallDefinitions());
    const std::optional<QByteArray> bars = cRecipientBarcode::RenderPostnet(QStringLiteral("10115"));
    ASSERT_TRUE(bars);
    struct Case
    {
        const char* city;
        const char* zip;
        const char* country;
        // An expected result, not stored data: true means the page shows the barcode and no
        // country line, false the reverse.
        bool barcode;
    };
    const Case cases[] = {{"Berlin", "10115", "GM", false}, {"Portland", "97201", "", true}};
    // Built only to obtain the report's name; the rendering itself still reads the definition
    // file.
    const CopyReport copy
        = CopyLayout::Build(QStringLiteral("2012"), QStringLiteral("1042S"), QStringLiteral("Copy C - For Recipient"));
    for (int seq = 1; seq <= 2; ++seq)
        Store(QStringLiteral("ACME"), QStringLiteral("1042S"), seq, [&](cBatch& b) {
            const Case& c = cases[seq - 1];
            cRecipient& r = *b.Recipient;
            r.ForeignCountry = QStringLiteral("N");
            r.Name2.clear();
            r.Address1 = QStringLiteral("Unter den Linden 5");
            r.City = QString::fromLatin1(c.city);
            r.State = seq == 1 ? QString() : QStringLiteral("OR");
            r.ZipCode = QString::fromLatin1(c.zip);
            r.IRSForm->SetField(u"RecipCountryCode", QString::fromLatin1(c.country));
            // Both recipients get the same picture, so a missing barcode on the first page cannot
            // be explained by a missing image.
            r.BarCode.Image = *bars;
        });
    ReportRun run;
    ASSERT_TRUE(Render(run, QStringLiteral("1042S"), copy.name));
    const PageModel& pages = run.Pages();
    ASSERT_EQ(pages.pages.size(), 2);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        QMap<QString, QRect> block;
        // Blank text is skipped, so an empty Name2 item cannot count as an overlap. The remaining
        // rectangles are keyed by item name.
        for (const PageItem& item : pages.pages[n].items)
            if ((item.name.startsWith(u"Recipient") && item.kind == PageItem::Text && !item.text.trimmed().isEmpty()
                    && QStringList({"RecipientName1A", "RecipientName2A", "RecipientAddress1A", "RecipientAddress2",
                                       "RecipientCSZ", "RecipientCountry"})
                           .contains(item.name))
                || (item.kind == PageItem::Picture && item.name == u"RecipientBarCode"))
                block.insert(item.name, item.rect);
        EXPECT_EQ(block.contains("RecipientBarCode"), cases[n].barcode)
            << QStringList(block.keys()).join(u' ').toStdString();
        EXPECT_EQ(block.contains("RecipientCountry"), !cases[n].barcode);
        if (!cases[n].barcode) {
            EXPECT_TRUE(pages.texts(n).contains(QStringLiteral("Germany")));
        }
        // Starting b after a compares each pair once; four items give six comparisons.
        for (auto a = block.cbegin(); a != block.cend(); ++a)
            for (auto b = std::next(a); b != block.cend(); ++b)
                EXPECT_FALSE(a.value().intersects(b.value()))
                    << a.key().toStdString() << " over " << b.key().toStdString();
        // No blank line where Name2 would stand: the street comes right under the name.
        EXPECT_LT(block.value("RecipientAddress1A").top() - block.value("RecipientName1A").top(),
            2 * block.value("RecipientName1A").height());
    }
    const QString folder = QStringLiteral(TARNWICK_TEST_BUILD_DIR "/copies");
    QDir().mkpath(folder);
    // Only page 0, the recipient abroad, is written as an image, after all the layout checks.
    PngPagesSink png(folder + QStringLiteral("/2012_1042S_CopyC-unmarked-abroad"), 110);
    ASSERT_TRUE(png.begin(pages.pageWidth, pages.pageHeight));
    ASSERT_TRUE(png.page(pages.pages[0]));
    ASSERT_TRUE(png.finish(true));
}

// Runs each test above once for every engine that TestEngines supplies.
INSTANTIATE_TEST_SUITE_P(Engines, CopyFromQuery, TestEngines(), TestEngineName);

} // namespace

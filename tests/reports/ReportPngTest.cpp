#include "ReportTestSupport.h"
#include "reports/ReportOutput.h"
#include "support/TestPaths.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Draws a sample of every item kind to PNG pages in the build folder (look at them) and checks
// that text stays inside its box and a page that fails leaves no pages behind.
TEST(ReportPng, PagesDrawEveryItemKindInsideTheirBoxes)
{
    const QByteArray xml = OneReport(
        "<PageHeader height=\"700\"><Label text=\"Form 1099-MISC  2012  Copy B For Recipient\" left=\"0\" top=\"0\" "
        "width=\"11520\" height=\"400\" fontSize=\"14\" bold=\"1\" align=\"center\"/>"
        "<Line x1=\"0\" y1=\"500\" x2=\"11520\" y2=\"500\" width=\"30\"/></PageHeader>"
        "<Detail height=\"3000\" canGrow=\"1\">"
        "<Box left=\"0\" top=\"0\" width=\"5600\" height=\"2800\" lineWidth=\"15\"/>"
        "<Box left=\"5800\" top=\"0\" width=\"2800\" height=\"600\" fill=\"#e0e0e0\" lineWidth=\"0\"/>"
        "<Label text=\"1 Rents\" left=\"5860\" top=\"20\" width=\"2700\" height=\"200\" fontSize=\"6\"/>"
        "<Field name=\"Amount1\" bind=\"Amount1\" format=\"#,###.##\" left=\"5860\" top=\"250\" width=\"2700\" "
        "height=\"300\" align=\"right\" fontSize=\"10\"/>"
        "<Field name=\"Name1\" bind=\"Name1\" left=\"100\" top=\"100\" width=\"5400\" height=\"300\" fontSize=\"10\"/>"
        "<Field name=\"Note\" bind=\"Note\" left=\"100\" top=\"500\" width=\"2400\" height=\"240\" wrap=\"1\"/>"
        "<Field name=\"Clipped\" bind=\"Name1\" left=\"100\" top=\"2300\" width=\"1200\" height=\"300\" border=\"1\"/>"
        "</Detail>");
    const QString name40 = QStringLiteral("WWWWWWWWWWMMMMMMMMMMWWWWWWWWWWMMMMMMMMMM");
    PageModel pages;
    DbError error;
    ASSERT_TRUE(LayOut(xml, {QStringLiteral("Name1"), QStringLiteral("Amount1"), QStringLiteral("Note")},
        {{name40, QStringLiteral("999999999.99"),
            QStringLiteral("A long note that wraps over several lines inside its box and makes the "
                           "section grow to hold it.")}},
        pages, &error))
        << error.text.toStdString();

    const QString folder = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/reports");
    QDir().mkpath(folder);
    PngPagesSink sink(folder + QStringLiteral("/sample"), 150);
    ASSERT_TRUE(sink.begin(pages.pageWidth, pages.pageHeight));
    ASSERT_TRUE(sink.page(pages.pages[0]));
    ASSERT_TRUE(sink.finish(true));
    const QImage img(PngPagesSink::PageFile(folder + QStringLiteral("/sample"), 1));
    ASSERT_EQ(img.size(), QSize(1275, 1650));

    // The clipped field: nothing of its text right of its box (1200 twips from 460 = 1660 twips), up to
    // the outer box's line at 5960.
    auto px = [](int twips) { return twips * 150 / 1440; };
    const int rowTop = 360 + 700 + 2300;
    for (int x = px(460 + 1200) + 2; x < px(360 + 5600) - 2; ++x)
        for (int y = px(rowTop) + 2; y < px(rowTop + 300) - 2; ++y)
            ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::white)) << "text outside its box at " << x << "," << y;
    // Something was drawn inside it.
    bool inked = false;
    for (int x = px(460) + 3; x < px(460 + 1200) - 3 && !inked; ++x)
        for (int y = px(rowTop) + 3; y < px(rowTop + 300) - 3 && !inked; ++y)
            inked = img.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(inked);

    // A rendering that fails after two pages removes both.
    PngPagesSink failed(folder + QStringLiteral("/failed"), 50);
    ASSERT_TRUE(failed.begin(pages.pageWidth, pages.pageHeight));
    ASSERT_TRUE(failed.page(pages.pages[0]));
    ASSERT_TRUE(failed.page(pages.pages[0]));
    failed.finish(false);
    EXPECT_FALSE(QFile::exists(PngPagesSink::PageFile(folder + QStringLiteral("/failed"), 1)));
    EXPECT_FALSE(QFile::exists(PngPagesSink::PageFile(folder + QStringLiteral("/failed"), 2)));
}

} // namespace

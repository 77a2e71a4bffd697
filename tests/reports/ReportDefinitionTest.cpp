/*
 * Checks that report definitions are read into layouts with their sizes, groups and items, and
 * that what cannot be read is refused with a message that leads to the spot. The table of broken
 * XML goes straight to Parse, which returns null and fills in the message. The engine test works
 * on files in a temporary folder: Load picks one report out of a file, SetRows gives it data, and
 * Render is where binds meet columns. A wrong report name and a wrong column name therefore
 * surface at different stages.
 */
#include "reports/ReportDefinition.h"

#include "ReportTestSupport.h"
#include "reports/ReportEngine.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct BadDefinition
{
    // Also becomes part of the test's name, so it must be unique within the table.
    const char* what;
    QByteArray xml;
    QStringList mustSay; // pieces the message names
};

class ReportDefinitionErrors : public ::testing::TestWithParam<BadDefinition>
{
};

TEST_P(ReportDefinitionErrors, NameTheFileAndWhere)
{
    QString message;
    // Parse is handed the XML itself; the path is passed so that the message can name it.
    EXPECT_EQ(ReportDefinition::Parse(GetParam().xml, QStringLiteral("/defs/TWKReports.xml"), &message), nullptr);
    for (const QString& piece : GetParam().mustSay)
        EXPECT_TRUE(message.contains(piece)) << message.toStdString() << " lacks " << piece.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reader, ReportDefinitionErrors,
    ::testing::Values(BadDefinition {"cut short", "<Reports>\n<Report name=\"R\">\n<Detail height=\"10\">",
                          {"/defs/TWKReports.xml", "line 3"}},
        BadDefinition {"not xml", "PK\x03\x04 zip bytes", {"/defs/TWKReports.xml", "line 1"}},
        BadDefinition {"wrong root", "<Other/>", {"<Other>"}},
        BadDefinition {"nested beyond any definition",
            "<Reports><Report name=\"R\"><Detail height=\"10\"><Label text=\"x\">" + QByteArray("<a>").repeated(100000)
                + QByteArray("</a>").repeated(100000) + "</Label></Detail></Report></Reports>",
            {"/defs/TWKReports.xml", "nested more than 64 deep"}},
        BadDefinition {"unknown element",
            "<Reports>\n<Report name=\"R\">\n<Detail>\n<Frame/>\n</Detail></Report></Reports>", {"<Frame>", "line 4"}},
        BadDefinition {"bad number", "<Reports><Report name=\"R\"><Detail height=\"ten\"/></Report></Reports>",
            {"height=\"ten\""}},
        BadDefinition {"no detail", "<Reports><Report name=\"R\"></Report></Reports>", {"\"R\"", "<Detail>"}},
        BadDefinition {"twice",
            "<Reports><Report name=\"R\"><Detail/></Report><Report name=\"R\"><Detail/></Report></Reports>", {"twice"}},
        BadDefinition {"unknown calc",
            "<Reports><Report name=\"R\"><Detail><Field calc=\"Avg(X)\"/></Detail></Report></Reports>", {"Avg(X)"}}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in a parameter's name, so "cut short"
        // becomes cut_short.
        std::string n = info.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(ReportDefinition, ReadsSectionsItemsAndDefaults)
{
    const QByteArray xml = OneReport(
        "<PageHeader height=\"300\"><Label name=\"Title\" text=\"Recipients\" left=\"0\" top=\"0\" width=\"3000\" "
        "height=\"300\" bold=\"1\" align=\"center\"/></PageHeader>\n"
        "<Group name=\"ByState\" expression=\"State\" keepTogether=\"1\"><GroupFooter height=\"200\"/></Group>\n"
        "<Detail height=\"240\" columns=\"3\" columnWidth=\"3960\"><Field name=\"Amount\" bind=\"D.Amount1\" "
        "format=\"#,###.##\" left=\"10\" top=\"20\" width=\"1000\" height=\"240\"/><Line x1=\"0\" y1=\"5\" x2=\"900\" "
        "y2=\"5\" width=\"30\"/><Box left=\"1\" top=\"2\" width=\"3\" height=\"4\" fill=\"#ff0000\"/></Detail>\n",
        "orientation=\"landscape\" marginLeft=\"720\"");
    QString message;
    auto def = ReportDefinition::Parse(xml, QStringLiteral("t.xml"), &message);
    ASSERT_NE(def, nullptr) << message.toStdString();
    EXPECT_EQ(def->report(QStringLiteral("test")), nullptr) << "report names are matched exactly";
    const ReportLayout* r = def->report(QStringLiteral("Test"));
    ASSERT_NE(r, nullptr);
    // Letter paper in twips, 1440 to the inch: 11 inches are 15840 and 8.5 inches are 12240.
    // Landscape makes the long side the width.
    EXPECT_EQ(r->pageWidth(), 15840);
    EXPECT_EQ(r->pageHeight(), 12240);
    EXPECT_EQ(r->marginLeft, 720);
    // Not among the attributes passed above, so this is the default, a quarter inch.
    EXPECT_EQ(r->marginTop, 360);
    EXPECT_TRUE(r->fontName.isEmpty()) << "no font in the file: the engine's default applies";
    ASSERT_EQ(r->groups.size(), 1);
    EXPECT_TRUE(r->groups[0].keepTogether);
    EXPECT_TRUE(r->groups[0].footer.present);
    EXPECT_FALSE(r->groups[0].header.present);
    EXPECT_EQ(r->detail.columns, 3);
    ASSERT_EQ(r->detail.items.size(), 3);
    // Items keep the order of the XML whatever their element, here Field, Line, Box; the indexes
    // below rely on it.
    const ReportItem& amount = r->detail.items[0];
    EXPECT_EQ(amount.bind, QStringLiteral("D.Amount1"));
    EXPECT_EQ(amount.format, QStringLiteral("#,###.##"));
    EXPECT_EQ(r->detail.items[1].x2, 900);
    EXPECT_EQ(r->detail.items[1].lineWidth, 30);
    EXPECT_EQ(r->detail.items[2].fill, QColor(Qt::red));
    EXPECT_EQ(r->pageHeader.items[0].align, Qt::AlignHCenter);
}

TEST(ReportEngineLoad, UnknownReportAndUnknownColumnNameFileReportAndLine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TWKReports.xml"));
    writeTestFile(file,
        OneReport("<Detail height=\"240\">\n<Field name=\"N\" bind=\"Nmae1\" width=\"100\" height=\"100\"/>\n"
                  "</Detail>\n"));
    ReportEngine engine;
    DbError error;
    EXPECT_FALSE(engine.Load(file, QStringLiteral("Missing"), &error));
    EXPECT_TRUE(error.text.contains(file) && error.text.contains(QStringLiteral("\"Missing\"")))
        << error.text.toStdString();

    // Loading succeeds although the bind matches no column: the columns arrive with SetRows, so
    // the mismatch comes out in Render.
    ASSERT_TRUE(engine.Load(file, QStringLiteral("Test"), &error));
    engine.SetRows(ReportRows::FromMemory({QStringLiteral("Name1")}, {{QStringLiteral("Ann")}}));
    PageModel pages;
    EXPECT_FALSE(engine.Render(pages, &error));
    for (const QString& piece :
        {file, QStringLiteral("\"Test\""), QStringLiteral("line 5"), QStringLiteral("\"Nmae1\"")})
        EXPECT_TRUE(error.text.contains(piece)) << error.text.toStdString() << " lacks " << piece.toStdString();
    EXPECT_FALSE(engine.Busy());

    EXPECT_FALSE(engine.Load(dir.filePath(QStringLiteral("none.xml")), QStringLiteral("Test"), &error));
    EXPECT_TRUE(error.text.contains(QStringLiteral("none.xml")));

    // A definitions file of gigabytes in ReportDefs/ is refused before it is read.
    const QString huge = dir.filePath(QStringLiteral("Huge.xml"));
    {
        // The block closes the file before Load opens it. resize sets the length without writing
        // the data: 3 * 2^30 bytes, or 3072 MB. The qint64 is needed because 3 << 30 does not fit
        // a 32-bit int.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(3) << 30));
    }
    EXPECT_FALSE(engine.Load(huge, QStringLiteral("Test"), &error));
    EXPECT_TRUE(error.text.contains(QStringLiteral("larger than 64 MB"))) << error.text.toStdString();
}

} // namespace

#include "app/DbConnection.h"
#include "app/ProgramVersion.h"
#include "app/Twips.h"
#include "shell/RtfDocument.h"
#include "shell/frmGenAboutProgram.h"
#include "shell/frmGenHelp.h"
#include "shell/frmGenLicense.h"
#include "shell/frmTWKSplash.h"
#include "support/ScratchDatabase.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
const QString kShipped = QStringLiteral(TARNWICK_SOURCE_ROOT "/resources/help");
}

TEST(DocumentWindows, MissingDocumentsSayNotFound)
{
    QTemporaryDir empty;
    EXPECT_EQ(frmGenHelp(empty.path()).shownText(), "Help file not found.");
    EXPECT_EQ(frmGenLicense(empty.path()).shownText(), "LICENSE FILE NOT FOUND!!!!!");
    EXPECT_EQ(frmGenHelp(empty.path()).windowTitle(), "Help File");
    EXPECT_EQ(frmGenLicense(empty.path()).windowTitle(), "License");
}

TEST(DocumentWindows, ShippedDocumentsShowFormatted)
{
    for (const QString& file : {QString("TarnwickHelp.rtf"), QString("TarnwickLicense.rtf")}) {
        ASSERT_TRUE(QFile::exists(kShipped + "/" + file)) << file.toStdString();
    }
    frmGenHelp help(kShipped);
    EXPECT_TRUE(help.shownText().startsWith("Tarnwick 2012 Help\n"));
    EXPECT_FALSE(help.shownText().contains('\\')) << "no control words left in the text";
    EXPECT_FALSE(help.shownText().contains("Liberation Sans")) << "the font table is not text";
    const QTextBlock title = help.text()->document()->firstBlock();
    EXPECT_GE(title.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    frmGenLicense licence(kShipped);
    EXPECT_TRUE(licence.shownText().contains(QString::fromUtf8("\u201Cas is\u201D")));
}

TEST(DocumentWindows, RtfReaderKeepsTextAndFormatting)
{
    const struct
    {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}Plain\par Next})", "Plain\nNext"},
        {R"({\rtf1 caf\'e9 \'80 5\par})", QString::fromUtf8("caf\u00e9 \u20ac 5\n")},
        {R"({\rtf1\uc1 \u8364?uro {\*\generator Writer;}end})", QString::fromUtf8("\u20acuro end")},
        {R"({\rtf1 a\{b\}c\\d\tab e\line f})", "a{b}c\\d\te\nf"},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        RtfDocument::read(c.rtf, &doc);
        EXPECT_EQ(doc.toPlainText(), c.text) << c.rtf.toStdString();
    }
    QTextDocument doc;
    RtfDocument::read(R"({\rtf1 x \b bold\b0  \i it\i0 {\ul under} y})", &doc);
    QTextBlock::iterator it = doc.firstBlock().begin();
    QStringList runs;
    for (; !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        runs << it.fragment().text() + (f.fontWeight() >= QFont::Bold ? "/b" : "") + (f.fontItalic() ? "/i" : "")
                + (f.fontUnderline() ? "/u" : "");
    }
    EXPECT_EQ(runs, QStringList({"x ", "bold/b", " ", "it/i", "under/u", " y"}));
}

TEST(DocumentWindows, SplashPlacesTheLogoFromTheDesignSize)
{
    frmTWKSplash splash;
    EXPECT_EQ(splash.windowTitle(), "Welcome to Tarnwick");
    EXPECT_EQ(splash.logo()->size(), QSize(Twips::toPixels(7350), Twips::toPixels(1320)));
    EXPECT_EQ(splash.logo()->pos(),
        QPoint((Twips::toPixels(13245) - Twips::toPixels(7350)) / 2,
            (Twips::toPixels(10230) - Twips::toPixels(1320)) / 2 - Twips::toPixels(1500)));
    splash.resize(1200, 900);
    EXPECT_EQ(splash.logo()->pos().x(), (Twips::toPixels(13245) - Twips::toPixels(7350)) / 2) << "the logo stays put";
}

TEST(DocumentWindows, AboutBoxCountsRowsAndHidesTheLocationLabelOnTheServer)
{
    ScratchDatabase scratch;
    const QString path = scratch.path();
    auto db = scratch.connection();
    ASSERT_TRUE(db->exec({"CREATE TABLE \"Company\" (\"CompanyID\" TEXT)", {}}));
    ASSERT_TRUE(db->exec({"CREATE TABLE \"Recipient\" (\"CompanyID\" TEXT)", {}}));
    ASSERT_TRUE(db->exec({"INSERT INTO \"Recipient\" VALUES ('A'), ('A'), ('B')", {}}));

    frmGenAboutProgram about(db.get(), path, false);
    EXPECT_EQ(about.windowTitle(), "About Tarnwick");
    EXPECT_EQ(about.version(), ProgramVersion::text());
    EXPECT_EQ(about.numCompanies(), "0");
    EXPECT_EQ(about.numRecips(), "3");
    EXPECT_EQ(about.dbLocation(), path);
    EXPECT_TRUE(about.dbLocationLabelShown());

    ASSERT_TRUE(db->exec({"INSERT INTO \"Company\" VALUES ('A')", {}}));
    about.refresh();
    EXPECT_EQ(about.numCompanies(), "1");

    frmGenAboutProgram server(nullptr, "tarnwick", true);
    EXPECT_FALSE(server.dbLocationLabelShown());
    EXPECT_EQ(server.dbLocation(), "tarnwick") << "the location box stays";
    EXPECT_EQ(server.numCompanies(), "0");
}

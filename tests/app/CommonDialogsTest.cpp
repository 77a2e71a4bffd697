/*
 * Drives ShowSaveDialog and BrowseForFolder through a scripted TestPrompter. Each dialog takes the
 * next entry of fileAnswers, an empty or missing one counting as cancelled, and leaves the folder
 * and filter it was given for the test to read. The folder tests share a remembered folder kept in
 * the user settings, so the order of the calls within a test matters.
 */
#include "app/CommonDialogs.h"

#include "app/UserSettings.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

TEST(CommonDialogs, SaveProposesATimedNameOrTheCallersWithTheExtensionsFilter)
{
    TestPrompter prompter;
    // The fixed clock makes the proposed name exact: 5 January 2013, 14:03:09 becomes
    // 130105140309.
    TestClock clock(QDateTime(QDate(2013, 1, 5), QTime(14, 3, 9)));
    prompter.fileAnswers = {QStringLiteral("/home/u/report.xls")};
    EXPECT_EQ(ShowSaveDialog(QStringLiteral("xls")), QStringLiteral("/home/u/report.xls"));
    EXPECT_EQ(prompter.lastFileDir, QStringLiteral("File-130105140309.xls"));
    EXPECT_EQ(prompter.lastFileFilter, QStringLiteral("xls Files (*.xls)"));

    EXPECT_EQ(ShowSaveDialog(QStringLiteral("PDF"), QStringLiteral("W2G.pdf")), QString()); // cancelled
    EXPECT_EQ(prompter.lastFileDir, QStringLiteral("W2G.pdf"));
    // The label keeps the caller's "PDF" while the pattern is put in lower case.
    EXPECT_EQ(prompter.lastFileFilter, QStringLiteral("PDF Files (*.pdf)"));
}

TEST(CommonDialogs, FolderComesWithoutTrailingSeparatorAndTheNextDialogStartsInIt)
{
    TempDataFolder settings;
    TestPrompter prompter;
    // Held by pointer so that the folder can be deleted halfway through the test.
    auto picked = std::make_unique<QTemporaryDir>();
    prompter.fileAnswers = {picked->path() + QStringLiteral("/"), QString(), QString(), QString()};
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder"), QStringLiteral("/opt/out")), picked->path());
    EXPECT_EQ(prompter.lastFileDir, QStringLiteral("/opt/out")) << "nothing picked yet";
    // Another dialog, cancelled, still starts where the last one ended and forgets nothing.
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select SpecFile Output Directory")), QString());
    EXPECT_EQ(prompter.lastFileDir, picked->path());
    // The remembered folder wins over the caller's "/opt/out" for as long as it exists.
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder"), QStringLiteral("/opt/out")), QString());
    EXPECT_EQ(prompter.lastFileDir, picked->path());
    // A folder gone since: the caller's start again.
    picked.reset();
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder"), QStringLiteral("/opt/out")), QString());
    EXPECT_EQ(prompter.lastFileDir, QStringLiteral("/opt/out"));

    prompter.said.clear();
    // The separator is cut from "/srv/reports/", but the root is nothing but a separator and must
    // stay "/".
    prompter.fileAnswers = {QStringLiteral("/srv/reports/"), QStringLiteral("/")};
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder")), QStringLiteral("/srv/reports"));
    // The start after the last bar is empty: the remembered folder is gone and the caller names
    // none.
    EXPECT_EQ(prompter.said.last(), QStringLiteral("folder|Select Report Folder|"));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder")), QStringLiteral("/"));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder")), QString());
}

// A file run asks for its folder every time: the settings file is written only when the folder
// picked is another than the one remembered, not again for the same one.
TEST(CommonDialogs, TheSameFolderPickedAgainLeavesTheSettingsFileUnwritten)
{
    TempDataFolder settings;
    TestPrompter prompter;
    QTemporaryDir first, second;
    const QString file = UserSettings().fileName();
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(0, 0));
    // Tells whether picking the folder wrote the settings file, by comparing its date afterwards.
    const auto pick = [&](const QString& folder) {
        prompter.fileAnswers = {folder};
        // Dated long ago, so that a write shows as a new date.
        QFile f(file);
        // ReadWrite keeps the file's content, and Qt sets a file's time only while it is open.
        EXPECT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
        EXPECT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
        f.close();
        EXPECT_EQ(BrowseForFolder(QStringLiteral("Select SpecFile Output Directory")), folder);
        return QFileInfo(file).lastModified() != longAgo;
    };
    prompter.fileAnswers = {first.path()};
    ASSERT_EQ(BrowseForFolder(QStringLiteral("Select SpecFile Output Directory")), first.path());
    ASSERT_TRUE(QFileInfo::exists(file));

    EXPECT_FALSE(pick(first.path()));
    EXPECT_FALSE(pick(first.path()));
    EXPECT_TRUE(pick(second.path()));
    // The dialog that picked the second folder still started in the first.
    EXPECT_EQ(prompter.lastFileDir, first.path());
    EXPECT_FALSE(pick(second.path()));
    EXPECT_EQ(prompter.lastFileDir, second.path());
}

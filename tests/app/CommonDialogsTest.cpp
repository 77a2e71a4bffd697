#include "app/CommonDialogs.h"

#include "support/TestSeams.h"

#include <gtest/gtest.h>

TEST(CommonDialogs, SaveProposesATimedNameOrTheCallersWithTheExtensionsFilter)
{
    TestPrompter prompter;
    TestClock clock(QDateTime(QDate(2013, 1, 5), QTime(14, 3, 9)));
    prompter.fileAnswers = {QStringLiteral("/home/u/report.xls")};
    EXPECT_EQ(ShowSaveDialog(QStringLiteral("xls")), QStringLiteral("/home/u/report.xls"));
    EXPECT_EQ(prompter.lastFileDir, QStringLiteral("File-130105140309.xls"));
    EXPECT_EQ(prompter.lastFileFilter, QStringLiteral("xls Files (*.xls)"));

    EXPECT_EQ(ShowSaveDialog(QStringLiteral("PDF"), QStringLiteral("W2G.pdf")), QString()); // cancelled
    EXPECT_EQ(prompter.lastFileDir, QStringLiteral("W2G.pdf"));
    EXPECT_EQ(prompter.lastFileFilter, QStringLiteral("PDF Files (*.pdf)"));
}

TEST(CommonDialogs, FolderComesWithoutTrailingSeparator)
{
    TestPrompter prompter;
    prompter.fileAnswers = {QStringLiteral("/srv/reports/"), QStringLiteral("/")};
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder")), QStringLiteral("/srv/reports"));
    EXPECT_EQ(prompter.said.last(), QStringLiteral("folder|Select Report Folder|"));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder")), QStringLiteral("/"));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select Report Folder")), QString());
}

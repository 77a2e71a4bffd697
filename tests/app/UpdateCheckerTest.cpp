#include "app/UpdateChecker.h"

#include "app/ProgramVersion.h"
#include "support/FakeHttpServer.h"
#include "support/TestSeams.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

const QString kStartPage = QStringLiteral("https://www.tarnwick.example/download.html");

QString newer()
{
    return QStringLiteral("%1.%2.%3")
        .arg(ProgramVersion::major)
        .arg(ProgramVersion::minor)
        .arg(ProgramVersion::revision + 1);
}

} // namespace

TEST(UpdateChecker, VersionsCompareValueByValue)
{
    const struct
    {
        const char* offered;
        const char* current;
        bool newer;
    } cases[] = {
        {"2.5.838", "2.5.837", true},
        {"2.5.837", "2.5.837", false},
        {"2.6.0", "2.5.837", true},
        {"2.05.0838", "2.5.837", true},
        {"2.5.836", "2.5.837", false},
        {"2.5.838\r\n", "2.5.837", true},
        {"2.5.838beta", "2.5.837", true},
        {"", "2.5.837", false},
        {"2.5", "2.5.0", false},
        {"3", "2.9.9", true},
        {"10.0.0", "9.99.999", true},
        {"v3.0.0", "2.5.837", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateChecker::IsNewerVersion(c.offered, c.current), c.newer) << c.offered << " vs " << c.current;
}

TEST(UpdateChecker, OnlyHttpsAddressesOfTheUpdateHostAreOpened)
{
    const QString home = QStringLiteral("https://www.tarnwick.example/latest_version.txt");
    const struct
    {
        const char* address;
        bool trusted;
    } cases[] = {
        {"https://www.tarnwick.example/setup-2.6.0.exe", true},
        {"https://WWW.Tarnwick.example/setup.exe", true},
        {"http://www.tarnwick.example/setup.exe", false},
        {"https://downloads.example.net/setup.exe", false},
        {"https://www.tarnwick.example@evil.example/setup.exe", false},
        {"https://user@www.tarnwick.example/setup.exe", false},
        {"file:///tmp/setup.exe", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateChecker::IsTrustedDownload(c.address, home), c.trusted) << c.address;
}

TEST(UpdateChecker, RepliesDecideOfferAndDownloadAddress)
{
    FakeHttpServer server;
    const QString offered = QStringLiteral("https://127.0.0.1:%1/setup.exe").arg(server.port());
    const struct
    {
        QString body;
        bool update;
        QString download;
    } cases[] = {
        {newer() + ":" + offered + "\r\n", true, offered},
        {newer(), true, kStartPage},
        {newer() + ":http://127.0.0.1/setup.exe", true, kStartPage},
        {newer() + ":https://elsewhere.example/setup.exe", true, kStartPage},
        {ProgramVersion::text(), false, kStartPage},
        {"   \r\n", false, kStartPage},
    };
    for (const auto& c : cases) {
        TestStatus status;
        TestPrompter prompter;
        server.body = c.body.toUtf8();
        UpdateChecker checker(server.url("/latest_version.txt"), kStartPage);
        EXPECT_EQ(checker.CheckForUpdates(false), c.update) << c.body.toStdString();
        EXPECT_EQ(checker.downloadUrl(), c.download) << c.body.toStdString();
        EXPECT_EQ(status.disabled, 0) << "the main window is enabled again";
        EXPECT_EQ(status.texts, QStringList({"Checking For Updates...", ""}));
        EXPECT_TRUE(prompter.said.isEmpty());
    }
    EXPECT_EQ(server.requests.first(), "GET /latest_version.txt HTTP/1.1");
}

TEST(UpdateChecker, FailedCheckSaysSoAndNeverNoUpdates)
{
    FakeHttpServer server;
    server.status = "404 Not Found";
    server.body = newer().toUtf8();
    // A port nobody listens on: the host is unreachable.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/latest_version.txt").arg(closed.serverPort());
    closed.close();

    for (const QString& url : {server.url("/latest_version.txt"), unreachable}) {
        {
            TestPrompter prompter;
            UpdateChecker checker(url, kStartPage);
            EXPECT_FALSE(checker.CheckForUpdates(true));
            EXPECT_TRUE(checker.checkFailed());
            EXPECT_TRUE(prompter.said.isEmpty()) << "the start-up check stays silent";
        }
        TestPrompter prompter;
        TestStatus status;
        UpdateChecker(url, kStartPage).CheckAndOffer();
        ASSERT_EQ(prompter.said.size(), 1) << prompter.said.join("\n").toStdString();
        EXPECT_TRUE(prompter.texts().first().startsWith("Unable to check for updates. Please try again."))
            << prompter.said.first().toStdString();
        EXPECT_EQ(status.disabled, 0);
    }
}

TEST(UpdateChecker, MenuCheckOffersAndEndsOnYes)
{
    FakeHttpServer server;
    const QString offered = QStringLiteral("https://127.0.0.1:%1/setup.exe").arg(server.port());
    server.body = (newer() + ":" + offered).toUtf8();
    const QString question = "An updated version of Tarnwick is available. Would you like to download the update? "
                             "Selecting yes will terminate tarnwick.";
    {
        TestPrompter prompter;
        TestDesktop desktop;
        prompter.yesNoAnswers = {true};
        UpdateChecker(server.url("/latest_version.txt"), kStartPage).CheckAndOffer();
        EXPECT_EQ(prompter.texts(), QStringList({question}));
        EXPECT_EQ(desktop.opened, QStringList({offered}));
        EXPECT_EQ(desktop.terminated, QList<int>({0}));
    }
    {
        TestPrompter prompter;
        TestDesktop desktop;
        prompter.yesNoAnswers = {false};
        UpdateChecker(server.url("/latest_version.txt"), kStartPage).CheckAndOffer();
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_TRUE(desktop.terminated.isEmpty());
    }
    {
        server.body = ProgramVersion::text().toUtf8();
        TestPrompter prompter;
        UpdateChecker(server.url("/latest_version.txt"), kStartPage).CheckAndOffer();
        EXPECT_EQ(prompter.texts(), QStringList({"No updates currently available at this time."}));
    }
}

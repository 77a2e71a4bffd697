#include "app/UpdateChecker.h"
#include "support/TestSeams.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A version server that answers every request with headers and then a body that never ends: all
// at once as fast as the client takes it (flood), or one byte at a time (trickle).
class HostileHttpServer
{
public:
    enum class Pace
    {
        Flood,
        Trickle
    };

    explicit HostileHttpServer(Pace pace)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this, pace] {
            QTcpSocket* peer = server_.nextPendingConnection();
            peer->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n2.");
            auto* timer = new QTimer(peer);
            QObject::connect(timer, &QTimer::timeout, peer, [peer, pace] {
                if (pace == Pace::Trickle) {
                    peer->write("9");
                } else if (peer->bytesToWrite() < (1 << 20)) {
                    peer->write(QByteArray(64 * 1024, '9'));
                }
            });
            QObject::connect(peer, &QTcpSocket::bytesWritten, peer, [this](qint64 n) { sent += n; });
            QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
            timer->start(pace == Pace::Trickle ? 100 : 0);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/latest_version.txt").arg(server_.serverPort()); }

    qint64 sent = 0;

private:
    QTcpServer server_;
};

// The check ends by its own limits, says why when asked, and holds no more of the reply than a
// version needs, however the server behaves.
TEST(UpdateCheckerBounds, EndlessAndTricklingRepliesEndTheCheck)
{
    const struct
    {
        HostileHttpServer::Pace pace;
        const char* said;
    } cases[] = {
        {HostileHttpServer::Pace::Flood, "The update server's reply is too long."},
        {HostileHttpServer::Pace::Trickle, "The update server did not answer in time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        HostileHttpServer server(c.pace);
        TestPrompter prompter;
        TestStatus status;
        UpdateChecker checker(server.url(), QStringLiteral("https://www.tarnwick.example/download"));
        checker.setTimeoutMsecs(1500);
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(checker.CheckForUpdates(false));
        EXPECT_LT(took.elapsed(), 6000);
        ASSERT_EQ(prompter.texts().size(), 1);
        EXPECT_TRUE(prompter.texts().first().contains(QString::fromLatin1(c.said)))
            << prompter.texts().first().toStdString();
        EXPECT_EQ(status.disabled, 0);
        // The flood stops when the client hangs up: what reached the client is bounded by the
        // socket buffers, not by the server's will.
        EXPECT_LT(server.sent, qint64(64) << 20);
    }
}

// The page opened when the offered address is refused is an https page too.
TEST(UpdateCheckerBounds, TheFallbackPageIsHttps)
{
    UpdateChecker checker(QStringLiteral("https://www.tarnwick.example/latest_version.txt"),
        QStringLiteral("http://www.tarnwick.example/download"));
    EXPECT_EQ(checker.downloadUrl(), QStringLiteral("https://www.tarnwick.example/download"));
}

} // namespace

#include "service/ServiceTransport.h"

#include "ServiceFixture.h"
#include "service/TransferProgress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace {

struct RecordingProgress final : TransferProgress
{
    RecordingProgress() { TransferProgress::install(this); }
    ~RecordingProgress() override { TransferProgress::install(nullptr); }
    int begun = 0, ended = 0;
    QStringList states;
    void begin() override { ++begun; }
    void state(const QString& text) override { states << text; }
    void end() override { ++ended; }
};

ServiceTransport transportTo(const FakeProcessingService& fake)
{
    ServiceTransport t;
    t.URL = fake.url();
    t.PageName = "XMLIFACE";
    t.Action = "Echo";
    return t;
}

// An empty body on a good transfer is an empty text, not an error; the transfer window was shown
// and hidden once, and saw the transfer's states.
TEST_F(ServiceFixture, EmptyReplyIsNoError)
{
    RecordingProgress progress;
    fake.setReply("Echo", "");
    ServiceTransport t = transportTo(fake);
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>"), "");
    EXPECT_FALSE(t.HasError);
    EXPECT_EQ(progress.begun, 1);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_TRUE(progress.states.contains("Connecting to 127.0.0.1..."));
}

// A request that cannot be made: "<number>: <description>" in Response, an empty result; the
// same transport's next request starts clean.
TEST_F(ServiceFixture, FailedRequestThenGoodOne)
{
    fake.setReply("Echo", "<TWKDoc>ok</TWKDoc>");
    ServiceTransport t = transportTo(fake);
    fake.setFault(FakeProcessingService::Fault::Timeout);
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>"), "");
    EXPECT_TRUE(t.HasError);
    EXPECT_EQ(t.Response.toStdString(),
        QString("%1: The service did not answer in time: nothing came for 1.5 seconds (time-out).")
            .arg(ServiceTransport::kTimedOut)
            .toStdString());
    EXPECT_TRUE(t.Delivered);
    fake.setFault(FakeProcessingService::Fault::None);
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>"), "<TWKDoc>ok</TWKDoc>");
    EXPECT_FALSE(t.HasError) << t.Response.toStdString();
}

// A reply taken as a file: the result is the file's path, the file holds the whole body, byte
// for byte, however large.
TEST_F(ServiceFixture, ReplyAsFileHoldsTheWholeBody)
{
    QByteArray body = "<TWKDoc>\r\n";
    for (int i = 0; i < 20000; ++i)
        body += "line " + QByteArray::number(i) + " \xe9\r\n";
    body += "</TWKDoc>\r\n";
    fake.setHandler("Echo", [body](const FakeProcessingService::Request&) { return body; });
    ServiceTransport t = transportTo(fake);
    t.ResponseAsFileName = true;
    const QString path = t.SendString("<TWKDoc></TWKDoc>");
    EXPECT_FALSE(t.HasError);
    EXPECT_EQ(path, t.Response);
    EXPECT_TRUE(path.startsWith(sDataFolder + "Tmp/")) << path.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), body);
}

// A file that cannot be read is a failed request, and nothing is sent.
TEST_F(ServiceFixture, UnreadableFileIsAFailedRequest)
{
    ServiceTransport t = transportTo(fake);
    EXPECT_EQ(t.SendFile("<TWKDoc></TWKDoc>", sDataFolder + "missing.xml"), "");
    EXPECT_TRUE(t.HasError);
    EXPECT_TRUE(t.Response.startsWith(QString::number(ServiceTransport::kFileUnreadable) + ": "));
    EXPECT_TRUE(fake.requests().isEmpty());
}

// The plain GET of the version check.
TEST_F(ServiceFixture, GetPageData)
{
    fake.setHandler("", [](const FakeProcessingService::Request&) { return QByteArray("2.5.838"); });
    ServiceTransport t = transportTo(fake);
    EXPECT_EQ(t.GetPageData(), "2.5.838");
    EXPECT_FALSE(t.HasError);
}

} // namespace

namespace {

using Fault = FakeProcessingService::Fault;

struct HostileCase
{
    const char* name;
    Fault fault;
    bool fileReply;
    qint64 limit; // 0: the transport's default
    const char* reason;
};

// The most a loopback connection's kernel buffers can hold in flight: the receiving side's
// ceiling plus the sending side's (the third figure of each tunable).
qint64 SocketBufferCeiling()
{
    qint64 total = 0;
    for (const char* path : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
        QFile f(QString::fromLatin1(path));
        const QList<QByteArray> figures
            = f.open(QIODevice::ReadOnly) ? f.readAll().simplified().split(' ') : QList<QByteArray> {};
        total += figures.size() == 3 ? figures[2].toLongLong() : (8 << 20);
    }
    return total;
}

class HostileReplyTest : public ServiceFixture, public ::testing::WithParamInterface<HostileCase>
{
};

// A service that never stops sending is cut off at the reply's limit; one that trickles a byte at
// a time (never idle for the time-out) is given up at the call's deadline. Either way the call
// fails with its reason and keeps nothing in Tmp.
TEST_P(HostileReplyTest, ReplyIsBounded)
{
    const HostileCase& c = GetParam();
    fake.setTrickleInterval(300);
    fake.setFault(c.fault);
    ServiceTransport t = transportTo(fake);
    // The endless cases are about the size limit alone: the time-outs are put out of its way, for
    // on a loaded machine a few megabytes through TLS can take longer than the fixture's short
    // time-out. The call's ceiling, shortened, still ends a reader that takes without a limit.
    if (c.fault == Fault::EndlessBody) {
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "60000");
        t.CeilingBaseMsecs = 60000;
    }
    t.ResponseAsFileName = c.fileReply;
    t.MaxReplyBytes = c.limit;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>"), "");
    EXPECT_TRUE(t.HasError);
    EXPECT_EQ(t.Reason.toStdString(), std::string(c.reason));
    EXPECT_TRUE(tmpFiles().isEmpty());
    // The fixture's time-out is 1.5 s: the deadline of a small request is twice that.
    if (c.fault == Fault::Trickle) {
        EXPECT_GE(clock.elapsed(), 2900);
        EXPECT_LT(clock.elapsed(), 8000);
    }
    // The service could not push much past the limit before it was cut off: what it sent beyond
    // is what the kernel's socket buffers took while the program was deciding (a loaded machine
    // lets them grow to their ceilings, and TLS records add their own), and the fake's own
    // megabyte. A reader without a limit takes gigabytes by the deadline, and says so in its reason.
    EXPECT_LT(fake.streamedBytes(),
        (c.limit ? c.limit : ServiceTransport::kTextReplyLimit) + 2 * SocketBufferCeiling() + (8 << 20));
}

INSTANTIATE_TEST_SUITE_P(EveryHostileService, HostileReplyTest,
    ::testing::Values(HostileCase {"EndlessText", Fault::EndlessBody, false, 0,
                          "The service's reply was larger than 4 MB and was refused."},
        HostileCase {"EndlessFile", Fault::EndlessBody, true, 1 << 20,
            "The service's reply was larger than 1 MB and was refused."},
        HostileCase {"TrickleText", Fault::Trickle, false, 0,
            "The service did not finish its reply in time: the request was given up after 3 seconds "
            "(time-out)."},
        HostileCase {"TrickleFile", Fault::Trickle, true, 0,
            "The service did not finish its reply in time: the request was given up after 3 seconds "
            "(time-out)."}),
    [](const auto& info) { return std::string(info.param.name); });

// However long the idle time-out is set, a service that trickles is given up at the call's
// ceiling: its base and the request's and the reply limit's bytes at the floor rate, none of which
// grows with the time-out. The ceiling is shortened here; the deadline (twice the time-out) is far
// off.
TEST_F(ServiceFixture, TrickleIsGivenUpAtTheCeilingWhateverTheIdleTimeOut)
{
    RecordingProgress progress;
    fake.setTrickleInterval(200);
    fake.setFault(Fault::Trickle);
    qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "600000");
    ServiceTransport t = transportTo(fake);
    t.CeilingBaseMsecs = 1000;
    t.CeilingFloorBytesPerSecond = ServiceTransport::kTextReplyLimit; // the reply's limit adds a second
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>"), "");
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(t.HasError);
    EXPECT_EQ(t.Reason.toStdString(),
        "The service did not finish its reply in time: the request was given up after 2 seconds (time-out).");
    EXPECT_TRUE(tmpFiles().isEmpty());
    EXPECT_EQ(progress.ended, 1);
    EXPECT_FALSE(progress.cancellable()) << "the transfer window's Cancel is gone with the call";

    EXPECT_EQ(ServiceTransport::CeilingMsecs(ServiceTransport::kCeilingBaseMsecs,
                  ServiceTransport::kSlowestBytesPerSecond, 16 * 1024, ServiceTransport::kTextReplyLimit),
        (1200 + 1 + 256) * 1000);
}

// A reply that announces more than its limit is refused before any of it is read; one just
// within the limit is taken whole.
TEST_F(ServiceFixture, ReplyOverItsDeclaredLimitIsRefused)
{
    const QByteArray big = "<TWKDoc>" + QByteArray(ServiceTransport::kTextReplyLimit, 'x') + "</TWKDoc>";
    fake.setHandler("Echo", [big](const FakeProcessingService::Request&) { return big; });
    // Four megabytes through TLS, both ends on this thread, may go idle for longer than the
    // fixture's short time-out on a loaded machine: the limit alone is what ends these calls.
    qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "600000");
    ServiceTransport t = transportTo(fake);
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>"), "");
    EXPECT_EQ(t.Reason.toStdString(), "The service's reply was larger than 4 MB and was refused.");
    t.MaxReplyBytes = big.size();
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>").size(), big.size());
    EXPECT_FALSE(t.HasError);
}

// Cancel in the transfer window ends a call the service never answers at once; the window's
// handler is gone afterwards.
TEST_F(ServiceFixture, CancelEndsTheCall)
{
    RecordingProgress progress;
    fake.setFault(Fault::Timeout);
    qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "60000");
    QTimer::singleShot(300, [&] { progress.cancel(); });
    ServiceTransport t = transportTo(fake);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>"), "");
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(t.HasError);
    EXPECT_TRUE(t.Cancelled);
    EXPECT_EQ(t.Reason, "The request was cancelled.");
    EXPECT_FALSE(progress.cancellable());
    EXPECT_EQ(progress.ended, 1);
}

// An address no route leads to (the broadcast address takes no TCP connection, and nothing
// leaves the machine) fails at once as an unreachable host.
TEST_F(ServiceFixture, UnreachableHostSaysSo)
{
    ServiceTransport t;
    t.URL = "https://255.255.255.255:9/index.php";
    t.Action = "Echo";
    EXPECT_EQ(t.SendString("<TWKDoc></TWKDoc>"), "");
    EXPECT_TRUE(t.HasError);
    EXPECT_FALSE(t.Delivered);
    EXPECT_TRUE(t.Reason.startsWith("The service at 255.255.255.255 could not be reached (host unreachable)"))
        << t.Reason.toStdString();
}

} // namespace

#include "ServiceFixture.h"

#include "service/ServiceTransport.h"
#include "service/TransferProgress.h"

#include <QFile>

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
    EXPECT_EQ(t.Response, QString("%1: The service did not answer in time").arg(ServiceTransport::kTimedOut));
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

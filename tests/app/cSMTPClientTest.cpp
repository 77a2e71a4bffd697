#include "app/cSMTPClient.h"

#include "support/FakeSmtpServer.h"
#include "support/TestSeams.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 15 January 2013, 10:30 UTC, so the Date header does not depend on the machine's zone.
QDateTime fixedTime()
{
    return QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0), Qt::UTC);
}

void compose(cSMTPClient& client, const FakeSmtpServer& server, const QString& to = "support@tarnwick.example",
    const QString& body = "Hello")
{
    client.setServerAddress("127.0.0.1");
    client.setServerPort(server.port());
    client.setSocketTimeout(5);
    client.setResponseTimeout(5);
    client.MsgFromAddress(" alice@example.com ");
    client.MsgToAddress(to);
    client.MsgSubject("Help");
    client.MsgBody(body);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(SMTPClient, ConversationAndMessageFollowTheProtocol)
{
    TestClock clock(fixedTime());
    FakeSmtpServer server;
    cSMTPClient client;
    compose(client, server, "support@tarnwick.example", "Line one\r\n.hidden dot\r\nLine three");

    ASSERT_TRUE(client.DispatchMessage());
    EXPECT_EQ(client.CurrentClassState(), "Success");
    EXPECT_EQ(client.CurrentSMTPState(), 6);
    EXPECT_EQ(server.commands,
        QStringList(
            {"HELO alice", "MAIL FROM:<alice@example.com>", "RCPT TO:<support@tarnwick.example>", "DATA", "QUIT"}));
    EXPECT_EQ(server.message,
        QByteArray("From: alice@example.com\r\n"
                   "User-Agent: QLSupportTool 1.0\r\n"
                   "X-Accept-Language: en-us, en\r\n"
                   "MIME-Version: 1.0\r\n"
                   "Subject: Help\r\n"
                   "Date: Tue, 15 Jan 2013 10:30:00 +0000\r\n"
                   "To: support@tarnwick.example\r\n"
                   "Content-Type: text/plain; charset=\"us-ascii\"\r\n"
                   "\r\n"
                   "Line one\r\n"
                   "..hidden dot\r\n"
                   "Line three\r\n"));
    // Every line the server saw ended in CR LF.
    EXPECT_EQ(server.received.count("\n"), server.received.count("\r\n"));
}

TEST(SMTPClient, RecipientListsGiveOneRcptEach)
{
    const struct
    {
        QString to;
        QStringList rcpt;
    } cases[] = {
        {"a@x.com, b@y.com", {"RCPT TO:<a@x.com>", "RCPT TO:<b@y.com>"}},
        {"a@x.com;;b@y.com", {"RCPT TO:<a@x.com>", "RCPT TO:<b@y.com>"}},
        {"\"Bob Smith\" <b@y.com>", {"RCPT TO:<b@y.com>"}},
    };
    for (const auto& c : cases) {
        FakeSmtpServer server;
        cSMTPClient client;
        compose(client, server, c.to);
        client.DispatchMessage();
        EXPECT_EQ(client.CurrentClassState(), "Success") << c.to.toStdString();
        EXPECT_EQ(server.commands.filter("RCPT"), c.rcpt) << c.to.toStdString();
    }
}

TEST(SMTPClient, RefusalsAndSilenceEndInFailed)
{
    const struct
    {
        QString verb;
        QByteArray reply;
        QString lastCommand;
        int step;
    } cases[] = {
        {"MAIL", "550 sender refused", "MAIL FROM:<alice@example.com>", 2},
        {"RCPT", "553 no such user", "RCPT TO:<support@tarnwick.example>", 3}, {"DATA", "554 no", "DATA", 4},
        {"QUIT", "", "QUIT", 6}, // accepted the mail, never said goodbye
    };
    for (const auto& c : cases) {
        FakeSmtpServer server;
        server.replies[c.verb] = c.reply;
        cSMTPClient client;
        compose(client, server);
        client.setResponseTimeout(1);
        EXPECT_TRUE(client.DispatchMessage());
        EXPECT_EQ(client.CurrentClassState(), "Failed") << c.verb.toStdString();
        EXPECT_EQ(client.CurrentSMTPState(), c.step);
        EXPECT_EQ(server.commands.last(), c.lastCommand);
        EXPECT_TRUE(client.CurrentMailData().isEmpty()) << "a failed wait clears the message";
    }
}

TEST(SMTPClient, NoGreetingMeansNoConversation)
{
    quint16 deadPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        deadPort = probe.serverPort();
    }
    cSMTPClient client;
    client.setServerAddress("127.0.0.1");
    client.setServerPort(deadPort);
    client.setSocketTimeout(2);
    client.setResponseTimeout(2);
    EXPECT_FALSE(client.DispatchMessage());
    EXPECT_EQ(client.CurrentClassState(), "Failed");

    FakeSmtpServer busy;
    busy.greeting = "554 too busy";
    cSMTPClient refused;
    compose(refused, busy);
    EXPECT_FALSE(refused.DispatchMessage());
    EXPECT_EQ(refused.CurrentClassState(), "Failed");
    EXPECT_TRUE(busy.commands.isEmpty());
}

TEST(SMTPClient, MessagePartsAreSetOncePerMessage)
{
    FakeSmtpServer server;
    cSMTPClient client;
    compose(client, server);
    EXPECT_FALSE(client.MsgSubject("Again"));
    EXPECT_FALSE(client.MsgFromAddress("bob@example.com"));
    client.setResponseTimeout(0);
    ASSERT_TRUE(client.DispatchMessage());
    EXPECT_EQ(client.responseTimeout(), 15);

    client.ResetState();
    EXPECT_EQ(client.CurrentClassState(), "Success") << "reset keeps the outcome";
    EXPECT_TRUE(client.MsgFromAddress("bob@example.com"));
    EXPECT_TRUE(client.MsgToAddress("support@tarnwick.example"));
    EXPECT_TRUE(client.MsgSubject("Second"));
    EXPECT_TRUE(client.MsgBody("More"));
    ASSERT_TRUE(client.DispatchMessage());
    EXPECT_EQ(client.CurrentClassState(), "Success");
    EXPECT_EQ(server.connections, 2);
    EXPECT_TRUE(server.message.contains("Subject: Second\r\n"));
}

TEST(SMTPClient, TypedLineBreaksCannotAddHeadersOrCommands)
{
    FakeSmtpServer server;
    cSMTPClient client;
    client.setServerAddress("127.0.0.1");
    client.setServerPort(server.port());
    client.setSocketTimeout(5);
    client.setResponseTimeout(5);
    client.MsgFromAddress("a@b.com\r\nRCPT TO:<evil@x.com>");
    client.MsgToAddress("support@tarnwick.example");
    client.MsgSubject("Hi\r\nBcc: evil@x.com");
    client.MsgBody("text");
    client.DispatchMessage();
    EXPECT_EQ(server.commands.size(), 5);
    EXPECT_FALSE(server.commands.contains("RCPT TO:<evil@x.com>"));
    EXPECT_TRUE(server.message.contains("Subject: Hi  Bcc: evil@x.com\r\n"));
    EXPECT_FALSE(server.message.contains("\r\nBcc:"));
}

TEST(SMTPClient, UUEncodeFollowsTheClassicLayout)
{
    QTemporaryDir dir;
    const QString full = writeFile(dir, "full.bin", QByteArray(45, 'A'));
    const QStringList lines = cSMTPClient::UUEncodeFile(full).split('\n');
    ASSERT_EQ(lines.size(), 6); // the text ends with LF
    EXPECT_EQ(lines[0], "begin 664 full.bin");
    EXPECT_EQ(lines[1].size(), 61);
    EXPECT_TRUE(lines[1].startsWith('M'));
    EXPECT_EQ(lines[2], "`");
    EXPECT_EQ(lines[3], "`");
    EXPECT_EQ(lines[4], "end");

    EXPECT_EQ(cSMTPClient::UUEncodeFile(writeFile(dir, "cat.txt", "Cat")), "begin 664 cat.txt\n#0V%T\n`\nend\n");
}

TEST(SMTPClient, AttachmentsAreTypedAndSurviveTheWire)
{
    QTemporaryDir dir;
    FakeSmtpServer server;
    cSMTPClient client;
    compose(client, server);
    // A 14-byte file gives a uuencoded line that begins with a dot.
    ASSERT_TRUE(client.MsgAttachFile(writeFile(dir, "notes.log", QByteArray(14, 'x')), "uuencode"));
    ASSERT_TRUE(client.MsgAttachFile(writeFile(dir, "photo.jpeg", QByteArray(100, '\xff')), ""));
    ASSERT_TRUE(client.MsgAttachFile(writeFile(dir, "list.csv", "a,b\n"), "BASE64"));
    EXPECT_FALSE(client.MsgAttachFile(dir.filePath("missing.pdf"), "BASE64"));
    EXPECT_TRUE(client.boundary().startsWith("--========"));

    const QString boundary = client.boundary();
    ASSERT_TRUE(client.DispatchMessage());
    EXPECT_EQ(client.CurrentClassState(), "Success");
    const QByteArray m = server.message;
    EXPECT_TRUE(m.contains("Content-Type: multipart/mixed;\r\n boundary=\"" + boundary.mid(2).toLatin1() + "\"\r\n"));
    EXPECT_TRUE(m.contains("Content-Type: image/jpeg;\r\n name=\"photo.jpeg\"\r\n"));
    EXPECT_TRUE(m.contains("Content-Type: text/plain;\r\n name=\"list.csv\"\r\n"));
    EXPECT_TRUE(m.contains(QByteArray(100, '\xff').toBase64().left(76) + "\r\n"));
    EXPECT_TRUE(m.endsWith(boundary.toLatin1() + "--\r\n"));
    // The dot-led uuencoded line arrives doubled, so the server's copy still holds the whole file.
    const QString uu = cSMTPClient::UUEncodeFile(dir.filePath("notes.log"));
    const QByteArray dotLine = uu.split('\n').at(1).toLatin1();
    ASSERT_TRUE(dotLine.startsWith('.'));
    EXPECT_TRUE(m.contains("\r\n." + dotLine + "\r\n"));
}

namespace {

// A reply line longer than any real one ends the conversation at once, holding none of it.
TEST(SMTPClientBounds, AnEndlessReplyLineEndsTheConversation)
{
    FakeSmtpServer server;
    server.greeting = "220 " + QByteArray(1 << 20, 'x');
    cSMTPClient client;
    compose(client, server);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(client.DispatchMessage());
    EXPECT_LT(took.elapsed(), 4000) << "ended by the length, not by the reply time-out";
    EXPECT_EQ(client.CurrentClassState(), "Failed");
    EXPECT_TRUE(server.commands.isEmpty());
}

// An attachment's file name cannot add header lines to the message.
TEST(SMTPClientBounds, AttachmentNamesStayOnTheirHeaderLine)
{
    QTemporaryDir dir;
    FakeSmtpServer server;
    cSMTPClient client;
    compose(client, server);
    ASSERT_TRUE(client.MsgAttachFile(writeFile(dir, "report\r\nBcc: evil@x.com\n\"x.pdf", "%PDF"), "BASE64"));
    ASSERT_TRUE(client.MsgAttachFile(writeFile(dir, "notes\nBcc: evil@x.com.log", "text"), "UUENCODE"));
    ASSERT_TRUE(client.DispatchMessage());
    EXPECT_FALSE(server.message.contains("\r\nBcc:")) << server.message.toStdString();
    EXPECT_TRUE(server.message.contains(" filename=\"report  Bcc: evil@x.com 'x.pdf\"\r\n"));
    EXPECT_TRUE(server.message.contains("begin 664 notes Bcc: evil@x.com.log\r\n"));
}

} // namespace

/*
 * Plays the server end of an SMTP conversation on localhost and records what clients send. Each
 * connection cuts its bytes into lines, which are either commands, answered from a table keyed by
 * verb, or message text. Replies are looked up as lines arrive, so changing the table affects
 * sessions already open.
 */
#include "support/FakeSmtpServer.h"

#include <QTcpSocket>

FakeSmtpServer::FakeSmtpServer()
{
    replies = {{"HELO", "250 hello"}, {"MAIL", "250 sender ok"}, {"RCPT", "250 recipient ok"}, {"DATA", "354 go ahead"},
        {".", "250 queued"}, {"QUIT", "221 bye"}};
    // Port 0 lets the system pick a free port.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        QTcpSocket* peer = server_.nextPendingConnection();
        ++connections;
        // Shared pointers keep this per-connection state alive after the outer lambda returns.
        auto inData = std::make_shared<bool>(false);
        auto pending = std::make_shared<QByteArray>();
        const auto reply = [peer](const QByteArray& line) {
            if (!line.isEmpty())
                peer->write(line + "\r\n");
        };
        reply(greeting);
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, inData, pending, reply] {
            const QByteArray bytes = peer->readAll();
            received += bytes;
            *pending += bytes;
            qsizetype end;
            // TCP may split or join lines: "QU" stays in pending until "IT\r\n" arrives.
            while ((end = pending->indexOf("\r\n")) >= 0) {
                const QByteArray line = pending->left(end);
                pending->remove(0, end + 2);
                if (*inData) {
                    if (line == ".") {
                        *inData = false;
                        reply(replies.value("."));
                    } else {
                        message += line + "\r\n";
                    }
                    continue;
                }
                commands << QString::fromLatin1(line);
                const QByteArray verb = line.left(4).toUpper();
                // An unknown verb yields an empty value, so nothing is sent.
                reply(replies.value(QString::fromLatin1(verb)));
                // With a reply such as "554 no", the following lines are still read as commands.
                if (verb == "DATA" && replies.value("DATA").startsWith("354"))
                    *inData = true;
                if (verb == "QUIT" && replies.value("QUIT").startsWith("221"))
                    peer->disconnectFromHost();
            }
        });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    });
}

/*
 * Listens on a free loopback port and, for each connection, gathers bytes until the blank line
 * that ends the headers, notes the request line, then writes the current status and body and
 * closes.
 */
#include "support/FakeHttpServer.h"

#include <QTcpSocket>
#include <memory>

FakeHttpServer::FakeHttpServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        QTcpSocket* peer = server_.nextPendingConnection();
        // Held by the readyRead lambda, so the buffer lives as long as that connection and a
        // header split over several reads is still found whole.
        auto pending = std::make_shared<QByteArray>();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, pending] {
            *pending += peer->readAll();
            if (!pending->contains("\r\n\r\n"))
                return;
            requests << QString::fromLatin1(pending->left(pending->indexOf("\r\n")));
            pending->clear();
            peer->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            peer->disconnectFromHost();
        });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    });
}

QString FakeHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

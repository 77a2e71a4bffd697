#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

// A one-page HTTP server on 127.0.0.1 for one test: every request gets the same status and body.
// It runs on the test's own thread; the client under test turns the event loop while it waits.
class FakeHttpServer
{
public:
    FakeHttpServer();
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString& path) const;

    QByteArray status = "200 OK";
    QByteArray body;
    QStringList requests; // request lines, such as "GET /latest_version.txt HTTP/1.1"

private:
    QTcpServer server_;
};

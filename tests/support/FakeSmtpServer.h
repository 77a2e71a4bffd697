#pragma once

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>

// A scripted SMTP server on 127.0.0.1 for one test. It greets, answers each command with the
// reply set for its verb (HELO 250, MAIL 250, RCPT 250, DATA 354, the message 250, QUIT 221 unless
// told otherwise; an empty reply means silence) and records what the client sent. It runs on the
// test's own thread: the client under test keeps the event loop turning while it waits.
class FakeSmtpServer
{
public:
    FakeSmtpServer();
    quint16 port() const { return server_.serverPort(); }

    QMap<QString, QByteArray> replies; // verb ("HELO", "MAIL", "RCPT", "DATA", ".", "QUIT") -> reply line
    QByteArray greeting = "220 fake.test ESMTP ready";

    QStringList commands; // every command line, without its CR LF
    QByteArray message; // the bytes between DATA and the terminating dot line, as sent
    QByteArray received; // everything the client sent
    int connections = 0;

private:
    QTcpServer server_;
};

#pragma once

#include <QString>

// Where and as whom to reach the PostgreSQL server. Built from twk.ini [Database] at start-up, or
// from a libpq connection text ("host=127.0.0.1 port=5432 user=tw password=...") by the tests.
struct PgSettings
{
    QString host; // empty: the client library's default (the local socket)
    int port = 0; // 0: the default port
    QString database;
    QString user; // empty: the client library's default (integrated login)
    QString password; // never logged or shown
    int connectTimeoutSecs = 5;

    // Reads "key=value" pairs separated by blanks; dbname, host, port, user, password are known.
    static PgSettings fromConnectionText(const QString& text);
    // The settings as twk.ini [Database] names them: Address is a host or "host:port"; with
    // AutheType "SSPI" and no UserName the desktop user logs in and no password is sent.
    static PgSettings fromIni(const QString& address, const QString& database, const QString& userName,
        const QString& password, const QString& authType);
};

#pragma once

#include "app/DbError.h"

#include <QSqlDatabase>

// libpq's own names for its connection and result, declared as libpq-fe.h declares them.
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// The PostgreSQL connection under the driver's, for the few reads and writes that speak to the
// server directly (bulk writes, long forward reads).
namespace ServerConnection {

// The server connection of an open PostgreSQL database; nullptr for any other.
PGconn* Of(const QSqlDatabase& db);

// A failed server call as the program reports a database error: the SQLSTATE and the server's
// text (the result's when there is one, else the connection's). `fallback` stands for a failure
// that comes with no text.
DbError ErrorOf(PGconn* conn, const PGresult* result, const QString& fallback);

// True when the server has ended the connection. libpq learns it only when it next reads, and until
// then calls the connection good; but a server that ends a session (an idle session's time-out, an
// administrator's pg_terminate_backend) says so and closes it, so a connection that waits for no
// answer and finds something to read, or its end, was ended. Also true for no server connection.
bool Ended(const QSqlDatabase& db);

// The statement with its "?" marks numbered as the server numbers its parameters ($1, $2, ...),
// quoted texts and names left alone.
QString NumberedMarks(const QString& sql);

} // namespace ServerConnection

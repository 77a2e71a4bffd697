/*
 * Works on the libpq connection beneath Qt's PostgreSQL driver. Of unwraps it from the driver's
 * handle, Ended tests it without sending anything, ErrorOf turns a failed libpq call into a
 * DbError, and NumberedMarks rewrites "?" placeholders for statements given to libpq itself.
 */
#include "app/ServerConnection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <libpq-fe.h>
#include <poll.h>

namespace ServerConnection {

PGconn* Of(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the type by its struct or by libpq's name for it, by Qt version.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant stores the pointer itself, so its data is the address of a PGconn*; the type
    // name checked above makes the cast valid.
    return *static_cast<PGconn* const*>(handle.constData());
}

DbError ErrorOf(PGconn* conn, const PGresult* result, const QString& fallback)
{
    const char* text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return DbError::from(QSqlError(
        fallback, QString::fromUtf8(text), QSqlError::StatementError, QString::fromLatin1(state ? state : "")));
}

bool Ended(const QSqlDatabase& db)
{
    PGconn* conn = Of(db);
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return true;
    // A connection waiting for an answer has something to read for that reason.
    if (PQtransactionStatus(conn) != PQTRANS_IDLE)
        return false;
    pollfd socket {PQsocket(conn), POLLIN, 0};
    // A timeout of 0 returns at once. A hang-up or socket error counts too, since poll reports
    // those unasked.
    return ::poll(&socket, 1, 0) > 0;
}

QString NumberedMarks(const QString& sql)
{
    QString numbered;
    numbered.reserve(sql.size() + 16);
    // Null means outside quotes. A doubled quote closes and reopens, so in 'it''s ?' the mark
    // stays text.
    QChar quote;
    int mark = 0;
    for (const QChar c : sql) {
        if (quote.isNull() && c == u'?') {
            numbered += u'$' + QString::number(++mark);
            continue;
        }
        if (c == quote)
            quote = QChar();
        else if (quote.isNull() && (c == u'\'' || c == u'"'))
            quote = c;
        numbered += c;
    }
    return numbered;
}

} // namespace ServerConnection

#include "app/ServerConnection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

namespace ServerConnection {

PGconn* Of(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the type by its struct or by libpq's name for it, by Qt version.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

DbError ErrorOf(PGconn* conn, const PGresult* result, const QString& fallback)
{
    const char* text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return DbError::from(QSqlError(fallback, QString::fromUtf8(text), QSqlError::StatementError,
                                   QString::fromLatin1(state ? state : "")));
}

} // namespace ServerConnection

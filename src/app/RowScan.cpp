#include "app/RowScan.h"

#include "app/CommitNotice.h"
#include "app/DbConnection.h"
#include "app/ServerConnection.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace RowScan {

namespace {

class EngineRow final : public Row
{
public:
    explicit EngineRow(sqlite3_stmt* stmt)
        : stmt_(stmt)
    { }
    bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    QByteArrayView utf8(int column) const override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? QByteArrayView(text, sqlite3_column_bytes(stmt_, column)) : QByteArrayView();
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_;
};

// A server's row, through the driver's query: each text taken as UTF-8 once, when asked for.
class QueryRow final : public Row
{
public:
    QueryRow(const QSqlQuery& q, int columns)
        : q_(q)
        , texts_(std::size_t(columns))
        , taken_(std::size_t(columns), false)
    { }
    void next() { std::fill(taken_.begin(), taken_.end(), false); }
    bool isNull(int column) const override { return q_.isNull(column); }
    QByteArrayView utf8(int column) const override
    {
        if (!taken_[std::size_t(column)]) {
            texts_[std::size_t(column)] = q_.value(column).toString().toUtf8();
            taken_[std::size_t(column)] = true;
        }
        return texts_[std::size_t(column)];
    }
    qint64 integer(int column) const override { return q_.value(column).toLongLong(); }

private:
    const QSqlQuery& q_;
    mutable std::vector<QByteArray> texts_;
    mutable std::vector<bool> taken_;
};

sqlite3* EngineOf(DbConnection& db)
{
    const QVariant handle = db.database().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.data());
    return nullptr;
}

// As the driver reports it, so that a row held past the lock wait reads as on every other path.
DbError EngineError(sqlite3* engine)
{
    return DbError::from(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(engine)), QSqlError::StatementError,
        QString::number(sqlite3_errcode(engine))));
}

bool Bind(sqlite3_stmt* stmt, int place, const QVariant& v)
{
    if (v.isNull())
        return sqlite3_bind_null(stmt, place) == SQLITE_OK;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, place, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, place, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(stmt, place, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(stmt, place, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

// As the driver binds a value it writes: a null text or a null byte array is NULL.
bool BindWritten(sqlite3_stmt* stmt, int place, const QVariant& v)
{
    const bool null = (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isNull())
        || (v.typeId() == QMetaType::QByteArray && static_cast<const QByteArray*>(v.constData())->isNull());
    return null ? sqlite3_bind_null(stmt, place) == SQLITE_OK : Bind(stmt, place, v);
}

bool RunOnEngine(sqlite3* engine, const SqlStatement& st, const std::function<bool(const Row&)>& row, DbError* error)
{
    const auto fail = [&] {
        if (error)
            *error = EngineError(engine);
        return false;
    };
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = st.sql.toUtf8();
    if (sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return fail();
    const auto done = qScopeGuard([stmt] { sqlite3_finalize(stmt); });
    for (int i = 0; i < st.binds.size(); ++i)
        if (!Bind(stmt, i + 1, st.binds.at(i)))
            return fail();
    const EngineRow current(stmt);
    for (;;) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_DONE)
            return true;
        if (step != SQLITE_ROW)
            return fail();
        if (!row(current))
            return true;
    }
}

// A server's row, from a result the server sent whole: its texts where libpq holds them.
class ServerRow final : public Row
{
public:
    explicit ServerRow(const PGresult* result)
        : result_(result)
    { }
    void at(int row) { row_ = row; }
    bool isNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }
    QByteArrayView utf8(int column) const override
    {
        return QByteArrayView(PQgetvalue(result_, row_, column), PQgetlength(result_, row_, column));
    }
    qint64 integer(int column) const override { return utf8(column).toLongLong(); }

private:
    const PGresult* result_;
    int row_ = 0;
};

// A value as the server reads a parameter: text (bytes in binary), or no value for NULL.
struct Parameter
{
    QByteArray bytes;
    bool null = false;
    bool binary = false;
};

Parameter ParameterOf(const QVariant& v)
{
    if (v.isNull())
        return {{}, true, false};
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return {v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false")};
    case QMetaType::Int:
    case QMetaType::LongLong:
        return {QByteArray::number(v.toLongLong())};
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return {QByteArray::number(v.toULongLong())};
    case QMetaType::Double:
        return {QByteArray::number(v.toDouble(), 'g', 17)};
    case QMetaType::QByteArray:
        return {v.toByteArray(), false, true};
    default:
        return {v.toString().toUtf8()};
    }
}

// Sends the statement with its values on the server's connection, its rows to be taken by
// TakeFromServer. False when libpq could not send it.
bool SendToServer(PGconn* conn, const SqlStatement& st)
{
    std::vector<Parameter> parameters;
    parameters.reserve(std::size_t(st.binds.size()));
    for (const QVariant& v : st.binds)
        parameters.push_back(ParameterOf(v));
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const Parameter& p : parameters) {
        values.push_back(p.null ? nullptr : p.bytes.constData());
        lengths.push_back(int(p.bytes.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    const QByteArray sql = ServerConnection::NumberedMarks(st.sql).toUtf8();
    return PQsendQueryParams(
               conn, sql.constData(), int(parameters.size()), nullptr, values.data(), lengths.data(), formats.data(), 0)
        == 1;
}

// Waits for the answer to the statement sent and hands its rows over; the connection is ready for
// the next statement once it returns, whatever the answer was.
bool TakeFromServer(PGconn* conn, const std::function<bool(const Row&)>& row, DbError* error)
{
    PGresult* result = PQgetResult(conn);
    // A statement has one result, then the end of its results.
    while (PGresult* more = PQgetResult(conn))
        PQclear(more);
    const auto done = qScopeGuard([result] { PQclear(result); });
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        if (error)
            *error = ServerConnection::ErrorOf(conn, result, QStringLiteral("Unable to read the rows"));
        return false;
    }
    ServerRow current(result);
    const int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r) {
        current.at(r);
        if (!row(current))
            break;
    }
    return true;
}

// The read on the server's own connection: the driver would hand a forward read over row by row,
// a result and a copy into a QVariant each, which costs more than the server's scan of them. The
// statement runs once with its values and its rows come whole (a search reads them in batches of
// a bounded size). Nullopt when the connection is busy with a read of the driver's or with held
// writes, which the driver's own query then waits for.
std::optional<bool> RunOnServer(
    PGconn* conn, const SqlStatement& st, const std::function<bool(const Row&)>& row, DbError* error)
{
    const PGTransactionStatusType state = PQtransactionStatus(conn);
    if ((state != PQTRANS_IDLE && state != PQTRANS_INTRANS && state != PQTRANS_INERROR)
        || PQpipelineStatus(conn) != PQ_PIPELINE_OFF)
        return std::nullopt;
    if (!SendToServer(conn, st)) {
        if (error)
            *error = ServerConnection::ErrorOf(conn, nullptr, QStringLiteral("Unable to read the rows"));
        return false;
    }
    return TakeFromServer(conn, row, error);
}

} // namespace

bool Run(DbConnection& db, const SqlStatement& st, const std::function<bool(const Row&)>& row, DbError* error)
{
    if (db.engine() == DbEngine::SQLite && db.isOpen())
        if (sqlite3* engine = EngineOf(db))
            return RunOnEngine(engine, st, row, error);
    if (db.engine() == DbEngine::PostgreSQL && db.isOpen()) {
        // What select() does before any read: the statement is told of, held writes go first.
        CommitNotice::Running(st.sql);
        if (!db.sendHeldRows(error))
            return false;
        // The server hands its result over whole or not at all, so a read lost with its
        // connection has handed nothing over and may be read again.
        std::optional<bool> ran;
        const bool read = db.readAgainIfLost(
            [&](DbError* failed) {
                PGconn* conn = ServerConnection::Of(db.database());
                if (conn && PQstatus(conn) == CONNECTION_BAD) {
                    if (failed)
                        *failed = ServerConnection::ErrorOf(conn, nullptr, QStringLiteral("Unable to read the rows"));
                    ran = false;
                    return false;
                }
                ran = conn ? RunOnServer(conn, st, row, failed) : std::nullopt;
                return ran.value_or(true);
            },
            error);
        if (ran)
            return read;
    }
    std::optional<QSqlQuery> q = db.select(st, error);
    if (!q)
        return false;
    QueryRow current(*q, q->record().count());
    while (q->next()) {
        current.next();
        if (!row(current))
            return true;
    }
    if (q->lastError().isValid()) {
        if (error)
            *error = DbError::from(q->lastError());
        return false;
    }
    return true;
}

Sent::~Sent()
{
    // Not taken: the answer is waited out, so that the connection beside serves the next read.
    if (conn_ && !taken_)
        TakeFromServer(
            conn_, [](const Row&) { return false; }, nullptr);
}

bool Sent::take(const std::function<bool(const Row&)>& row, DbError* error)
{
    taken_ = true;
    DbError besideError;
    if (TakeFromServer(conn_, row, &besideError))
        return true;
    // A result comes whole or not at all, so no row was handed over yet: the read is made again
    // on the connection beside, opened again, which reads what is committed as the lost one did.
    if (ServerConnection::Ended(beside_->database()))
        return Run(*beside_, st_, row, error);
    if (error)
        *error = besideError;
    return false;
}

std::unique_ptr<Sent> SendBeside(DbConnection& db, const SqlStatement& st)
{
    std::shared_ptr<DbConnection> beside = db.engine() == DbEngine::PostgreSQL ? db.beside() : nullptr;
    PGconn* conn = beside ? ServerConnection::Of(beside->database()) : nullptr;
    if (!conn || PQtransactionStatus(conn) != PQTRANS_IDLE)
        return nullptr;
    CommitNotice::Running(st.sql);
    if (!SendToServer(conn, st))
        return nullptr;
    return std::unique_ptr<Sent>(new Sent(st, std::move(beside), conn));
}

std::optional<bool> WriteEach(DbConnection& db, const QString& sql, const QList<QVariantList>& rows, DbError* error)
{
    sqlite3* engine = EngineOf(db);
    if (!engine)
        return std::nullopt;
    const auto fail = [&] {
        if (error)
            *error = EngineError(engine);
        return false;
    };
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(engine, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        return fail();
    const auto done = qScopeGuard([stmt] { sqlite3_finalize(stmt); });
    for (const QVariantList& row : rows) {
        for (int i = 0; i < row.size(); ++i)
            if (!BindWritten(stmt, i + 1, row.at(i)))
                return fail();
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return fail();
        sqlite3_reset(stmt);
    }
    db.noteRowsWritten(sql, int(rows.size()));
    return true;
}

} // namespace RowScan

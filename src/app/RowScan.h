#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class DbConnection;
typedef struct pg_conn PGconn;

// A forward read of many rows of which few are kept (a search that compares a million recipients
// in the program): each row's columns are looked at where the engine holds them. On SQLite they
// come straight from the engine, as UTF-8, without the driver's copy of every column into a
// QVariant and of every text into UTF-16, which costs more than the engine's own reading of the
// row; on a server they come from the server's whole result, as libpq holds them, without the
// driver's result and copy for every row (unless the connection is busy with a read of the
// driver's, which then serves as any other read).
namespace RowScan {

// One row: valid only inside the call that hands it over.
class Row
{
public:
    virtual ~Row() = default;
    virtual bool isNull(int column) const = 0;
    // The column's text as UTF-8; empty for NULL.
    virtual QByteArrayView utf8(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
};

// Runs the SELECT and hands its rows to `row` in order until it returns false or the rows end.
// False, with *error, when the statement fails.
bool Run(
    DbConnection& db, const SqlStatement& st, const std::function<bool(const Row&)>& row, DbError* error = nullptr);

// A read sent to the server on the connection beside db's (DbConnection::beside), which the
// server runs while db's connection goes on with other statements: it reads what is committed, so
// it suits a read that does not depend on what db's open transaction has written. Its rows are
// taken once; a read not taken is waited out when the Sent goes.
class Sent
{
public:
    ~Sent();
    Sent(const Sent&) = delete;
    Sent& operator=(const Sent&) = delete;
    // Waits for the server's answer and hands its rows to `row` as Run does. A read lost with the
    // connection beside (a server that ended it) is run again on it opened again.
    bool take(const std::function<bool(const Row&)>& row, DbError* error = nullptr);

private:
    friend std::unique_ptr<Sent> SendBeside(DbConnection& db, const SqlStatement& st);
    Sent(const SqlStatement& st, std::shared_ptr<DbConnection> beside, PGconn* conn)
        : st_(st)
        , beside_(std::move(beside))
        , conn_(conn)
    { }
    SqlStatement st_;
    std::shared_ptr<DbConnection> beside_; // kept open until the answer is taken
    PGconn* conn_;
    bool taken_ = false;
};

// Sends the SELECT on the connection beside db's. Nullptr when there is none (SQLite, or a server
// that takes no further connection) or it could not be sent: the caller runs the read itself.
std::unique_ptr<Sent> SendBeside(DbConnection& db, const SqlStatement& st);

// The other way, on SQLite: many rows of one INSERT (`sql` with one placeholder a column) written
// by one statement of the engine's, each row's values bound straight to it, as the driver would
// bind them, without the driver's own binding of every value, which costs more than the engine's
// write of the row. Nullopt when the connection is not SQLite's: the caller writes the rows its
// own way. False, with *error, at the first row the engine refuses.
std::optional<bool> WriteEach(
    DbConnection& db, const QString& sql, const QList<QVariantList>& rows, DbError* error = nullptr);

} // namespace RowScan

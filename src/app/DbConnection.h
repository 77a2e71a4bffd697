#pragma once

#include "app/BulkInserts.h"
#include "app/CommitNotice.h"
#include "app/DbEngine.h"
#include "app/DbError.h"
#include "app/PgSettings.h"
#include "app/SqlStatement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SqlDialect;

// One open database: the SQLite file or a PostgreSQL database. The program shares one of these
// for the whole run (adbDB1); tests open their own. Statements always go in as text with bound
// values (SqlStatement). Transactions are taken with TransactionScope, which nests.
class DbConnection
{
public:
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens an existing SQLite file with foreign keys on. A missing file is an error: the file is
    // never created here (see DbSchema::createSQLiteFile). A file that is not a database, or that
    // another program keeps locked, fails here rather than at the first statement.
    static std::shared_ptr<DbConnection> openSQLite(const QString& path, DbError* error = nullptr);

    // Connects to a PostgreSQL database, giving up after the settings' connect time-out.
    static std::shared_ptr<DbConnection> openPostgreSQL(const PgSettings& settings, DbError* error = nullptr);

    // How long a statement waits for a row or file another connection holds before it fails
    // with DbError::LockWaitText(): the same on both engines.
    static constexpr int kLockWaitMs = 5000;
    bool setLockWait(int milliseconds, DbError* error = nullptr);

    // A second connection to the same database with the same settings, for a reader whose rows
    // must stay readable while this connection runs other statements (a PostgreSQL result read
    // row by row is lost when its connection runs another statement).
    std::shared_ptr<DbConnection> openAnother(DbError* error = nullptr) const;
    // On a server, a connection beside this one to the same database, opened when first asked for
    // and kept until this one closes: a read sent there (RowScan::SendBeside) runs on the server
    // while this connection goes on with its own statements. It sees what is committed, never this
    // connection's open transaction. Nullptr on SQLite, or when none can be opened. A server may
    // end it while it waits unused (an idle session's time-out): one found ended is opened again.
    std::shared_ptr<DbConnection> beside();
    // Runs `read`, which hands nothing over unless it succeeds. On a connection beside another
    // (beside()), which holds nothing of a session (no transaction, hold or setting of its own),
    // a read that failed because the server had ended the connection is read once more on the
    // connection opened again. A loss that remains is told in the program's words, naming the
    // server; any other failure as it came.
    bool readAgainIfLost(const std::function<bool(DbError* error)>& read, DbError* error);

    DbEngine engine() const { return engine_; }
    const SqlDialect& dialect() const;
    // The connection's name, never given to another connection in the program's run.
    const QString& connectionName() const { return name_; }
    // The SQLite file's path, or the PostgreSQL database's name.
    QString location() const { return location_; }
    // An error of a statement run on this connection, as the program reports it: a full disk as
    // every file writer says it, with the database's file.
    DbError errorOf(const QSqlError& e) const;
    bool isOpen() const { return db_.isOpen(); }
    // The underlying Qt connection, for what the helpers here do not cover.
    QSqlDatabase database() const { return db_; }

    // Runs a statement that returns no rows. rowsAffected gets the count of rows written.
    bool exec(const SqlStatement& st, DbError* error = nullptr, int* rowsAffected = nullptr);
    // Runs a statement that returns rows; the query stands before its first row (forward only).
    std::optional<QSqlQuery> select(const SqlStatement& st, DbError* error = nullptr);

    // True inside a unit that writes in bulk (TransactionScope::writeInBulk) on the server: exec()
    // holds a plain one-row INSERT back, reports it written, and later sends it with others of
    // its kind.
    bool writesInBulk() const { return bulk_ && !doomed_; }
    // Sends every row held back. Every statement the connection runs does this first, so that it
    // sees, changes or refers to those rows as if each had been written when it was asked for.
    bool sendHeldRows(DbError* error = nullptr);

    // Writes many rows of one table on the server by COPY (BulkInserts::copyRows), inside the
    // caller's unit, after the rows held back: `head` is INSERT INTO "T" ("a", "b"). They count
    // as that statement's rows toward the table's statistics and the kinds written.
    bool copyRows(const QString& head, const QList<QVariantList>& rows, DbError* error = nullptr);
    // The same with the `rows` rows written straight into COPY's text (BulkInserts::copyMade).
    bool copyMade(const QString& head, int rows, const BulkInserts::CopyWriter& next, DbError* error = nullptr,
        const std::function<void()>& meanwhile = {});

    // The names of the database's tables, as stored (empty when the catalogue cannot be read).
    QStringList tableNames() const;
    // True when a table of exactly that name exists (the names are compared as stored).
    bool hasTable(const QString& name) const;

    // Open transaction units (0 when no transaction is open).
    int transactionDepth() const { return depth_; }
    // Changes whenever the open transaction ends or any unit of it is undone (or doomed to be):
    // what a writer learnt about the transaction's rows holds while this stays the same and a
    // unit is open.
    quint64 transactionSerial() const { return serial_; }

    // Counts the rows an INSERT statement wrote, by its table. Once a table has taken
    // kStatisticsAfterRows rows since its statistics were last gathered, and those rows are a large
    // share of what the statistics counted (kStatisticsShare of it, or it had none), they are
    // gathered again when the work is permanent (the outermost commit, or at once outside a
    // transaction): a server that plans a query over rows written moments before with no
    // statistics for them picks plans that grow with the square of the rows. A smaller share
    // changes no plan that matters and is left to the server's autovacuum, which gathers
    // statistics in the background once a tenth of a table has changed: gathered here, they cost
    // the operator's run up to a second in a table of millions, and with the share a growing table
    // has them gathered here a number of times that grows with the logarithm of its rows, not with
    // the rows. The rows below the share stay counted until they reach it. Any statement that wrote
    // rows also counts toward the data kinds the transaction tells CommitNotice of when it
    // commits. exec() counts its own statements; writers that run prepared statements of their
    // own report them here.
    void noteRowsWritten(const QString& sql, int rows);
    static constexpr int kStatisticsAfterRows = 1000;
    static constexpr double kStatisticsShare = 0.5;

    // Closes the connection; later statements fail. Errors are ignored (closing twice is fine).
    void close();

private:
    friend class TransactionScope;
    DbConnection(DbEngine engine, const QString& connectionName, const QString& location);
    bool prepareAndRun(QSqlQuery& q, const SqlStatement& st, DbError* error);
    bool beginUnit(DbError* error);
    bool commitUnit(DbError* error);
    void rollbackUnit();
    // Makes the open unit at depth_ all-or-nothing (see TransactionScope::undoWholeOnFailure),
    // and on a server one that writes in bulk.
    void takeInnerUnitsWhole(bool bulk);
    // Held: st waits to be sent with others. NotHeld: run it now, after sendHeldRows(). Failed:
    // the rows that were due to go out with it could not be sent.
    enum class Hold
    {
        NotHeld,
        Held,
        Failed
    };
    Hold hold(const SqlStatement& st, DbError* error);
    // Rows the held inserts sent count toward the tables' statistics.
    BulkInserts::Written sentRows();
    // A COPY of `rows` rows by `copy`, after the rows held back, counted as the table's written rows.
    bool copied(const QString& head, int rows, const std::function<bool(DbError* refused)>& copy, DbError* error);
    // Forgets the rows held back, whose work is being undone.
    void dropHeldRows();
    // Runs a savepoint statement. Every write takes a savepoint and imports make thousands of
    // them, so SQLite keeps each text prepared.
    bool control(const QString& sql, DbError* error);
    // The kind a writing statement changes joins those of the open unit (outside a transaction,
    // it is told at once).
    void noteKindWritten(QStringView sql);
    // A unit's kinds: the open one's taken (and forgotten) when it ends, a fresh set when one
    // begins, and an inner unit's added to the enclosing one when it is committed into it.
    DataKinds takeUnitKinds();
    void unitBegun();
    void innerUnitCommitted(DataKinds kinds);
    // A connection beside another, ended by the server, opened again in its place.
    bool openAgain(DbError* error);
    // The loss of the connection beside another, as the program tells it: ended again once opened
    // again, or not opened again for `why`.
    DbError lostBeside(bool openedAgain, const QString& why) const;
    // Gathers statistics for the tables that took enough rows (PostgreSQL; SQLite plans these
    // statements well without them).
    void refreshStatistics();
    // Whether `rows` written since the table's statistics were gathered are enough of it to
    // change them.
    bool changesStatistics(const QString& table, qint64 rows);

    DbEngine engine_;
    QString name_;
    QString location_;
    QSqlDatabase db_;
    int depth_ = 0;
    quint64 serial_ = 0;
    // The depth of the open all-or-nothing unit (0: none), and whether a unit inside it failed,
    // so that it can only be rolled back.
    int wholeFrom_ = 0;
    bool doomed_ = false;
    bool bulk_ = false; // the all-or-nothing unit holds plain row inserts back
    // Mutable: a const read of the catalogue first takes the server's answer to rows sent.
    mutable BulkInserts held_;
    QHash<QString, QSqlQuery> control_;
    // Statements the server refused inside the open transaction. The refusal aborts it, and an
    // aborted transaction runs no command, not even the one that frees a statement's prepared form:
    // they are kept until the transaction or its savepoint is rolled back, and freed then.
    std::vector<QSqlQuery> refused_;
    std::shared_ptr<DbConnection> beside_;
    bool besideAnother_ = false; // made by another's beside(): opened again when the server ends it
    QHash<QString, qint64> written_; // rows per table since its last statistics, made permanent
    QHash<QString, double> counted_; // rows per table its statistics counted, as last asked
    QHash<QString, qint64> uncommitted_; // rows per table in the open transaction
    std::vector<DataKinds> unitKinds_; // by depth: the kinds each open unit wrote
};

#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One-row INSERTs held back and sent to the PostgreSQL server many rows to a statement. On a
// server every statement is a round trip, and an import writes four rows per recipient: sent one
// at a time, the rows spend their time on the network, not in the server.
//
// The rows of one statement text go out as one array per column,
//     INSERT INTO "T" ("a", "b") SELECT * FROM unnest(?::text[], ?::integer[])
// so that a statement of a thousand rows still binds one value a column: each array is read by
// the server's input function of the column's own type, as a single row's value would be.
//
// Rows are held per statement text, in the order they came. They go out parents first, by the
// tables' foreign keys, so that a child row never reaches the server before the row it refers to.
// DbConnection holds rows only inside a unit that undoes its whole work on a failure: a row the
// server refuses then fails whichever later statement sends it, and the whole unit is undone.
//
// The statements that fall due while rows are still coming go out in the connection's pipeline
// without waiting for the server: it writes them while the program reads and prepares the next
// rows, and its answer is read before anything else uses the connection (settle()). A refused
// row is then told by the next statement, held or not, or by the unit's commit.
struct pg_conn;

class BulkInserts
{
public:
    // The table of a statement that writes exactly one row of bound values,
    // INSERT INTO "T" ("a", "b") VALUES (?, ?), with nothing after the values; empty for any other
    // statement (ON CONFLICT, RETURNING, SELECT, values written into the text) and for values
    // other than texts, whole numbers and bytes.
    static QString plainRowTable(const SqlStatement& st);

    // Why the server cannot take a plain row insert's values, naming the column and the row (by
    // its first columns' values): a text that holds a NUL character, which no server text holds.
    static std::optional<DbError> refusal(const SqlStatement& st);

    // Writes `rows` by COPY, the server's quickest way in, into the table and columns of `head`
    // (INSERT INTO "T" ("a", "b")): one statement of all the rows in COPY's text form, sent in
    // pieces as it is written out, each row checked against the table's keys as it arrives. Values
    // as a held row's; call it with no rows held and the connection's answers read. False, with
    // *error, when the server refused a row (one holding a NUL character is named, as refusal()
    // names it) or a value cannot be sent.
    static bool copyRows(const QSqlDatabase& db, const QString& head, const QList<QVariantList>& rows, DbError* error);

    // Rows written straight into COPY's text by their maker: `next(data)` appends one whole row to
    // `data` (its values by appendCopyText or as digits, a tab between two, a line feed after) and
    // answers false once there is none left. Sent as copyRows sends; nothing checks the rows before
    // they go, so a maker whose values may hold a NUL sends by copyRows, which names the row.
    // `meanwhile` runs once all the rows went, while the server takes them: work that needs none
    // of this connection.
    using CopyWriter = std::function<bool(std::string& data)>;
    static bool copyMade(const QSqlDatabase& db, const QString& head, const CopyWriter& next, DbError* error,
        const std::function<void()>& meanwhile = {});
    // A text as one value of COPY's text form: \N for a null text; the backslash and the characters
    // that end a value or a row escaped.
    static void appendCopyText(std::string& out, const QString& text);

    // COPY's text goes to the server in pieces of about this many bytes, each as soon as it is written.
    static constexpr size_t kCopyChunk = 32 * 1024;

    // Rows sent in one statement at most.
    static constexpr int kRowsPerStatement = 1000;

    // Holds st, a plain row insert into table. True when rows are due to go out (a statement's
    // worth of st's rows is held): call sendDue().
    bool hold(const SqlStatement& st, const QString& table);
    bool isEmpty() const { return held_ == 0; }
    qsizetype heldRows() const { return held_; }

    // The rows that make up full statements, with every row their tables' parents hold before
    // them. written(sql, rows) hears of each statement sent.
    using Written = std::function<void(const QString& sql, int rows)>;
    bool sendDue(const QSqlDatabase& db, DbError* error, const Written& written);
    // Every held row.
    bool sendAll(const QSqlDatabase& db, DbError* error, const Written& written);
    // Reads the server's answer to the statements sent without waiting, and gives the connection
    // back to ordinary statements. Called before any other use of the connection; false, with
    // *error, when the server refused one of them. The refusal stands until discard(): every
    // later send and settle fails with it, so that the unit cannot be committed.
    bool settle(const QSqlDatabase& db, DbError* error);
    bool unsettled() const { return inPipeline_ || refused_.has_value(); }
    // Forgets the held rows (their work is being undone) and the tables' order, which is read
    // again for the next unit. The answer to rows already sent is read and dropped.
    void discard(const QSqlDatabase& db);
    // Drops the column types too, for a connection that closes.
    void reset(const QSqlDatabase& db);

private:
    struct Queue
    {
        QString sql; // the one-row statement
        QString table;
        int rank = 0; // 0 for a table without parents, else one more than its deepest parent
        std::vector<QVariantList> rows;
        QString bulkSql; // the statement that sends them, made at the first sending
    };

    bool loadRanks(const QSqlDatabase& db, DbError* error);
    // INSERT INTO "T" (columns) SELECT * FROM unnest(?::type[], ...), the types read from the
    // server's catalogue.
    bool makeBulkText(const QSqlDatabase& db, Queue& q, DbError* error);
    bool sendQueue(const QSqlDatabase& db, Queue& q, bool fullOnly, DbError* error, const Written& written);
    // Puts count rows of q into the pipeline.
    bool sendRows(const QSqlDatabase& db, Queue& q, qsizetype count, DbError* error);
    // The statements of sendDue()/sendAll(): sent in the pipeline, then the point the server
    // answers up to. waitForAnswer reads the answer at once.
    bool sendQueues(const QSqlDatabase& db, bool fullOnly, bool waitForAnswer, DbError* error, const Written& written);
    // Reads the answer to the oldest group sent, up to its sync point; false when the connection
    // gives no more.
    bool readOneSync(pg_conn* conn);
    // The parents-first order of the queues, the earliest held first among equal ranks.
    std::vector<Queue*> inOrder();

    std::vector<Queue> queues_;
    QHash<QString, qsizetype> queueOf_;
    qsizetype held_ = 0;
    bool due_ = false;
    bool ranksLoaded_ = false;
    QHash<QString, int> ranks_;
    // The tables' column types the bulk statements are made from.
    QHash<QString, QHash<QString, QString>> types_;
    // Statements are in the pipeline and the server's answer to them is not read yet.
    bool inPipeline_ = false;
    int syncsPending_ = 0; // groups sent whose answer is not read yet
    std::optional<DbError> refused_;
};

#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>

class DbConnection;

// Runs statements with bound values on one connection, preparing each statement text once: for
// writers that put thousands of rows of the same few shapes.
class PreparedStatements
{
public:
    // Runs st on db; rowsAffected gets the count of rows written. The prepared statements of an
    // earlier connection are dropped, also when a new connection takes the old one's place. A row insert that db holds back for a bulk write counts as
    // one row written.
    bool exec(DbConnection& db, const SqlStatement& st, DbError* error = nullptr, int* rowsAffected = nullptr);
    // Runs a reading statement asked for again and again (a save's next sequence number): the
    // server prepares it once per connection instead of at every asking. The query is read
    // forward only and stays valid until the next call with the same text; finish() it when
    // read, so a server does not keep its result open.
    QSqlQuery* select(DbConnection& db, const SqlStatement& st, DbError* error = nullptr);
    void clear();

    // Statement texts kept prepared at most; past it they are all dropped and prepared anew.
    static constexpr qsizetype kMaxKept = 200;

    // Binds values to a prepared statement by position. A statement keeps its values between
    // runs, and an import's rows repeat most of theirs (keys, statuses, stamps): a value the
    // statement already holds, of the same type and the same null-ness, is not bound again.
    static void bind(QSqlQuery& q, const QVariantList& values);

private:
    QSqlQuery* run(DbConnection& db, const SqlStatement& st, bool forwardOnly, DbError* error);

    QString connection_; // the connection the statements were prepared on
    QHash<QString, QSqlQuery> prepared_;
};

#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"

#include <QHashFunctions>
#include <QSqlQuery>
#include <QString>
#include <unordered_map>

class DbConnection;

// Runs statements with bound values on one connection, preparing each statement text once: for
// writers that put thousands of rows of the same few shapes.
class PreparedStatements
{
public:
    // Runs st on db; rowsAffected gets the count of rows written. The prepared statements of an
    // earlier connection are dropped, also when a new connection takes the old one's place. A row insert that db holds
    // back for a bulk write counts as one row written.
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
    // statement already holds (`bound`, kept beside it), of the same type and the same
    // null-ness, is not bound again.
    static void bind(QSqlQuery& q, QVariantList& bound, const QVariantList& values);

private:
    QSqlQuery* run(DbConnection& db, const SqlStatement& st, bool forwardOnly, DbError* error);

    struct Prepared
    {
        QSqlQuery query;
        QVariantList bound; // the values the statement holds, as they were bound
    };
    QString connection_; // the connection the statements were prepared on
    // Hashed with the program's seed, as QHash hashes (a statement text is looked up per row).
    struct TextHash
    {
        std::size_t operator()(const QString& text) const { return qHash(text, QHashSeed::globalSeed()); }
    };
    std::unordered_map<QString, Prepared, TextHash> prepared_;
};

#pragma once

#include "app/DbError.h"

class DbConnection;

// One unit of work on a connection. The outermost scope begins and commits the transaction; a
// scope opened inside another becomes a savepoint, so an operation can always take a scope, and
// a caller that owns the transaction (bIgnoreTrans) simply opens its own around it. A scope that
// is not committed rolls back its own work when it ends, on every path.
//
//     TransactionScope tx(db);
//     if (!tx.ok() || !db.exec(a, &err) || !db.exec(b, &err) || !tx.commit(&err))
//         return false; // a and b are undone
class TransactionScope
{
public:
    explicit TransactionScope(DbConnection& db, DbError* error = nullptr);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // The unit could be begun.
    bool ok() const { return state_ == State::Open; }
    // Makes the unit's work part of the enclosing unit (or permanent, for the outermost).
    bool commit(DbError* error = nullptr);
    // Undoes the unit's work now.
    void rollback();

private:
    enum class State { Failed, Open, Done };
    DbConnection& db_;
    State state_ = State::Failed;
    int depth_ = 0;
};

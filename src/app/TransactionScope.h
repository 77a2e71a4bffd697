#pragma once

#include "app/DbError.h"

class DbConnection;

// One unit of work on a connection. The outermost scope begins and commits the transaction; a
// scope opened inside another becomes a savepoint, so an operation can always take a scope, and
// a caller that owns the transaction simply opens its own around it. A scope that is not
// committed rolls back its own work when it ends, on every path.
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
    // For a run that stops and undoes everything at its first failure (an import): the units
    // opened inside this one take no savepoint, which on a server costs two round trips per
    // unit. An inner unit that fails then cannot undo only its own work, so this unit can no
    // longer be committed: commit() fails and rolls it back, and so does every inner commit.
    void undoWholeOnFailure();
    // For an all-or-nothing run that writes rows by the thousand (an import): as
    // undoWholeOnFailure, and on a server plain one-row INSERTs are held back and sent many rows to
    // a statement. A held row is reported written at once; one the server refuses fails the
    // statement that sends it (a later statement on the connection, or commit()), and the whole
    // unit is undone.
    void writeInBulk();

private:
    enum class State
    {
        Failed,
        Open,
        Done
    };
    DbConnection& db_;
    State state_ = State::Failed;
    int depth_ = 0;
};

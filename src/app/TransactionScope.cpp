#include "app/TransactionScope.h"

#include "app/DbConnection.h"

TransactionScope::TransactionScope(DbConnection& db, DbError* error)
    : db_(db)
{
    if (db_.beginUnit(error)) {
        state_ = State::Open;
        depth_ = db_.transactionDepth();
    }
}

TransactionScope::~TransactionScope()
{
    rollback();
}

bool TransactionScope::commit(DbError* error)
{
    if (state_ != State::Open || db_.transactionDepth() != depth_) {
        // An inner scope left open, or the connection was closed under us.
        if (error && !error->isSet())
            *error = DbError::own(QStringLiteral("The transaction is no longer open."));
        rollback();
        return false;
    }
    state_ = State::Done;
    return db_.commitUnit(error);
}

void TransactionScope::rollback()
{
    if (state_ != State::Open)
        return;
    state_ = State::Done;
    // Unwind any inner unit still open, then this one.
    while (db_.transactionDepth() >= depth_ && db_.transactionDepth() > 0)
        db_.rollbackUnit();
}

void TransactionScope::undoWholeOnFailure()
{
    if (state_ == State::Open && db_.transactionDepth() == depth_)
        db_.takeInnerUnitsWhole(false);
}

void TransactionScope::writeInBulk()
{
    if (state_ == State::Open && db_.transactionDepth() == depth_)
        db_.takeInnerUnitsWhole(true);
}

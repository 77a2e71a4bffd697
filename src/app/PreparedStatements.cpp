#include "app/PreparedStatements.h"

#include "app/CommitNotice.h"
#include "app/DbConnection.h"

#include <QSqlError>

namespace {

// True when binding b in place of a would store exactly the same: the same type, and for texts
// and bytes the same null-ness (a null text binds NULL, an empty one '').
bool SameBinding(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    switch (a.typeId()) {
    case QMetaType::QString: {
        const QString& x = *static_cast<const QString*>(a.constData());
        const QString& y = *static_cast<const QString*>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    case QMetaType::QByteArray: {
        const QByteArray& x = *static_cast<const QByteArray*>(a.constData());
        const QByteArray& y = *static_cast<const QByteArray*>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    case QMetaType::Int:
        return a.toInt() == b.toInt();
    case QMetaType::LongLong:
        return a.toLongLong() == b.toLongLong();
    default:
        return false;
    }
}

} // namespace

QSqlQuery* PreparedStatements::run(DbConnection& db, const SqlStatement& st, bool forwardOnly, DbError* error)
{
    CommitNotice::Running(st.sql);
    if (connection_ != db.connectionName()) {
        clear();
        connection_ = db.connectionName();
    }
    if (!db.sendHeldRows(error))
        return nullptr;
    auto it = prepared_.find(st.sql);
    if (it == prepared_.end()) {
        // Each statement kept is one the server keeps for the connection: texts made from a
        // search's filters are many, and the oldest are not worth their memory there.
        if (prepared_.size() >= kMaxKept)
            prepared_.clear();
        QSqlQuery q(db.database());
        q.setForwardOnly(forwardOnly);
        if (!q.prepare(st.sql)) {
            if (error)
                *error = db.errorOf(q.lastError());
            return nullptr;
        }
        it = prepared_.emplace(st.sql, Prepared {std::move(q), {}}).first;
    }
    QSqlQuery& q = it->second.query;
    bind(q, it->second.bound, st.binds);
    if (!q.exec()) {
        if (error)
            *error = db.errorOf(q.lastError());
        return nullptr;
    }
    return &q;
}

bool PreparedStatements::exec(DbConnection& db, const SqlStatement& st, DbError* error, int* rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    // A bulk write's rows are held back and sent many to a statement by the connection itself.
    if (db.writesInBulk())
        return db.exec(st, error, rowsAffected);
    QSqlQuery* q = run(db, st, false, error);
    if (!q)
        return false;
    const int rows = q->numRowsAffected();
    if (rowsAffected)
        *rowsAffected = rows;
    db.noteRowsWritten(st.sql, rows);
    return true;
}

QSqlQuery* PreparedStatements::select(DbConnection& db, const SqlStatement& st, DbError* error)
{
    return run(db, st, true, error);
}

void PreparedStatements::clear()
{
    prepared_.clear();
    connection_.clear();
}

void PreparedStatements::bind(QSqlQuery& q, QVariantList& bound, const QVariantList& values)
{
    if (bound.size() < values.size())
        bound.resize(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (SameBinding(bound.at(i), values[i]))
            continue;
        q.bindValue(int(i), values[i]);
        bound[i] = values[i];
    }
}

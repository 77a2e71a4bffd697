#include "app/PreparedStatements.h"

#include "app/DbConnection.h"

#include <QSqlError>

bool PreparedStatements::exec(DbConnection& db, const SqlStatement& st, DbError* error, int* rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    if (db_ != &db) {
        clear();
        db_ = &db;
    }
    auto it = prepared_.find(st.sql);
    if (it == prepared_.end()) {
        QSqlQuery q(db.database());
        if (!q.prepare(st.sql)) {
            if (error)
                *error = DbError::from(q.lastError());
            return false;
        }
        it = prepared_.insert(st.sql, q);
    }
    QSqlQuery& q = *it;
    for (qsizetype i = 0; i < st.binds.size(); ++i)
        q.bindValue(int(i), st.binds[i]);
    if (!q.exec()) {
        if (error)
            *error = DbError::from(q.lastError());
        return false;
    }
    const int rows = q.numRowsAffected();
    if (rowsAffected)
        *rowsAffected = rows;
    db.noteRowsWritten(st.sql, rows);
    return true;
}

void PreparedStatements::clear()
{
    prepared_.clear();
    db_ = nullptr;
}

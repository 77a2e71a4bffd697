#pragma once

#include "app/DbError.h"

#include <QString>

#include <memory>

class DbConnection;
class QLockFile;

// A hold on a name that every program working on the same database sees, for work that must not
// run twice at once and lasts longer than a transaction may (a batch's file run, which waits on
// the operator's folder dialog and writes its files between two short transactions). On the
// server it is a session advisory lock of the connection; on SQLite a lock file beside the
// database file. It ends when it is dropped, and when the program holding it ends, however it
// ends (the server ends the session; a lock file whose program is gone is taken over).
class DbHold
{
public:
    // The hold on `name`, or nullptr: with `error` set when it could not be asked for, unset when
    // another connection holds it.
    static std::unique_ptr<DbHold> Take(DbConnection& db, const QString& name, DbError* error = nullptr);
    ~DbHold();
    DbHold(const DbHold&) = delete;
    DbHold& operator=(const DbHold&) = delete;

private:
    DbHold(DbConnection& db, qint64 key, std::unique_ptr<QLockFile> file);

    DbConnection& db_;
    qint64 key_ = 0; // the server's lock
    std::unique_ptr<QLockFile> file_; // SQLite's
};

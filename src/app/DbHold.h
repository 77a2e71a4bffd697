#pragma once

#include "app/DbError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class DbConnection;
class QLockFile;

// A hold on a name that every program working on the same database sees, for work that must not
// run twice at once and lasts longer than a transaction may (a batch's file run, which waits on
// the operator's folder dialog and writes its files between two short transactions). On the
// server it is a session advisory lock of the connection; on SQLite a lock file beside the
// database file. It ends when it is dropped, and when the program holding it ends, however it
// ends: the server ends the session, and a lock file whose program is gone is taken over on the
// host that made it. From another host (a database file in a shared folder) no program can tell
// whether the one that made a lock file still runs: that lock file is named to the user
// (Elsewhere), and taken over only when asked to (TakeOver). A lock file names its machine by the
// host name and the id the program's runs record (Machine): another machine of the same name is
// another host too, and so is a file that holds no id, as no one can tell whose it is. A lock file
// that cannot be read (empty, as a program that stopped while making it leaves it, or damaged) names
// no program anyone could judge: it is named to the user as well, and taken over only when asked to;
// one made just now is first given the moment its program takes to write it. Whatever else stands
// at the path (a named pipe, a link, a folder, a file longer than a lock file is) is named as what it
// is, never opened nor handed to QLockFile, and removed only when asked to and where the program can.
class DbHold
{
public:
    // A lock file that a program on another host made: which file, that host (its name, and its
    // machine id where the file holds one), the program's process number there and when the file
    // was written. Or a lock file that cannot be read: which file, when it was written and what of
    // it cannot be read (`unreadable`, as a message says it: "it is empty"), no host nor process.
    // Or what stands at the path of a lock file, or at the path QLockFile takes beside it, and is
    // no file (`notAFile`, as a message names it: "a named pipe (FIFO)"): never opened, and
    // `removable` only where the program can remove it (no folder).
    struct Elsewhere
    {
        QString file;
        QString host;
        QString machineId;
        qint64 pid = 0;
        QDateTime made;
        QString unreadable;
        QString notAFile;
        bool removable = true;

        // Another machine that has this machine's host name.
        bool namesake() const;
    };

    // The hold on `name`, or nullptr: with `error` set when it could not be asked for, unset when
    // another connection holds it; then `elsewhere`, when given, is set where the holder is a lock
    // file of another host or one that cannot be read.
    static std::unique_ptr<DbHold> Take(
        DbConnection& db, const QString& name, DbError* error = nullptr, std::optional<Elsewhere>* elsewhere = nullptr);
    // The hold on `name` once the lock file `held` (or what stands at its path) is removed, for a
    // user who knows that its program no longer runs. A lock file that is no longer the one
    // described (its program let it go and another took it), and one not `removable`, is left
    // alone: nullptr then, `error` unset.
    static std::unique_ptr<DbHold> TakeOver(
        DbConnection& db, const QString& name, const Elsewhere& held, DbError* error = nullptr);
    // Inside the caller's open transaction: holds each of `names` until the transaction ends, so
    // that another transaction holding one of them waits for this one to end. On the server a
    // transaction's advisory lock of each, taken in one order whatever order they come in (so two
    // such transactions never wait on each other), each wait bounded by the connection's lock wait;
    // on SQLite nothing, as the caller's transaction is to hold the database's write lock already.
    // False with `error` set when one is not had.
    static bool HoldInTransaction(DbConnection& db, const QStringList& names, DbError* error = nullptr);
    ~DbHold();
    DbHold(const DbHold&) = delete;
    DbHold& operator=(const DbHold&) = delete;

private:
    DbHold(DbConnection& db, qint64 key, std::unique_ptr<QLockFile> file);

    DbConnection& db_;
    qint64 key_ = 0; // the server's lock
    std::unique_ptr<QLockFile> file_; // SQLite's
    // The lock file taken, by device and inode: while the hold keeps it open no other file can have
    // them, so a file at its path that has others is one another run made after taking it over.
    std::optional<std::pair<quint64, quint64>> fileTaken_;
};

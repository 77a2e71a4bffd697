#pragma once

#include "app/DbConnection.h"

#include <QString>

// The database refuses to commit a transaction that updated a row of `table` so that `when` (a
// condition on NEW) holds: the first such transaction only, or every one. The update itself goes
// through; the refusal comes at COMMIT, as from a check deferred to the commit. On the server a
// deferred constraint trigger raises, counting on a sequence (which no rollback undoes); on
// SQLite a trigger leaves a deferred foreign key dangling, counting in a function of the
// connection. The trigger goes when this ends.
class RefusedCommits
{
public:
    RefusedCommits(DbConnection& db, const QString& table, const QString& when, bool always);
    ~RefusedCommits();
    RefusedCommits(const RefusedCommits&) = delete;
    RefusedCommits& operator=(const RefusedCommits&) = delete;

    // Set up; otherwise why() says what failed.
    bool armed() const { return why_.isEmpty(); }
    QString why() const { return why_; }
    // A commit was refused.
    bool fired() const;

    // What the refusal names on the server; SQLite says its foreign key failed.
    static constexpr const char* kServerText = "refused at commit";

    // For the SQLite function: refuses while it may.
    struct Count
    {
        bool always = false;
        int refused = 0;
    };

private:
    bool Exec(const QString& sql);

    DbConnection& db_;
    QString table_;
    QString why_;
    Count count_;
};

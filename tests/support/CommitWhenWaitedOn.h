#pragma once

#include "app/DbConnection.h"
#include "app/SqlStatement.h"
#include "app/TransactionScope.h"
#include "support/TestDatabase.h"

#include <QThread>
#include <future>
#include <thread>

// Another operator's transaction on the server, for the races only the server lets in between a
// check and a write: its statements are written, not committed, before the constructor returns;
// it commits from a thread of its own once a connection of this test waits on a lock it holds.
// join() (or the destructor) waits for the commit and gives what went wrong on its side, empty
// when nothing did.
class CommitWhenWaitedOn
{
public:
    CommitWhenWaitedOn(const TestDatabase& tdb, QList<SqlStatement> statements)
    {
        std::promise<void> written;
        std::future<void> ready = written.get_future();
        thread_ = std::thread([this, &tdb, statements = std::move(statements), &written] {
            PgSettings settings = *TestDatabase::server();
            settings.database = tdb.location();
            DbError e;
            auto c = DbConnection::openPostgreSQL(settings, &e);
            if (!c) {
                trouble_ = e.message();
                written.set_value();
                return;
            }
            TransactionScope tx(*c, &e);
            bool begun = tx.ok();
            for (const SqlStatement& st : statements)
                begun = begun && c->exec(st, &e);
            written.set_value();
            if (!begun) {
                trouble_ = e.message();
                return;
            }
            for (int tries = 0; tries < 2000; ++tries) {
                auto q = c->select({QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                   "current_database() AND wait_event_type = 'Lock'"),
                                       {}},
                    &e);
                if (q && q->next() && q->value(0).toInt() > 0)
                    break;
                QThread::msleep(5);
            }
            if (!tx.commit(&e))
                trouble_ = e.message();
        });
        ready.wait();
    }
    ~CommitWhenWaitedOn() { join(); }
    CommitWhenWaitedOn(const CommitWhenWaitedOn&) = delete;
    CommitWhenWaitedOn& operator=(const CommitWhenWaitedOn&) = delete;

    QString join()
    {
        if (thread_.joinable())
            thread_.join();
        return trouble_;
    }

private:
    std::thread thread_;
    QString trouble_;
};

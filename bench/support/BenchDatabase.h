#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace benchmark {
class State;
}

class DbConnection;
class QTemporaryDir;

// A new, empty program database "bench.sqlite" in dir (an older one there is replaced).
std::shared_ptr<DbConnection> FreshSQLiteDatabase(const QTemporaryDir& dir);

// The process's peak resident memory so far, in MB.
double PeakMegabytes();

// One prepared INSERT of the named columns of a table: the reference an import's rate is held
// against. Every failed row is remembered.
class PlainInsert
{
public:
    PlainInsert(const QSqlDatabase& db, const QString& table, const QStringList& columns);
    void run(const QVariantList& values);
    bool failed() const { return failed_; }

private:
    QSqlQuery query_;
    bool failed_ = false;
};

// The reference figure of an import benchmark: each iteration makes a database with
// `freshDatabase` (not timed) and runs `insertRows` in one transaction (timed); `insertRows` says
// whether every row went in. Counts n rows per iteration.
void TimePlainInserts(benchmark::State& state, int n,
                      const std::function<std::shared_ptr<DbConnection>()>& freshDatabase,
                      const std::function<bool(const QSqlDatabase&)>& insertRows);

#pragma once

#include <QList>

namespace benchmark {
class State;
}

class DbConnection;

// The floor under a FIRE run's record of its payees on the server: the rows the run records of
// the orders' payees ("TWKBatchFilePayees", as the payer and payee records carry them), sent by
// COPY, the server's quickest way in, into the table with its keys (its primary key, its payee
// index, its foreign key to the run), in one transaction with the run's row recorded as written;
// nothing else of a run. The run is a new one each iteration, as every run is, and its row stands
// as a run's does when its close begins (begun, and the files it claimed set). The rows are read
// from the orders' recipients before the time starts, the run begun before it, and the run is
// removed again after each iteration, outside the time. A run of these orders costs at least its
// engine's time (the file) and this.
void TimeRecordFloor(benchmark::State& state, DbConnection& db, const QList<qint64>& orders);

// On the server, the record's tables vacuumed: after the runs an iteration wrote are removed, the
// next finds the record as a season the server's autovacuum keeps, not beside the dead rows of the
// runs removed, whichever benchmark removed them last.
void VacuumRecord(DbConnection& db);

#pragma once

#include "processing/BatchMember.h"

#include <QList>
#include <QString>
#include <functional>

class DbConnection;
class FolderPrompter;

// A customer of the service whose FIRE batch a benchmark writes: `orders` order companies of
// `payeesEach` 1099-MISC payees each, the members of FIRE batch `batchId`.
struct BenchCustomer
{
    QString prefix; // order n's company is prefix + n ("B1" .. "B200")
    QString batchId;
    int orders = 1;
    int payeesEach = 0;
    qint64 firstOrder = 1; // order n is firstOrder + n - 1
    qint64 payerTin = 0; // order n's payer files under payerTin + n - 1
    qint64 payeeTin = 0; // payee Seq s of order n has TIN payeeTin + (n - 1) * payeesEach + s

    int payees() const { return orders * payeesEach; }
    QList<BatchMember> members() const;
    QList<qint64> orderIds() const;
};

// Seeds the customer's orders as the program's order intake writes them, with the batch that holds
// them, in one transaction.
void SeedCustomer(DbConnection& db, const BenchCustomer& customer);
// Writes the customer's batch's FIRE file through the batch screen's output path; true when it was
// written with every payee.
bool WriteCustomerBatch(DbConnection& db, const BenchCustomer& customer, FolderPrompter& prompter);
// Removes the record of the batch's runs and what they filed, so that the next run finds the batch
// as before its first.
void ForgetRuns(DbConnection& db, const QString& batchId);

// Puts what the fixture wrote on disk before anything is measured: the server's checkpoint, then
// the system's writeback of every file. A season is gigabytes: written back while a run is timed,
// it would weigh on that run, and on whichever benchmark comes next, on either engine.
void SettleWrites(DbConnection& db);

// A written FIRE run of an earlier season as its record keeps it: the run, what it filed of each
// order, and its batch (its header, transmitted unless `transmitted` is false, and its orders).
struct WrittenRun
{
    QString runId;
    QString batchId;
    int year = 2011; // the payment year; the file was written early in the next
    QList<qint64> orders;
    int payeesEach = 0;
    bool transmitted = true;
};
// Inserts the runs as rows, in the caller's transaction.
void InsertWrittenRuns(DbConnection& db, const QList<WrittenRun>& runs);
// `runs` written runs of FIRE batches "FB-0" .. of their own, each of 20 orders (run k holds orders
// 100000 + k * 20 ..) of 500 payees, the runs of one year after another's (2008 to 2011), run k
// transmitted where `transmitted(k)`; inserted in a transaction of their own, and returned.
QList<WrittenRun> SeedWrittenRuns(DbConnection& db, int runs, const std::function<bool(int)>& transmitted);

// What a season made by SeedSeason holds.
struct SeasonShape
{
    // Payers other than the customers, each with an order of 500 payees in each of the four earlier
    // years, twenty orders to a run (at most 10,000).
    int otherPayers = 0;
    // Customers each of whose payees their payer filed in each of the four earlier years, an order a
    // year, all of a customer's orders of a year in one run. Their orders of this year are seeded
    // apart (SeedCustomer).
    QList<BenchCustomer> returning;
};

struct SeasonMade
{
    qint64 recordRows = 0; // "TWKBatchFilePayees"
    qint64 ledgerRows = 0; // "FiledPayees"
    int runs = 0;
    double seconds = 0;
};

// The four years before this one (2008 to 2011) as a service's database keeps them after filing
// them: made by SQL statements that generate the rows (a generated series on the server, a
// recursive count on SQLite), not by the program's writes, so that millions of rows take minutes.
// It holds the runs of each year with their batches and orders, the order companies, the record
// of every payee each run filed ("TWKBatchFilePayees") and the ledger of what each payer filed
// ("FiledPayees", the rows of the runs transmitted: all but one run in twenty).
//
// The other payers' payees are drawn from a pool of 5 million TINs (100000001 to 105000000),
// each pair of payer and payee a TIN of its own: a person is paid by several payers over the
// years, so the TINs of customers whose payees lie in that range are filed by other payers
// too. A customer's payees keep their TINs from year to year.
//
// The record's and the ledger's indexes (and on the server their keys) are dropped for the load
// and made again after it, from the definitions the database holds, so that the season has
// whatever keys the schema gives those tables; the server's tables are vacuumed and analysed.
SeasonMade SeedSeason(DbConnection& db, const SeasonShape& shape);

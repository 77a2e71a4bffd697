/*
 * Fills a database with filed seasons and with customers whose batches can be written on top of
 * them. SeedSeason lists the runs in C++ and inserts them row by row, then makes companies,
 * orders, record and ledger rows in bulk by SQL over a numbered series. Both sides compute run and
 * order numbers from the same constants, so a formula changed on one side must be changed on the
 * other. The load is one transaction: keys are set aside first and restored before the commit.
 * SeedCustomer, WriteCustomerBatch and ForgetRuns seed a customer, write its batch and remove the
 * batch's runs again.
 */
#include "support/BenchSeason.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "processing/BatchOutputs.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kYears = 4;
constexpr int kFirstYear = 2008;
constexpr int kPayeesEach = 500; // an other payer's order
// The run lists and the SQL that finds a payer's run both divide by this; they have to share it,
// or payee rows would name a run that does not hold their order.
constexpr int kOrdersPerRun = 20;
constexpr qint64 kTinPool = 5000000;
constexpr qint64 kSeasonOrders = 10000000; // the other payers' orders are numbered from here
// The year here is an index from 0, so order 1234 in the second year becomes 20101234. Two current
// orders that differ by a multiple of 100000 could collide across years.
constexpr qint64 kEarlierOrders = 20000000; // the customers' earlier orders: year * 100000 + order now

// "INSERT INTO ... SELECT <columns> FROM <rows numbered i from 0> <where>". The numbers that
// shape the rows are the benchmark's own and stand in `columns` as written.
SqlStatement FromSeries(
    DbEngine engine, const QString& insert, const QString& columns, qint64 rows, const QString& where = {})
{
    // generate_series includes both ends, hence rows - 1. The BIGINT casts make i 64-bit, and with
    // it the products that the column expressions form from i.
    if (engine == DbEngine::PostgreSQL)
        return {insert + QStringLiteral(" SELECT ") + columns
                + QStringLiteral(" FROM generate_series(CAST(0 AS BIGINT), CAST(? AS BIGINT)) AS s(i)") + where,
            {rows - 1}};
    // The recursion adds i + 1 while i is below the bound, so three rows bind 2 and give 0, 1 and
    // 2, the same numbers as generate_series.
    return {insert
            + QStringLiteral(" WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < ?) SELECT ")
            + columns + QStringLiteral(" FROM s") + where,
        {rows - 1}};
}

// A run's key as long as the program's own (a UUID's 36 characters).
QString RunId(qint64 number)
{
    // The offset keeps the last group at twelve digits, so the key has 36 characters for any
    // number from 0 up to 899999999999.
    return QStringLiteral("5eaf0000-0000-4000-8000-%1").arg(100000000000LL + number);
}
QString RunIdSql(const QString& number)
{
    // Has to build the same key as RunId: 7 ends in 100000000007 in both. The number is pasted
    // into a sum, so a compound expression must come in its own parentheses.
    return QStringLiteral("'5eaf0000-0000-4000-8000-' || CAST(100000000000 + %1 AS TEXT)").arg(number);
}

// A form year is filed in the year after it: 2008 gives 2009-02-15 10:30:00.
QString Stamp(int year)
{
    return QStringLiteral("%1-02-15 10:30:00").arg(year + 1);
}

// The tables' indexes, and on the server their keys, set aside for a load of millions of rows and
// made again after it from their definitions: one sort each, not millions of single inserts.
class KeysAside
{
public:
    // The drops happen here, and no destructor undoes them: the caller must call restore() before
    // it commits. On PostgreSQL a primary or unique key can be dropped this way only while no
    // foreign key depends on it.
    KeysAside(DbConnection& db, const QStringList& tables)
        : db_(db)
    {
        for (const QString& table : tables) {
            if (db.engine() == DbEngine::SQLite) {
                // SQLite keeps a null "sql" for the indexes it makes itself for primary and unique
                // keys. Those cannot be dropped, so they stay in place during the load.
                Read({QStringLiteral("SELECT \"name\", \"sql\" FROM \"sqlite_master\" WHERE \"type\" = 'index' AND "
                                     "\"tbl_name\" = ? AND \"sql\" IS NOT NULL"),
                         {table}},
                    [&](const QString& name, const QString& sql) {
                        FixtureExec(db_, {QStringLiteral("DROP INDEX ") + SqlDialect::quote(name), {}});
                        again_.prepend(sql);
                    });
                continue;
            }
            // Foreign keys go first and come back last; the indexes of keys go with them.
            Read({QStringLiteral("SELECT conname, pg_get_constraintdef(oid) FROM pg_constraint WHERE conrelid = "
                                 "CAST(? AS regclass) AND contype IN ('p', 'u', 'f') ORDER BY contype = 'f' DESC"),
                     {SqlDialect::quote(table)}},
                [&](const QString& name, const QString& definition) {
                    FixtureExec(db_,
                        {QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                                .arg(SqlDialect::quote(table), SqlDialect::quote(name)),
                            {}});
                    // Prepending reverses the drop order. A table that loses foreign key F and
                    // then primary key P leaves P, F in the list, so the primary key is back
                    // before the foreign key.
                    again_.prepend(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3")
                                       .arg(SqlDialect::quote(table), SqlDialect::quote(name), definition));
                });
            // Read after the constraints are dropped, because PostgreSQL refuses DROP INDEX on an
            // index that a constraint owns. What is left here are plain indexes, and they are
            // appended, so they are rebuilt after the keys.
            Read({QStringLiteral("SELECT C.relname, pg_get_indexdef(I.indexrelid) FROM pg_index I JOIN pg_class C ON "
                                 "C.oid = I.indexrelid WHERE I.indrelid = CAST(? AS regclass)"),
                     {SqlDialect::quote(table)}},
                [&](const QString& name, const QString& definition) {
                    FixtureExec(db_, {QStringLiteral("DROP INDEX ") + SqlDialect::quote(name), {}});
                    again_.append(definition);
                });
        }
    }

    void restore()
    {
        // SET LOCAL lasts until the transaction ends, so restore() has to run inside the one that
        // did the load for the index sorts to get this memory.
        if (db_.engine() == DbEngine::PostgreSQL)
            FixtureExec(db_, {QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"), {}});
        for (const QString& sql : std::as_const(again_))
            FixtureExec(db_, {sql, {}});
        // With the list emptied, a second call does not try to make the same keys again.
        again_.clear();
    }

private:
    template<class Each>
    void Read(const SqlStatement& st, Each each)
    {
        DbError e;
        std::optional<QSqlQuery> q = db_.select(st, &e);
        if (!q)
            qFatal("seeding failed: %s", qPrintable(e.message()));
        // The rows are copied out and the query is closed before the callback runs, because the
        // callback drops indexes and SQLite refuses that while a SELECT is still open.
        QList<std::pair<QString, QString>> rows;
        while (q->next())
            rows.append({q->value(0).toString(), q->value(1).toString()});
        q.reset();
        for (const auto& [a, b] : rows)
            each(a, b);
    }

    DbConnection& db_;
    QStringList again_;
};

// What makes the values of the record's and the ledger's row number i: SQL expressions of i.
struct FiledRows
{
    // run, order and seq are numeric expressions in parentheses, since they are set into larger
    // ones; payer, year and payee already give text.
    QString run; // the run's number (RunId)
    QString order;
    QString companyPrefix; // the order company's CompanyID is this and the order's number
    QString payer;
    QString year;
    QString payee;
    QString seq; // from 0
};

// `rows` rows into the record, and into the ledger those that `ledgerWhere` keeps.
void InsertFiled(DbConnection& db, const FiledRows& r, qint64 rows, const QString& ledgerWhere, SeasonMade& made)
{
    const DbEngine engine = db.engine();
    int written = 0;
    FixtureExec(db,
        FromSeries(engine,
            QStringLiteral("INSERT INTO \"TWKBatchFilePayees\" (\"RunID\", \"OrderID\", \"PayerTIN\", \"PayYear\", "
                           "\"FormID\", \"PayeeTIN\", \"Account\", \"Encrypted\")"),
            QStringLiteral("%1, %2, %3, %4, '1099MISC', %5, '', 'N'")
                .arg(RunIdSql(r.run), r.order, r.payer, r.year, r.payee),
            rows),
        &written);
    made.recordRows += written;
    // The same series and expressions as above, so row i means the same payee in both tables. The
    // condition filters on i and leaves the numbering of the kept rows unchanged.
    FixtureExec(db,
        FromSeries(engine,
            QStringLiteral("INSERT INTO \"FiledPayees\" (\"PayerTIN\", \"PayYear\", \"FormID\", \"PayeeTIN\", "
                           "\"Encrypted\", \"Account\", \"OrderID\", \"CompanyID\", \"Seq\", \"WhoStamp\", "
                           "\"DateStamp\", \"BatchID\")"),
            QStringLiteral("%1, %2, '1099MISC', %3, 'N', '', %4, %5 || CAST(%4 AS TEXT), %6 + 1, 'OPER', "
                           "'2009-02-15 10:30:00', '1099MISC_Base'")
                .arg(r.payer, r.year, r.payee, r.order, r.companyPrefix, r.seq),
            rows, ledgerWhere),
        &written);
    made.ledgerRows += written;
}

} // namespace

// Gives the same batch, Seq, order, user and stamp that SeedCustomer stores in "TWKFBOrders";
// change the two together.
QList<BatchMember> BenchCustomer::members() const
{
    QList<BatchMember> list;
    for (int n = 1; n <= orders; ++n)
        list << BatchMember {
            batchId, QString::number(n), QString::number(firstOrder + n - 1), "BENCH", "2013-01-15 10:30:00"};
    return list;
}

QList<qint64> BenchCustomer::orderIds() const
{
    QList<qint64> ids;
    for (int n = 0; n < orders; ++n)
        ids << firstOrder + n;
    return ids;
}

void SeedCustomer(DbConnection& db, const BenchCustomer& customer)
{
    TransactionScope tx(db);
    tx.writeInBulk();
    for (int n = 1; n <= customer.orders; ++n) {
        const QString company = customer.prefix + QString::number(n);
        const qint64 order = customer.firstOrder + n - 1;
        // Each company gets its own block of payee TINs, and SeedMiscPayer adds Seq from 1. With
        // 500 payees each, company 2 starts at payeeTin + 501. The product is formed in 64 bits,
        // but the sum must fit an int.
        SeedMiscPayer(db,
            {company, QString::number(customer.payerTin + n - 1), "ORDERP", QString::number(order), false,
                int(customer.payeeTin + qint64(n - 1) * customer.payeesEach)},
            customer.payeesEach);
        FixtureExec(db,
            {"INSERT INTO \"TWKOrders\" (\"OrderID\", \"CompanyID\", \"OrderType\") VALUES (?, ?, ?)",
                {order, company, "SOFTWARE"}});
        FixtureExec(db,
            {"INSERT INTO \"TWKFBOrders\" (\"BatchID\", \"Seq\", \"OrderID\", \"WhoStamp\", \"DateStamp\") "
             "VALUES (?, ?, ?, ?, ?)",
                {customer.batchId, n, order, "BENCH", "2013-01-15 10:30:00"}});
    }
    FixtureExec(db,
        {"INSERT INTO \"TWKFBatches\" (\"BatchID\", \"BatchDescription\") VALUES (?, ?)", {customer.batchId, "bench"}});
    DbError e;
    if (!tx.commit(&e))
        qFatal("seeding failed: %s", qPrintable(e.message()));
}

// Sets the prompter's folder but does not install it, which is left to the caller. The written
// file disappears with the temporary folder on return. A run that reports another number of payees
// than the customer has counts as failed, even when its outcome is Written.
bool WriteCustomerBatch(DbConnection& db, const BenchCustomer& customer, FolderPrompter& prompter)
{
    QTemporaryDir out;
    prompter.folder = out.path();
    int payees = 0;
    return BatchOutputs::GenerateFireFile(
               db, customer.batchId, customer.members(), BenchTransmitter(), "BENCH", &payees)
        == BatchOutputs::Outcome::Written
        && payees == customer.payees();
}

void SettleWrites(DbConnection& db)
{
    // A server that refuses the checkpoint (a user without the right) still has its files written
    // back by the system.
    if (db.engine() == DbEngine::PostgreSQL)
        db.exec({QStringLiteral("CHECKPOINT"), {}});
    ::sync();
}

void ForgetRuns(DbConnection& db, const QString& batchId)
{
    const QString runs = QStringLiteral("SELECT \"RunID\" FROM \"TWKBatchFiles\" WHERE \"BatchID\" = ?");
    // "TWKBatchFiles" comes last because the subquery finds the batch's runs in it; emptied first,
    // it would leave the other two deletes nothing to match.
    for (const char* table : {"TWKBatchFilePayees", "TWKBatchFileOrders", "TWKBatchFiles"})
        FixtureExec(db,
            {QStringLiteral("DELETE FROM \"%1\" WHERE \"RunID\" IN (%2)").arg(QLatin1String(table), runs), {batchId}});
}

// The runs state 500 payees an order, but no payee rows are inserted for them, here or in
// InsertWrittenRuns.
QList<WrittenRun> SeedWrittenRuns(DbConnection& db, int runs, const std::function<bool(int)>& transmitted)
{
    constexpr qint64 kFirstOrder = 100000;
    QList<WrittenRun> written;
    for (int k = 0; k < runs; ++k) {
        // The integer division spreads the runs over four years in order: of 10 runs, 0 to 2 fall
        // in 2008, 3 and 4 in 2009, 5 to 7 in 2010, and 8 and 9 in 2011.
        WrittenRun r {QStringLiteral("e0000000-0000-4000-8000-%1").arg(100000000000LL + k),
            QStringLiteral("FB-%1").arg(k), 2008 + k * 4 / runs, {}, 500, transmitted(k)};
        for (int j = 0; j < kOrdersPerRun; ++j)
            r.orders << kFirstOrder + qint64(k) * kOrdersPerRun + j;
        written << r;
    }
    TransactionScope tx(db);
    tx.writeInBulk();
    InsertWrittenRuns(db, written);
    DbError e;
    if (!tx.commit(&e))
        qFatal("seeding failed: %s", qPrintable(e.message()));
    return written;
}

void InsertWrittenRuns(DbConnection& db, const QList<WrittenRun>& runs)
{
    // Every value bound, so that the server takes the rows many to a statement.
    const QString digest = QString::fromLatin1(QByteArray(32, '\x5a').toBase64());
    for (const WrittenRun& r : runs) {
        QStringList members;
        for (const qint64 order : r.orders)
            members << QString::number(order);
        const QString stamp = Stamp(r.year);
        // The stamp loses its punctuation, so batch FB2008-0 gets
        // IRST-FB2008-0-20090215103000.irs. Only the name is stored; no file is made.
        const QString file = QStringLiteral("/srv/fire/IRST-%1-%2.irs")
                                 .arg(r.batchId, QString(stamp).remove(u'-').remove(u' ').remove(u':'));
        // A sent run of form year 2008 stores FB2009 and 2009-02-15 on two lines under
        // "Transmitted", and an unsent one stores null. The batch row below takes its state from
        // the same flag, so the two agree.
        FixtureExec(db,
            {"INSERT INTO \"TWKBatchFiles\" (\"RunID\", \"Kind\", \"BatchID\", \"Seq\", \"State\", \"Files\", "
             "\"Payees\", \"Members\", \"Started\", \"Finished\", \"WhoStamp\", \"Transmitted\", \"Machine\") "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {r.runId, "FIRE", r.batchId, 1, "D", file, r.orders.size() * r.payeesEach, members.join(u','), stamp,
                    stamp, "OPER",
                    r.transmitted ? QVariant(QStringLiteral("FB%1\n%2").arg(r.year + 1).arg(stamp.left(10)))
                                  : SqlStatement::null(),
                    "OPS-1"}});
        FixtureExec(db,
            {"INSERT INTO \"TWKFBatches\" (\"BatchID\", \"TransState\", \"TransDate\", \"IRSOrderID\", "
             "\"BatchDescription\", \"BatchYear\", \"OrderQty\", \"WhoStamp\", \"DateStamp\") "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {r.batchId, r.transmitted ? "T" : "", r.transmitted ? stamp.left(10) : QString(),
                    QStringLiteral("FB%1").arg(r.year + 1), "season", QString::number(r.year),
                    QString::number(r.orders.size() * r.payeesEach), "OPER", stamp}});
    }
    // A second pass, so that every run and batch row is in before the rows that name them by
    // "RunID" or "BatchID".
    for (const WrittenRun& r : runs) {
        const QString stamp = Stamp(r.year);
        for (qsizetype i = 0; i < r.orders.size(); ++i) {
            FixtureExec(db,
                {"INSERT INTO \"TWKFBOrders\" (\"BatchID\", \"Seq\", \"OrderID\", \"WhoStamp\", \"DateStamp\") "
                 "VALUES (?, ?, ?, ?, ?)",
                    {r.batchId, qint64(i + 1), r.orders[i], "OPER", stamp}});
            FixtureExec(db,
                {"INSERT INTO \"TWKBatchFileOrders\" (\"RunID\", \"OrderID\", \"Payees\", \"FormYear\", "
                 "\"Digest\") VALUES (?, ?, ?, ?, ?)",
                    {r.runId, r.orders[i], r.payeesEach, QString::number(r.year), digest}});
            // The order number is bound as text here and as a number in the two inserts above.
            FixtureExec(db,
                {"INSERT INTO \"TWKBatchFileMembers\" (\"RunID\", \"OrderID\") VALUES (?, ?)",
                    {r.runId, QString::number(r.orders[i])}});
        }
    }
}

SeasonMade SeedSeason(DbConnection& db, const SeasonShape& shape)
{
    QElapsedTimer clock;
    clock.start();
    const DbEngine engine = db.engine();
    const qint64 payers = shape.otherPayers;
    // The payee formula below multiplies by 7919, which shares no factor with the pool size, so it
    // gives distinct TINs as long as the payees fit the pool. At 500 each that allows 10000
    // payers; beyond it, payers would begin to share payees.
    if (payers * kPayeesEach > kTinPool)
        qFatal("a season of more than %lld other payers does not fit the pool of TINs", kTinPool / kPayeesEach);
    // Rounded up: 1001 payers need 51 runs a year, the last with a single order.
    const qint64 runsAYear = (payers + kOrdersPerRun - 1) / kOrdersPerRun;
    const qint64 seasonRuns = kYears * runsAYear;
    SeasonMade made;

    TransactionScope tx(db);
    tx.writeInBulk();
    // Made inside the transaction, so that a rollback also brings the dropped keys back.
    KeysAside aside(db, {QStringLiteral("TWKBatchFilePayees"), QStringLiteral("FiledPayees")});

    // The runs: the other payers' orders twenty to a run, one run in twenty never sent; each
    // customer's orders of a year in one run.
    QList<WrittenRun> runs;
    for (int y = 0; y < kYears; ++y) {
        for (qint64 k = 0; k < runsAYear; ++k) {
            // With 1000 payers there are 50 runs a year, so y = 1 and k = 3 make run 53 with
            // orders 10001060 to 10001079. The test for 19 is repeated as the ledger's condition
            // below, and the two must stay alike.
            WrittenRun r {RunId(y * runsAYear + k), QStringLiteral("FB%1-%2").arg(kFirstYear + y).arg(k),
                kFirstYear + y, {}, kPayeesEach, (y * runsAYear + k) % 20 != 19};
            for (qint64 p = k * kOrdersPerRun; p < std::min(payers, (k + 1) * kOrdersPerRun); ++p)
                r.orders << kSeasonOrders + y * payers + p;
            runs << r;
        }
    }
    for (qsizetype c = 0; c < shape.returning.size(); ++c) {
        const BenchCustomer& customer = shape.returning[c];
        for (int y = 0; y < kYears; ++y) {
            // The customers' runs are numbered on from the other payers', four to a customer, so
            // that no run key is used twice.
            WrittenRun r {RunId(seasonRuns + c * kYears + y),
                QStringLiteral("%1-%2").arg(customer.batchId).arg(kFirstYear + y), kFirstYear + y, {},
                customer.payeesEach};
            for (const qint64 order : customer.orderIds())
                r.orders << kEarlierOrders + y * 100000 + order;
            runs << r;
        }
    }
    InsertWrittenRuns(db, runs);
    made.runs = int(runs.size());

    // The order companies of the earlier years, standing (a payer files a company a year), and
    // their orders.
    const QString company = QStringLiteral(
        "INSERT INTO \"Company\" (\"CompanyID\", \"TWKOrderID\", \"TaxID\", \"Name1\", \"Address1\", \"City\", "
        "\"State\", \"ZipCode\", \"FormYear\", \"WhoStamp\", \"DateStamp\")");
    const QString order = QStringLiteral(
        "INSERT INTO \"TWKOrders\" (\"OrderID\", \"CompanyID\", \"OrderType\", \"IRSTransState\", \"WhoStamp\")");
    // The other payers: order i is payer i % payers's of year i / payers.
    const QString seasonOrder = QStringLiteral("(%1 + i)").arg(kSeasonOrders);
    // With 1000 payers, row 2345 is order 10002345 of company S10002345, with TaxID 500000345 and
    // form year 2010. The TaxID comes back each year while the order and company are new.
    FixtureExec(db,
        FromSeries(engine, company,
            QStringLiteral("'S' || CAST(%1 AS TEXT), CAST(%1 AS TEXT), CAST(500000000 + i % %2 AS TEXT), "
                           "'Season Payer', '1 Main St', 'Columbus', 'OH', '43215', CAST(%3 + i / %2 AS TEXT), "
                           "'OPER', '2008-01-10 09:00:00'")
                .arg(seasonOrder)
                .arg(payers)
                .arg(kFirstYear),
            kYears * payers));
    FixtureExec(db,
        FromSeries(engine, order,
            QStringLiteral("%1, 'S' || CAST(%1 AS TEXT), 'SOFTWARE', 'T', 'OPER'").arg(seasonOrder), kYears * payers));
    for (const BenchCustomer& customer : shape.returning) {
        // Order n (from 0) of year i / orders is i % orders.
        const QString earlier = QStringLiteral("(%1 + (i / %2) * 100000 + %3 + i % %2)")
                                    .arg(kEarlierOrders)
                                    .arg(customer.orders)
                                    .arg(customer.firstOrder);
        // For three orders from 1000, row 4 is the second order of the second year: 20101001,
        // company E20101001. Its TaxID is payerTin + 1, the one SeedCustomer gives the customer's
        // second company.
        FixtureExec(db,
            FromSeries(engine, company,
                QStringLiteral("'E' || CAST(%1 AS TEXT), CAST(%1 AS TEXT), CAST(%2 + i % %3 AS TEXT), "
                               "'Returning Payer', '1 Main St', 'Columbus', 'OH', '43215', "
                               "CAST(%4 + i / %3 AS TEXT), 'OPER', '2008-01-10 09:00:00'")
                    .arg(earlier)
                    .arg(customer.payerTin)
                    .arg(customer.orders)
                    .arg(kFirstYear),
                qint64(kYears) * customer.orders));
        FixtureExec(db,
            FromSeries(engine, order,
                QStringLiteral("%1, 'E' || CAST(%1 AS TEXT), 'SOFTWARE', 'T', 'OPER'").arg(earlier),
                qint64(kYears) * customer.orders));
    }

    // The record and the ledger: the other payers' rows, payee by payee (row i is payee i % 500 of
    // payer (i / 500) % payers in year i / (500 * payers)), and each customer's.
    {
        const QString y = QStringLiteral("(i / %1)").arg(kPayeesEach * payers);
        // The space after the modulo sign matters: these texts pass through further arg() calls,
        // which would read a percent sign followed directly by a digit as a place marker.
        const QString p = QStringLiteral("((i / %1) % %2)").arg(kPayeesEach).arg(payers);
        const QString s = QStringLiteral("(i % %1)").arg(kPayeesEach);
        const QString run = QStringLiteral("(%1 * %2 + %3 / %4)").arg(y).arg(runsAYear).arg(p).arg(kOrdersPerRun);
        // With 1000 payers, row 1234567 has y = 2, p = 469 and s = 67, which gives run 123, order
        // 10002469, payer 500000469 and payee 102536074. The year is not part of the payee's
        // formula, so a payer has the same payees every year.
        const FiledRows rows {run, QStringLiteral("(%1 + %2 * %3 + %4)").arg(kSeasonOrders).arg(y).arg(payers).arg(p),
            QStringLiteral("'S'"), QStringLiteral("CAST(500000000 + %1 AS TEXT)").arg(p),
            QStringLiteral("CAST(%1 + %2 AS TEXT)").arg(kFirstYear).arg(y),
            QStringLiteral("CAST(100000001 + ((%1 * %2 + %3) * 7919) % %4 AS TEXT)")
                .arg(p)
                .arg(kPayeesEach)
                .arg(s)
                .arg(kTinPool),
            s};
        // Unsent runs stay in the record but not in the ledger: 1000 payers make 2000000 record
        // rows and 1900000 ledger rows.
        InsertFiled(
            db, rows, qint64(kYears) * payers * kPayeesEach, QStringLiteral(" WHERE %1 % 20 <> 19").arg(run), made);
    }
    for (qsizetype c = 0; c < shape.returning.size(); ++c) {
        const BenchCustomer& customer = shape.returning[c];
        const qint64 perYear = qint64(customer.orders) * customer.payeesEach;
        const QString y = QStringLiteral("(i / %1)").arg(perYear);
        const QString n = QStringLiteral("((i / %1) % %2)").arg(customer.payeesEach).arg(customer.orders);
        const QString s = QStringLiteral("(i % %1)").arg(customer.payeesEach);
        // Payer and payee TINs come out as those SeedCustomer gives the current orders, so each
        // current payee also stands in the four earlier years.
        const FiledRows rows {QStringLiteral("(%1 + %2)").arg(seasonRuns + c * kYears).arg(y),
            QStringLiteral("(%1 + %2 * 100000 + %3 + %4)").arg(kEarlierOrders).arg(y).arg(customer.firstOrder).arg(n),
            QStringLiteral("'E'"), QStringLiteral("CAST(%1 + %2 AS TEXT)").arg(customer.payerTin).arg(n),
            QStringLiteral("CAST(%1 + %2 AS TEXT)").arg(kFirstYear).arg(y),
            QStringLiteral("CAST(%1 + %2 * %3 + %4 + 1 AS TEXT)")
                .arg(customer.payeeTin)
                .arg(n)
                .arg(customer.payeesEach)
                .arg(s),
            s};
        InsertFiled(db, rows, kYears * perYear, {}, made);
    }
    // Has to follow the last insert and precede the commit. Adding the foreign keys back checks
    // the loaded rows, so a payee row whose run is absent fails here.
    aside.restore();
    DbError e;
    if (!tx.commit(&e))
        qFatal("seeding failed: %s", qPrintable(e.message()));
    // PostgreSQL does not allow VACUUM inside a transaction, so this waits for the commit. Its
    // time is part of the seconds reported.
    if (engine == DbEngine::PostgreSQL)
        for (const char* table : {"TWKBatchFilePayees", "FiledPayees", "TWKBatchFiles", "TWKBatchFileOrders",
                 "TWKBatchFileMembers", "TWKFBatches", "TWKFBOrders", "Company", "TWKOrders"})
            FixtureExec(db, {QStringLiteral("VACUUM ANALYZE ") + SqlDialect::quote(QString::fromLatin1(table)), {}});
    made.seconds = double(clock.elapsed()) / 1000.0;
    std::fprintf(stderr, "season seeded on %s in %.0f s: %lld record rows, %lld ledger rows, %d runs\n",
        engine == DbEngine::PostgreSQL ? "PostgreSQL" : "SQLite", made.seconds, made.recordRows, made.ledgerRows,
        made.runs);
    return made;
}

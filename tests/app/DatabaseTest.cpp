#include "app/BulkInserts.h"
#include "app/CommitNotice.h"
#include "app/PreparedStatements.h"
#include "app/RecordsetHelpers.h"
#include "app/RowScan.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "data/DbSchema.h"
#include "support/HeardCommits.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

class Database : public ::testing::TestWithParam<DbEngine>
{
protected:
    // A scratch table of the test's own, with a text, an integer and a byte column.
    static void makeScratch(DbConnection& db)
    {
        const QString sql = QStringLiteral("CREATE TABLE \"Scratch\" (\"Key\" TEXT PRIMARY KEY, \"Txt\" TEXT, "
                                           "\"Num\" INTEGER, \"Pic\" %1)")
                                .arg(db.dialect().blobType());
        ASSERT_TRUE(db.exec({sql, {}}));
    }
    static bool insert(DbConnection& db, const QString& key, const QVariant& text = QStringLiteral("x"))
    {
        return db.exec({QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\") VALUES (?, ?)"), {key, text}});
    }
    static int count(DbConnection& db, const QString& where = QStringLiteral("1 = 1"), const QVariantList& binds = {})
    {
        auto q = db.select({QStringLiteral("SELECT COUNT(*) FROM \"Scratch\" WHERE ") + where, binds});
        return q && q->next() ? q->value(0).toInt() : -1;
    }
};

TEST_P(Database, NewDatabaseHasSchemaAndVersionRow)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    EXPECT_TRUE(db.hasTable(QStringLiteral("SchemaVersion")));
    auto q = db.select({QStringLiteral("SELECT \"Version\" FROM \"SchemaVersion\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), DbSchema::CurrentVersion);
    EXPECT_FALSE(q->next());
    q.reset();
    EXPECT_TRUE(DbSchema::check(db));

    // A database written by a newer program is refused, not misread.
    ASSERT_TRUE(
        db.exec({QStringLiteral("UPDATE \"SchemaVersion\" SET \"Version\" = ?"), {DbSchema::CurrentVersion + 1}}));
    DbError e;
    EXPECT_FALSE(DbSchema::check(db, &e));
    EXPECT_TRUE(e.text.contains(QStringLiteral("schema version")));
}

TEST_P(Database, BlankAndNullStayDistinctAndValuesRoundTripUnchanged)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    const QString tricky = QStringLiteral("O'Brien & Sons 100% _x_ \"q\" ,;");
    ASSERT_TRUE(insert(db, QStringLiteral("null"), SQLValue(QStringLiteral("   "))));
    ASSERT_TRUE(insert(db, QStringLiteral("blank"), BindText(QString())));
    ASSERT_TRUE(insert(db, QStringLiteral("spaced"), SQLValue(QStringLiteral(" x "))));
    ASSERT_TRUE(insert(db, QStringLiteral("tricky"), BindText(tricky)));

    EXPECT_EQ(count(db, QStringLiteral("\"Txt\" IS NULL")), 1);
    EXPECT_EQ(count(db, QStringLiteral("\"Txt\" = ''")), 1);
    auto q = db.select({QStringLiteral("SELECT \"Key\", \"Txt\" FROM \"Scratch\" ORDER BY \"Key\""), {}});
    ASSERT_TRUE(q);
    QStringList seen;
    while (q->next())
        seen << GetFieldText(*q, QStringLiteral("Key")) + "=" + GetFieldText(*q, QStringLiteral("Txt"));
    EXPECT_EQ(seen, QStringList({"blank=", "null=", "spaced= x ", "tricky=" + tricky}));
}

TEST_P(Database, BytesAndNumbersReadBack)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Num\", \"Pic\") VALUES (?, ?, ?)"),
        {QStringLiteral("k"), 12, bytes}}));
    auto q = db.select({QStringLiteral("SELECT \"Num\", \"Pic\" FROM \"Scratch\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(GetFieldText(*q, QStringLiteral("Num")), QStringLiteral("12"));
    EXPECT_EQ(q->value(1).toByteArray(), bytes);
}

TEST_P(Database, NestedScopesCommitAndRollBackTheirOwnWork)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    {
        TransactionScope outer(db);
        ASSERT_TRUE(outer.ok());
        ASSERT_TRUE(insert(db, QStringLiteral("outer")));
        {
            TransactionScope kept(db);
            ASSERT_TRUE(insert(db, QStringLiteral("kept")));
            EXPECT_TRUE(kept.commit());
        }
        {
            // A failing statement inside an inner unit: the unit is undone, the outer goes on
            // (PostgreSQL would otherwise refuse every later statement of the transaction).
            TransactionScope failed(db);
            ASSERT_TRUE(insert(db, QStringLiteral("dropped")));
            EXPECT_FALSE(insert(db, QStringLiteral("outer"))); // duplicate key
        }
        ASSERT_TRUE(insert(db, QStringLiteral("after")));
        EXPECT_EQ(db.transactionDepth(), 1);
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(count(db), 3);
    EXPECT_EQ(count(db, QStringLiteral("\"Key\" = ?"), {QStringLiteral("dropped")}), 0);

    {
        // The caller owns the transaction: an inner unit that committed is still undone when the
        // caller rolls back.
        TransactionScope caller(db);
        {
            TransactionScope inner(db);
            ASSERT_TRUE(insert(db, QStringLiteral("undone")));
            ASSERT_TRUE(inner.commit());
        }
    }
    EXPECT_EQ(count(db), 3);
    EXPECT_EQ(db.transactionDepth(), 0);
}

// A statement the server refuses aborts the open transaction, which then runs nothing, not even the
// freeing of the statement's prepared form: it is freed once its savepoint or its transaction is
// rolled back, so the session keeps none of them.
TEST_P(Database, AStatementRefusedInATransactionIsFreedWithItsRollback)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite frees a statement in the program";
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    ASSERT_TRUE(insert(db, QStringLiteral("a")));
    const auto prepared = [&db] {
        auto q = db.select({QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements"), {}});
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    const int before = prepared();
    {
        TransactionScope outer(db);
        {
            TransactionScope inner(db);
            EXPECT_FALSE(insert(db, QStringLiteral("a"))); // duplicate key
        }
        ASSERT_TRUE(insert(db, QStringLiteral("b")));
        EXPECT_FALSE(insert(db, QStringLiteral("a")));
    }
    EXPECT_EQ(prepared(), before);
    EXPECT_EQ(count(db), 1);
    EXPECT_EQ(db.transactionDepth(), 0);
}

// An all-or-nothing unit gives its inner units no savepoint: once one of them fails, neither an
// inner commit nor the unit's own can keep anything, whether it is the transaction or a
// savepoint in a caller's; a unit whose inner units all commit keeps their work.
TEST_P(Database, AllOrNothingUnitCannotKeepWorkAfterAFailedInnerUnit)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    ASSERT_TRUE(insert(db, QStringLiteral("before")));
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "inside a caller's transaction" : "the transaction itself");
        std::optional<TransactionScope> caller;
        if (nested) {
            caller.emplace(db);
            ASSERT_TRUE(insert(db, QStringLiteral("caller")));
        }
        {
            TransactionScope run(db);
            run.undoWholeOnFailure();
            {
                TransactionScope row(db);
                ASSERT_TRUE(insert(db, QStringLiteral("first")));
                ASSERT_TRUE(row.commit());
            }
            {
                // The run carries on as if the failed row did not matter.
                TransactionScope row(db);
                ASSERT_TRUE(insert(db, QStringLiteral("half")));
                EXPECT_FALSE(insert(db, QStringLiteral("before"))); // duplicate key
            }
            if (GetParam() == DbEngine::SQLite) {
                TransactionScope row(db);
                ASSERT_TRUE(insert(db, QStringLiteral("later")));
                DbError e;
                EXPECT_FALSE(row.commit(&e));
                EXPECT_TRUE(e.isSet());
            }
            DbError e;
            EXPECT_FALSE(run.commit(&e));
            EXPECT_TRUE(e.text.contains(QStringLiteral("failed"))) << e.text.toStdString();
        }
        if (nested) {
            // The caller's own work and its transaction are untouched.
            EXPECT_EQ(db.transactionDepth(), 1);
            EXPECT_TRUE(caller->commit());
        }
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_EQ(count(db), nested ? 2 : 1);
        EXPECT_EQ(count(db, QStringLiteral("\"Key\" IN ('first', 'half', 'later')")), 0);
        ASSERT_TRUE(db.exec({QStringLiteral("DELETE FROM \"Scratch\" WHERE \"Key\" = 'caller'"), {}}));
    }

    // Without a failure the inner units' work is kept, and the next unit takes savepoints again.
    {
        TransactionScope run(db);
        run.undoWholeOnFailure();
        for (const QString& key : {QStringLiteral("a"), QStringLiteral("b")}) {
            TransactionScope row(db);
            ASSERT_TRUE(insert(db, key));
            ASSERT_TRUE(row.commit());
        }
        ASSERT_TRUE(run.commit());
    }
    {
        TransactionScope outer(db);
        {
            TransactionScope failed(db);
            EXPECT_FALSE(insert(db, QStringLiteral("a")));
        }
        ASSERT_TRUE(insert(db, QStringLiteral("c")));
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(count(db), 4);
}

// A bulk write holds plain row inserts back on a server and sends them many to a statement. It
// stores exactly what the same rows written one by one store; a child row is never sent before
// the row it refers to, though its table's rows were held first; a read sees every row asked for
// before it. Rows copied into the server store the same.
TEST_P(Database, BulkWriteStoresWhatRowsWrittenOneByOneStore)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    ASSERT_TRUE(db.exec({QStringLiteral("CREATE TABLE \"Mom\" (\"Id\" TEXT PRIMARY KEY, \"Txt\" TEXT, \"Num\" INTEGER, "
                                        "\"Pic\" %1)")
                             .arg(db.dialect().blobType()),
        {}}));
    ASSERT_TRUE(db.exec({QStringLiteral("CREATE TABLE \"Kid\" (\"Id\" TEXT PRIMARY KEY, \"Parent\" TEXT NOT NULL "
                                        "REFERENCES \"Mom\" (\"Id\"))"),
        {}}));
    const QVariant texts[] = {QString(), QStringLiteral(""), QStringLiteral("a\"b"), QStringLiteral("back\\slash"),
        QStringLiteral("{brace},comma"), QStringLiteral("NULL"), QStringLiteral(" spaced "), QStringLiteral("'quote"),
        QStringLiteral("\u00fcn\u00ef \u20ac"), QStringLiteral("tab\there"), QStringLiteral("two\nlines\r\n"),
        QStringLiteral("\\N")};
    const QVariant numbers[] = {0, -7, qlonglong(2147483647), QVariant(QMetaType::fromType<int>()), 12};
    const QVariant pictures[] = {QByteArray(), QByteArray(""), QByteArray("\0\\\"{},x", 7), QByteArray(1, char(0xff))};
    const auto mom = [&](const QString& id, int i) -> SqlStatement {
        return {QStringLiteral("INSERT INTO \"Mom\" (\"Id\", \"Txt\", \"Num\", \"Pic\") VALUES (?, ?, ?, ?)"),
            {id, texts[i % std::size(texts)], numbers[i % std::size(numbers)], pictures[i % std::size(pictures)]}};
    };
    const auto count = [&](const char* table) {
        auto q = db.select({QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1StringView(table)), {}});
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    constexpr int kRows = 2 * BulkInserts::kRowsPerStatement + 7;
    // Each child refers to the mother written just before it; the first to one already stored.
    const auto writeAll = [&](const QString& prefix, const std::function<bool(const SqlStatement&)>& write) {
        ASSERT_TRUE(db.exec(mom(prefix + u'0', 0)));
        for (int i = 0; i < kRows; ++i) {
            ASSERT_TRUE(write({QStringLiteral("INSERT INTO \"Kid\" (\"Id\", \"Parent\") VALUES (?,?)"),
                {prefix + QString::number(i), prefix + QString::number(i)}}));
            ASSERT_TRUE(write(mom(prefix + QString::number(i + 1), i + 1)));
        }
    };
    writeAll(QStringLiteral("o"), [&](const SqlStatement& st) { return db.exec(st); });
    TransactionScope caller(db);
    {
        TransactionScope run(db);
        run.writeInBulk();
        PreparedStatements prepared;
        int written = 0;
        writeAll(QStringLiteral("b"), [&](const SqlStatement& st) {
            if (++written == kRows) {
                EXPECT_EQ(count("Kid"), kRows + kRows / 2);
            }
            return written % 2 ? prepared.exec(db, st) : db.exec(st);
        });
        ASSERT_TRUE(run.commit());
    }
    // The caller's transaction sees them, and keeps them.
    EXPECT_EQ(count("Kid"), 2 * kRows);
    ASSERT_TRUE(caller.commit());
    EXPECT_EQ(count("Mom"), 2 * (kRows + 1));

    const auto stored = [&](const QString& prefix) {
        QStringList rows;
        auto q = db.select({QStringLiteral("SELECT \"Id\", \"Txt\", \"Num\", \"Pic\" FROM \"Mom\" WHERE \"Id\" LIKE ?"),
            {prefix + u'%'}});
        while (q && q->next()) {
            QString row = q->value(0).toString().mid(1);
            for (int c = 1; c <= 3; ++c) {
                const QVariant v = q->value(c);
                row += v.isNull() ? QStringLiteral("|-")
                                  : u'|' + (c == 3 ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString());
            }
            rows << row;
        }
        rows.sort();
        return rows.join(QChar(0x1e)).toStdString(); // apart from the line ends the texts hold
    };
    const std::string oneByOne = stored(QStringLiteral("o"));
    EXPECT_EQ(std::count(oneByOne.begin(), oneByOne.end(), '\x1e'), kRows);
    EXPECT_EQ(stored(QStringLiteral("b")), oneByOne);
    if (GetParam() != DbEngine::PostgreSQL)
        return;
    // By COPY, mothers before their children, inside the caller's transaction, after a held row.
    QList<QVariantList> moms, kids;
    for (int i = 0; i <= kRows; ++i)
        moms << mom(QStringLiteral("c%1").arg(i), i).binds;
    for (int i = 0; i < kRows; ++i)
        kids << QVariantList {QStringLiteral("c%1").arg(i), QStringLiteral("c%1").arg(i)};
    TransactionScope copied(db);
    copied.writeInBulk();
    ASSERT_TRUE(db.exec(mom(QStringLiteral("held"), 0)));
    DbError e;
    ASSERT_TRUE(db.copyRows(QStringLiteral("INSERT INTO \"Mom\" (\"Id\", \"Txt\", \"Num\", \"Pic\")"), moms, &e))
        << e.text.toStdString();
    ASSERT_TRUE(db.copyRows(QStringLiteral("INSERT INTO \"Kid\" (\"Id\", \"Parent\")"), kids, &e))
        << e.text.toStdString();
    ASSERT_TRUE(copied.commit(&e)) << e.text.toStdString();
    EXPECT_EQ(stored(QStringLiteral("c")), oneByOne);
    EXPECT_EQ(count("Kid"), 3 * kRows);
    EXPECT_EQ(count("Mom"), 3 * (kRows + 1) + 1);
}

// Rows whose text runs over several of the pieces COPY sends arrive whole: a value that needs
// escaping, or holds characters beyond ASCII, reads back as it was wherever a piece ends.
TEST_P(Database, RowsCopiedInPiecesArriveWhole)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "COPY is the server's";
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("tab\there"),
        QStringLiteral("\u00fcn\u00ef \u20ac"), QStringLiteral("back\\slash"), QStringLiteral("two\nlines\r\n"),
        QString(), QStringLiteral(""), QStringLiteral("\\N")};
    QList<QVariantList> rows;
    qsizetype bytes = 0;
    for (int i = 0; bytes < 3 * qsizetype(BulkInserts::kCopyChunk); ++i) {
        const QString& text = texts[i % std::size(texts)];
        rows << QVariantList {QStringLiteral("k%1").arg(i, 6, 10, QChar(u'0')), text, i};
        bytes += 16 + text.toUtf8().size();
    }
    TransactionScope tx(db);
    DbError e;
    ASSERT_TRUE(db.copyRows(QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\", \"Num\")"), rows, &e))
        << e.text.toStdString();
    ASSERT_TRUE(tx.commit(&e)) << e.text.toStdString();
    auto q = db.select({QStringLiteral("SELECT \"Key\", \"Txt\", \"Num\" FROM \"Scratch\" ORDER BY \"Key\""), {}});
    ASSERT_TRUE(q);
    int read = 0;
    for (; q->next(); ++read) {
        ASSERT_LT(read, rows.size());
        const QVariantList& row = rows[read];
        EXPECT_EQ(q->value(0).toString(), row[0].toString());
        EXPECT_EQ(q->value(1).isNull(), row[1].toString().isNull()) << read;
        EXPECT_EQ(q->value(1).toString(), row[1].toString()) << read;
        EXPECT_EQ(q->value(2).toInt(), row[2].toInt());
    }
    EXPECT_EQ(read, rows.size());
}

// Rows copied into the server that break a key, or a text holding a NUL character, fail the copy
// with the server's words or naming the row, and the unit that copied them leaves nothing.
TEST_P(Database, CopiedRowsThatAreRefusedLeaveNothing)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "COPY is the server's";
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    ASSERT_TRUE(insert(db, QStringLiteral("before")));
    const QString head = QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\", \"Num\")");
    const QList<QVariantList> twice {
        {QStringLiteral("new"), QStringLiteral("x"), 1}, {QStringLiteral("before"), QStringLiteral("y"), 2}};
    const QList<QVariantList> nul {{QStringLiteral("k7"), QStringLiteral("a") + QChar(0) + u'b', 7}};
    for (const QList<QVariantList>* rows : {&twice, &nul}) {
        TransactionScope caller(db);
        ASSERT_TRUE(insert(db, QStringLiteral("caller")));
        {
            TransactionScope run(db);
            DbError e;
            EXPECT_FALSE(db.copyRows(head, *rows, &e));
            EXPECT_TRUE(
                e.text.contains(rows == &nul ? QStringLiteral("row (Key k7, Num 7)") : QStringLiteral("(before)")))
                << e.text.toStdString();
        }
        // The caller's own work stands, and the connection takes its next statement.
        ASSERT_TRUE(caller.commit());
        EXPECT_EQ(count(db), 2);
        ASSERT_TRUE(db.exec({QStringLiteral("DELETE FROM \"Scratch\" WHERE \"Key\" = 'caller'"), {}}));
    }
}

// A held row the server refuses fails the statement that sends it and undoes the whole unit, with
// the server's words naming the row; a unit undone drops the rows it held, so none reach a later
// transaction.
TEST_P(Database, BulkWriteThatFailsOrIsUndoneLeavesNothing)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    ASSERT_TRUE(insert(db, QStringLiteral("before")));
    {
        TransactionScope run(db);
        run.writeInBulk();
        // Each row in a unit of its own, as a record's write takes one.
        const auto write = [&](const QString& key) {
            TransactionScope row(db);
            return insert(db, key) && row.commit();
        };
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(write(QStringLiteral("r%1").arg(i)));
        EXPECT_EQ(!write(QStringLiteral("before")), GetParam() == DbEngine::SQLite); // a server hears of it later
        write(QStringLiteral("after"));
        DbError e;
        EXPECT_FALSE(run.commit(&e));
        if (GetParam() == DbEngine::PostgreSQL) {
            EXPECT_TRUE(e.text.contains(QStringLiteral("(before)"))) << e.text.toStdString();
        }
    }
    if (GetParam() == DbEngine::PostgreSQL) {
        // A statement's worth goes out while more rows come, and the server's answer is read
        // later: the refusal fails the next statement of any kind, and the unit.
        TransactionScope run(db);
        run.writeInBulk();
        ASSERT_TRUE(insert(db, QStringLiteral("before")));
        for (int i = 0; i < BulkInserts::kRowsPerStatement + 5; ++i)
            ASSERT_TRUE(insert(db, QStringLiteral("p%1").arg(i)));
        DbError e;
        EXPECT_FALSE(db.select({QStringLiteral("SELECT 1"), {}}, &e));
        EXPECT_TRUE(e.text.contains(QStringLiteral("(before)"))) << e.text.toStdString();
        EXPECT_TRUE(db.tableNames().isEmpty());
        EXPECT_FALSE(run.commit());
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(count(db), 1);
    {
        TransactionScope undone(db);
        undone.writeInBulk();
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(insert(db, QStringLiteral("u%1").arg(i)));
    }
    {
        TransactionScope later(db);
        ASSERT_TRUE(insert(db, QStringLiteral("later")));
        ASSERT_TRUE(later.commit());
    }
    EXPECT_EQ(count(db), 2);
}

// A text holding a NUL character in a bulk write is refused when its row is written, naming the
// column and the row, and the unit leaves nothing.
TEST_P(Database, BulkWriteOfANulIsRefusedNamingColumnAndRow)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    {
        TransactionScope run(db);
        run.writeInBulk();
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(insert(db, QStringLiteral("r%1").arg(i)));
        DbError e;
        const bool written
            = db.exec({QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\", \"Num\") VALUES (?, ?, ?)"),
                          {QStringLiteral("k7"), QStringLiteral("a") + QChar(0) + u'b', 7}},
                &e);
        if (GetParam() == DbEngine::PostgreSQL) {
            EXPECT_FALSE(written);
            EXPECT_EQ(e.text,
                QStringLiteral("The value of the column Txt in the row (Key k7, Num 7) of the table Scratch "
                               "holds a NUL character, which the database server cannot store."));
        }
    }
    EXPECT_EQ(count(db), 0);
}

// The lists hear of what a transaction wrote once it is committed: once per transaction however
// many rows and units wrote it (a bulk run's thousands of rows included), only the kinds of the
// units kept, nothing of work undone, of rows no list shows or of statements that changed nothing;
// outside a transaction a write is heard at once.
TEST_P(Database, CommitsTellTheDataKindsTheyWroteOnce)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    HeardCommits heard;
    const auto write = [&](const QString& sql, const QVariantList& binds) {
        TransactionScope unit(db);
        return db.exec({sql, binds}) && unit.commit();
    };
    const QString company = QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\") VALUES (?)");
    const QString customer = QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\") VALUES (?)");

    ASSERT_TRUE(db.exec({company, {QStringLiteral("AUTO")}}));
    EXPECT_EQ(heard.take(), std::vector<DataKinds> {DataKinds {DataKind::Companies}});

    {
        TransactionScope tx(db);
        ASSERT_TRUE(write(QStringLiteral("INSERT INTO \"TWKOrders\" (\"OrderID\") VALUES (?)"), {1}));
        {
            TransactionScope undone(db);
            ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"TWKPayments\" (\"OrderID\") VALUES (?)"), {1}}));
        }
        PreparedStatements prepared;
        ASSERT_TRUE(prepared.exec(db,
            {QStringLiteral("UPDATE \"Company\" SET \"Name1\" = ? WHERE \"CompanyID\" = ?"),
                {QStringLiteral("Renamed"), QStringLiteral("AUTO")}}));
        ASSERT_TRUE(db.exec(
            {QStringLiteral("DELETE FROM \"TWKCustomers\" WHERE \"CustomerID\" = ?"), {QStringLiteral("none")}}));
        ASSERT_TRUE(insert(db, QStringLiteral("scratch")));
        EXPECT_TRUE(heard.take().empty()) << "nothing before the commit";
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(heard.take(), (std::vector<DataKinds> {DataKinds {DataKind::Orders, DataKind::Companies}}));

    {
        TransactionScope run(db);
        run.writeInBulk();
        for (int i = 0; i < 2 * BulkInserts::kRowsPerStatement + 7; ++i)
            ASSERT_TRUE(write(customer, {QStringLiteral("C%1").arg(i)}));
        ASSERT_TRUE(run.commit());
    }
    EXPECT_EQ(heard.take(), std::vector<DataKinds> {DataKinds {DataKind::Customers}});

    {
        TransactionScope undone(db);
        ASSERT_TRUE(write(company, {QStringLiteral("GONE")}));
        ASSERT_TRUE(write(customer, {QStringLiteral("GONE")}));
    }
    {
        TransactionScope failed(db);
        failed.undoWholeOnFailure();
        ASSERT_TRUE(write(company, {QStringLiteral("GONE")}));
        EXPECT_FALSE(write(company, {QStringLiteral("AUTO")})); // duplicate key
        EXPECT_FALSE(failed.commit());
    }
    EXPECT_TRUE(heard.take().empty());
    EXPECT_EQ(db.transactionDepth(), 0);
}

// The lists learn of a write from the table its statement names. A write of any other shape is
// caught in the tests: every test program fails a test that runs one.
TEST_P(Database, AWriteWhoseTableCannotBeReadFailsTheTest)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    const QString hidden = QStringLiteral("WITH \"New\" AS (SELECT 'HIDDEN' AS \"ID\") INSERT INTO \"Company\" "
                                          "(\"CompanyID\") SELECT \"ID\" FROM \"New\"");
    HeardCommits heard;
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(db.exec({hidden, {}})), "A write the lists cannot read");
    EXPECT_TRUE(heard.take().empty()) << "the row is written, and no list is told";
    PreparedStatements prepared;
    EXPECT_NONFATAL_FAILURE(
        prepared.exec(db, {QStringLiteral("UPDATE Company SET \"Name1\" = ?"), {QStringLiteral("x")}}),
        "A write the lists cannot read");
    EXPECT_NONFATAL_FAILURE(
        db.select({QStringLiteral(" DELETE FROM \"Company\""), {}}), "A write the lists cannot read");
}

TEST(CommitNotice, ReadsTheTableOfAWriteOnlyFromItsOwnShape)
{
    using Shape = CommitNotice::WriteShape;
    const std::pair<const char*, Shape> cases[] = {
        {"INSERT INTO \"Company\" (\"CompanyID\") VALUES (?)", Shape::NamedTable},
        {"update \"Recipient\" SET \"City\" = ?", Shape::NamedTable},
        {"DELETE FROM \"Batch\" WHERE \"BatchID\" = ?", Shape::NamedTable},
        {"INSERT INTO \"Scratch\" (\"Key\") SELECT * FROM unnest(CAST($1 AS text[]))", Shape::NamedTable},
        {"INSERT OR REPLACE INTO \"Company\" (\"CompanyID\") VALUES (?)", Shape::Unreadable},
        {"REPLACE INTO \"Company\" (\"CompanyID\") VALUES (?)", Shape::Unreadable},
        {"INSERT INTO Company (CompanyID) VALUES (?)", Shape::Unreadable},
        {"UPDATE Recipient SET City = ?", Shape::Unreadable},
        {"\nDELETE FROM \"Company\"", Shape::Unreadable},
        {"WITH \"Gone\" AS (SELECT 1) DELETE FROM \"Company\"", Shape::Unreadable},
        {"TRUNCATE \"Company\"", Shape::Unreadable},
        {"MERGE INTO \"Company\" USING x ON true WHEN MATCHED THEN DELETE", Shape::Unreadable},
        {"SELECT * FROM \"Recipient\" WHERE \"Seq\" = ? FOR UPDATE", Shape::NoWrite},
        {"WITH \"Ids\" AS (SELECT 1 AS \"ID\") SELECT \"ID\" FROM \"Ids\"", Shape::NoWrite},
        {"-- Schema version 3\nCREATE INDEX IF NOT EXISTS \"X\" ON \"Recipient\" (\"Seq\")", Shape::NoWrite},
        {"SAVEPOINT twk_1", Shape::NoWrite},
        {"PRAGMA foreign_keys = ON", Shape::NoWrite},
        {"ANALYZE \"Recipient\"", Shape::NoWrite},
    };
    for (const auto& [sql, shape] : cases)
        EXPECT_EQ(CommitNotice::ShapeOf(QString::fromLatin1(sql)), shape) << sql;
}

// A column of limited length refuses a longer text in a bulk write as it does in a one-row
// INSERT: the rows' arrays are read as the column's bare type, and the column itself checks the
// length, never cuts it.
TEST_P(Database, BulkWriteRefusesATextTooLongForItsColumnAsOneRowDoes)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite keeps any length in a varchar column, by either path";
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    ASSERT_TRUE(db.exec({QStringLiteral("CREATE TABLE \"Short\" (\"Key\" TEXT PRIMARY KEY, \"Code\" VARCHAR(3), "
                                        "\"Mark\" CHAR(2))"),
        {}}));
    const auto row
        = [](const QString& key, const QString& code, const QString& mark = QStringLiteral("x")) -> SqlStatement {
        return {
            QStringLiteral("INSERT INTO \"Short\" (\"Key\", \"Code\", \"Mark\") VALUES (?, ?, ?)"), {key, code, mark}};
    };
    const auto stored = [&] {
        QStringList rows;
        auto q = db.select({QStringLiteral("SELECT \"Key\", \"Code\", \"Mark\" FROM \"Short\" ORDER BY \"Key\""), {}});
        while (q && q->next())
            rows << q->value(0).toString() + u'|' + q->value(1).toString() + u'|' + q->value(2).toString();
        return rows;
    };
    DbError oneRow;
    EXPECT_FALSE(db.exec(row(QStringLiteral("one"), QStringLiteral("abcdef")), &oneRow));
    for (const QString& code : {QStringLiteral("abcdef"), QStringLiteral("abc")}) {
        TransactionScope run(db);
        run.writeInBulk();
        ASSERT_TRUE(db.exec(row(QStringLiteral("b0"), QStringLiteral("ab"), QStringLiteral("yz"))));
        ASSERT_TRUE(db.exec(row(QStringLiteral("b1"), code)));
        DbError bulk;
        EXPECT_EQ(run.commit(&bulk), code.size() <= 3) << code.toStdString();
        if (code.size() > 3) {
            EXPECT_TRUE(bulk.text.contains(QStringLiteral("too long"))) << bulk.text.toStdString();
            EXPECT_TRUE(oneRow.text.contains(QStringLiteral("too long"))) << oneRow.text.toStdString();
            EXPECT_EQ(stored(), QStringList());
        }
    }
    // A fixed-width column keeps its width: "x" is stored padded as the one-row path stores it.
    EXPECT_EQ(stored(), (QStringList {QStringLiteral("b0|ab|yz"), QStringLiteral("b1|abc|x ")}));
}

// A server plans a query over rows written moments before from its statistics: without them a
// join of 100,000 rows ran for minutes. Bulk writes that become permanent leave fresh statistics
// behind; a rolled-back bulk write and a few rows do not pay for them.
TEST_P(Database, BulkWritesLeaveStatisticsOnTheServer)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite plans these statements well without statistics";
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    const auto estimatedRows = [&] {
        auto q = db.select({QStringLiteral("SELECT reltuples FROM pg_class WHERE relname = ?"), {"Scratch"}});
        return q && q->next() ? q->value(0).toDouble() : -2.0;
    };
    const double never = estimatedRows(); // -1: never gathered
    const auto bulk = [&](const QString& prefix, int rows) {
        PreparedStatements prepared;
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(prepared.exec(
                db, {QStringLiteral("INSERT INTO \"Scratch\" (\"Key\") VALUES (?)"), {prefix + QString::number(i)}}));
    };
    {
        TransactionScope undone(db);
        bulk(QStringLiteral("u"), DbConnection::kStatisticsAfterRows);
    }
    EXPECT_EQ(estimatedRows(), never);
    bulk(QStringLiteral("a"), 10); // outside a transaction, too few to matter
    EXPECT_EQ(estimatedRows(), never);

    {
        TransactionScope tx(db);
        bulk(QStringLiteral("b"), DbConnection::kStatisticsAfterRows);
        EXPECT_EQ(estimatedRows(), never); // not before the work is permanent
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(estimatedRows(), double(DbConnection::kStatisticsAfterRows + 10));

    // A table of many rows takes a run of a few thousand more without its statistics gathered
    // again (in a table of millions that costs a second and changes no plan), until the rows
    // written since are a large share of those they counted.
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"Scratch\" (\"Key\") SELECT 'm' || CAST(g AS TEXT) FROM "
                                        "generate_series(1, 20000) g"),
        {}}));
    const double many = 20000 + DbConnection::kStatisticsAfterRows + 10;
    EXPECT_EQ(estimatedRows(), many);
    const auto committed = [&](const QString& prefix, int rows) {
        TransactionScope tx(db);
        bulk(prefix, rows);
        ASSERT_TRUE(tx.commit());
    };
    committed(QStringLiteral("c"), DbConnection::kStatisticsAfterRows);
    EXPECT_EQ(estimatedRows(), many);
    const int share = int(many * DbConnection::kStatisticsShare) + 1 - DbConnection::kStatisticsAfterRows;
    committed(QStringLiteral("d"), share);
    EXPECT_EQ(estimatedRows(), many + DbConnection::kStatisticsAfterRows + share);
}

TEST_P(Database, PreparedRowsStoreTheirOwnValuesWhereTheyRepeatOrTurnNull)
{
    // One prepared statement for every row: a value the row before held is stored again, and a
    // null text, number or picture after an empty or zero one is stored as NULL, and back.
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    const QVariant nullNumber(QMetaType::fromType<int>());
    const QVariant p(QByteArray("p"));
    const QVariant noPicture {QByteArray()};
    struct Row
    {
        QString key;
        QVariant txt, num, pic;
        const char* stored; // text|number|picture, "-" for NULL
    };
    const Row rows[] = {
        {QStringLiteral("a"), QStringLiteral("x"), 1, p, "x|1|p"},
        {QStringLiteral("b"), QStringLiteral("x"), 1, p, "x|1|p"},
        {QStringLiteral("c"), QStringLiteral(""), 0, noPicture, "|0|-"},
        {QStringLiteral("d"), QString(), nullNumber, noPicture, "-|-|-"},
        {QStringLiteral("e"), QStringLiteral(""), 0, p, "|0|p"},
        {QStringLiteral("f"), QStringLiteral("1"), QStringLiteral("1"), p, "1|1|p"},
    };
    PreparedStatements prepared;
    for (const Row& r : rows)
        ASSERT_TRUE(prepared.exec(db,
            {QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\", \"Num\", \"Pic\") "
                            "VALUES (?, ?, ?, ?)"),
                {r.key, r.txt, r.num, r.pic}}));
    auto q = db.select(
        {QStringLiteral("SELECT \"Key\", \"Txt\", \"Num\", \"Pic\" FROM \"Scratch\" ORDER BY \"Key\""), {}});
    ASSERT_TRUE(q);
    for (const Row& r : rows) {
        ASSERT_TRUE(q->next());
        QStringList stored;
        for (int c = 1; c <= 3; ++c) {
            const QVariant v = q->value(c);
            stored << (v.isNull() ? QStringLiteral("-") : c == 3 ? QString::fromLatin1(v.toByteArray()) : v.toString());
        }
        EXPECT_EQ(stored.join(u'|').toStdString(), r.stored) << r.key.toStdString();
    }
}

TEST_P(Database, OtherConnectionSeesOnlyCommittedWork)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    auto other = tdb.openAnother();
    ASSERT_TRUE(other);
    TransactionScope tx(db);
    ASSERT_TRUE(insert(db, QStringLiteral("a")));
    if (GetParam() == DbEngine::PostgreSQL) {
        EXPECT_EQ(count(*other), 0);
    }
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(count(*other), 1);
}

TEST_P(Database, DialectMatchesWithoutCaseAndReadsStampParts)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    ASSERT_TRUE(insert(db, QStringLiteral("1"), QStringLiteral("Smith & Sons")));
    ASSERT_TRUE(insert(db, QStringLiteral("2"), QStringLiteral("100% SMITH")));
    ASSERT_TRUE(insert(db, QStringLiteral("3"), QStringLiteral("2012-03-04 13:05:09")));
    const SqlDialect& d = db.dialect();
    const QString like = d.likeNoCase(SqlDialect::quote(QStringLiteral("Txt")));
    EXPECT_EQ(count(db, like, {QStringLiteral("smith%")}), 1);
    EXPECT_EQ(count(db, like, {QStringLiteral("%smith%")}), 2);
    EXPECT_EQ(count(db, like, {SqlDialect::escapeLike(QStringLiteral("100%")) + QLatin1Char('%')}), 1);
    EXPECT_EQ(count(db, like, {SqlDialect::escapeLike(QStringLiteral("10_")) + QLatin1Char('%')}), 0);

    const QString txt = SqlDialect::quote(QStringLiteral("Txt"));
    auto q
        = db.select({QStringLiteral("SELECT %1, %2, %3 FROM \"Scratch\" WHERE \"Key\" = ?%4")
                         .arg(d.datePart(SqlDialect::DatePart::Year, txt), d.datePart(SqlDialect::DatePart::Month, txt),
                             d.datePart(SqlDialect::DatePart::Second, txt), d.limit(1)),
            {QStringLiteral("3")}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 2012);
    EXPECT_EQ(q->value(1).toInt(), 3);
    EXPECT_EQ(q->value(2).toInt(), 9);
}

TEST_P(Database, QuotedIdentifiersKeepCaseAndEmbeddedQuotes)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    const QString table = QStringLiteral("Odd \"Table\"");
    ASSERT_TRUE(db.exec({QStringLiteral("CREATE TABLE %1 (%2 TEXT, %3 TEXT)")
                             .arg(SqlDialect::quote(table), SqlDialect::quote(QStringLiteral("a\"b")),
                                 SqlDialect::quote(QStringLiteral("Window"))),
        {}}));
    QString columns;
    SqlDialect::appendQuoted(columns, QLatin1StringView("a\"b"));
    columns += u", ";
    SqlDialect::appendQuoted(columns, QStringView(u"Window"));
    ASSERT_TRUE(db.exec({SqlDialect::insertText(table, columns, 2), {QStringLiteral("x"), QStringLiteral("y")}}));
    auto q = db.select({QStringLiteral("SELECT \"a\"\"b\", \"Window\" FROM \"Odd \"\"Table\"\"\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), QStringLiteral("x"));
    EXPECT_EQ(q->value(1).toString(), QStringLiteral("y"));
}

TEST_P(Database, TextArrayReadsBackAsWrittenOnTheServer)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "an array literal is the server's";
    TestDatabase tdb(GetParam());
    const QStringList texts = {QStringLiteral("123456789"), QStringLiteral("a\"b"), QStringLiteral("c\\d"),
        QStringLiteral("{x,y}"), QStringLiteral("NULL"), QString(), QStringLiteral(" with blanks ")};
    auto q = tdb.db().select({QStringLiteral("SELECT x FROM unnest(CAST(? AS text[])) WITH ORDINALITY AS t(x, n) "
                                             "ORDER BY n"),
        {SqlDialect::textArray(texts)}});
    ASSERT_TRUE(q);
    QStringList read;
    while (q->next()) {
        EXPECT_FALSE(q->value(0).isNull());
        read << q->value(0).toString();
    }
    EXPECT_EQ(read, texts);
}

TEST_P(Database, FieldTextOfJoinedRows)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\", \"Num\") VALUES (?, ?, ?)"),
        {QStringLiteral("k"), BindNull(), 7}}));
    // "A.Txt" is aliased (and NULL); "A.Num" is not a column, so it reads "Num".
    auto q = db.select({QStringLiteral("SELECT A.\"Txt\" AS \"A.Txt\", A.\"Num\", A.\"Key\" AS \"Txt\" "
                                       "FROM \"Scratch\" A"),
        {}});
    ASSERT_TRUE(q);
    EXPECT_EQ(GetFieldText(*q, QStringLiteral("Num")), QString()) << "no current row yet";
    ASSERT_TRUE(q->next());
    struct Case
    {
        const char* field;
        const char* expected;
    };
    for (const Case& c : {Case {"A.Txt", ""}, Case {"A.Num", "7"}, Case {"Num", "7"}, Case {"Txt", "k"},
             Case {"Missing", ""}, Case {"B.Missing", ""}, Case {"X.Num.Y", "7"}}) {
        EXPECT_EQ(GetFieldText(*q, QString::fromLatin1(c.field)), QString::fromLatin1(c.expected)) << c.field;
    }
}

TEST_P(Database, TableExistsIgnoresCaseAndBlanks)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    // The schema creates the detail tables, whose names begin with a digit.
    EXPECT_TRUE(TableExists(db, QStringLiteral("3921detail ")));
    EXPECT_FALSE(TableExists(db, QStringLiteral("3923Detail")));
    EXPECT_TRUE(db.hasTable(QStringLiteral("3921Detail")));
    EXPECT_FALSE(db.hasTable(QStringLiteral("3921detail")));
    // Any name counts, also one the Qt drivers' own table lists leave out.
    ASSERT_TRUE(db.exec({QStringLiteral("CREATE TABLE \"Invoices\" (\"X\" TEXT)"), {}}));
    EXPECT_TRUE(TableExists(db, QStringLiteral("invoices")));
    EXPECT_FALSE(db.tableNames().contains(QStringLiteral("sqlite_sequence")));
}

TEST_P(Database, ForeignKeysAreEnforcedAndCascade)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    ASSERT_TRUE(db.exec({QStringLiteral("CREATE TABLE \"P\" (\"Id\" TEXT PRIMARY KEY)"), {}}));
    ASSERT_TRUE(db.exec({QStringLiteral("CREATE TABLE \"C\" (\"Id\" TEXT REFERENCES \"P\" (\"Id\") "
                                        "ON DELETE CASCADE ON UPDATE CASCADE)"),
        {}}));
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"P\" VALUES (?)"), {QStringLiteral("a")}}));
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"C\" VALUES (?)"), {QStringLiteral("a")}}));
    EXPECT_FALSE(db.exec({QStringLiteral("INSERT INTO \"C\" VALUES (?)"), {QStringLiteral("orphan")}}));
    ASSERT_TRUE(db.exec({QStringLiteral("UPDATE \"P\" SET \"Id\" = ?"), {QStringLiteral("b")}}));
    auto q = db.select({QStringLiteral("SELECT \"Id\" FROM \"C\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(GetFieldText(*q, QStringLiteral("Id")), QStringLiteral("b"));
    q.reset();
    int deleted = 0;
    ASSERT_TRUE(db.exec({QStringLiteral("DELETE FROM \"P\""), {}}, nullptr, &deleted));
    EXPECT_EQ(deleted, 1);
    q = db.select({QStringLiteral("SELECT COUNT(*) FROM \"C\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 0);
}

// A scan of many rows reads what a query reads: texts as UTF-8 (accents and all), NULL apart from
// blank, numbers, bound values of every kind; it stops when asked, and a bad statement is an error.
TEST_P(Database, RowScanReadsWhatAQueryReads)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\", \"Num\") VALUES (?, ?, ?)"),
        {QStringLiteral("a"), QStringLiteral("Jos\u00e9 \u5317"), 7}}));
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\", \"Num\") VALUES (?, ?, ?)"),
        {QStringLiteral("b"), SqlStatement::null(), -3}}));
    ASSERT_TRUE(insert(db, QStringLiteral("c"), QString(QStringLiteral(""))));
    QStringList seen;
    DbError error;
    ASSERT_TRUE(RowScan::Run(
        db,
        {QStringLiteral("SELECT \"Key\", \"Txt\", \"Num\" FROM \"Scratch\" WHERE \"Key\" <> ? AND "
                        "(\"Num\" IS NULL OR \"Num\" > ?) ORDER BY \"Key\""),
            {QStringLiteral("z"), -10}},
        [&](const RowScan::Row& row) {
            seen << QString::fromUtf8(row.utf8(0)) + u'='
                    + (row.isNull(1) ? QStringLiteral("<null>") : QString::fromUtf8(row.utf8(1))) + u'/'
                    + QString::number(row.integer(2));
            return true;
        },
        &error))
        << error.text.toStdString();
    EXPECT_EQ(seen, QStringList({QStringLiteral("a=Jos\u00e9 \u5317/7"), "b=<null>/-3", "c=/0"}));

    int rows = 0;
    ASSERT_TRUE(RowScan::Run(
        db, {QStringLiteral("SELECT \"Key\" FROM \"Scratch\""), {}}, [&](const RowScan::Row&) { return ++rows < 2; }));
    EXPECT_EQ(rows, 2) << "the scan stops when the reader has enough";
    EXPECT_FALSE(RowScan::Run(
        db, {QStringLiteral("SELECT * FROM \"NoSuchTable\""), {}}, [](const RowScan::Row&) { return true; }, &error));
    EXPECT_TRUE(error.isSet());

    // A mark inside a quoted text is no value; bytes and a whole number bind as what they are.
    ASSERT_TRUE(db.exec({QStringLiteral("UPDATE \"Scratch\" SET \"Pic\" = ? WHERE \"Key\" = ?"),
        {QByteArray("\x00\xff?", 3), QStringLiteral("a")}}));
    const auto keysOf = [&db](const SqlStatement& st) {
        QStringList keys;
        DbError e;
        EXPECT_TRUE(RowScan::Run(
            db, st, [&](const RowScan::Row& row) { return keys << QString::fromUtf8(row.utf8(0)), true; }, &e))
            << e.text.toStdString();
        return keys;
    };
    const SqlStatement marked {
        QStringLiteral("SELECT \"Key\" || '?' FROM \"Scratch\" WHERE \"Pic\" = ? AND \"Num\" = ?"),
        {QByteArray("\x00\xff?", 3), 7}};
    EXPECT_EQ(keysOf(marked), QStringList({"a?"}));

    // While a read of the driver's is still open on the connection, a scan gives the same rows.
    std::optional<QSqlQuery> open = db.select({QStringLiteral("SELECT \"Key\" FROM \"Scratch\" ORDER BY \"Key\""), {}});
    ASSERT_TRUE(open && open->next());
    EXPECT_EQ(keysOf(marked), QStringList({"a?"}));
}

// A read sent beside the connection runs while the connection goes on with its own statements: it
// reads what is committed, nothing of the connection's open transaction. One not taken leaves the
// connection beside ready for the next. SQLite has none.
TEST_P(Database, AReadSentBesideReadsWhatIsCommitted)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    ASSERT_TRUE(insert(db, QStringLiteral("a")));
    const SqlStatement keys {
        QStringLiteral("SELECT \"Key\" FROM \"Scratch\" WHERE \"Key\" <> ? ORDER BY \"Key\""), {QStringLiteral("z")}};
    if (GetParam() == DbEngine::SQLite) {
        EXPECT_EQ(RowScan::SendBeside(db, keys), nullptr);
        return;
    }
    const auto taken = [](std::unique_ptr<RowScan::Sent> sent) {
        QStringList read;
        DbError error;
        EXPECT_TRUE(sent
            && sent->take(
                [&](const RowScan::Row& row) { return read << QString::fromUtf8(row.utf8(0)), true; }, &error))
            << error.text.toStdString();
        return read;
    };
    {
        TransactionScope tx(db);
        ASSERT_TRUE(insert(db, QStringLiteral("b")));
        std::unique_ptr<RowScan::Sent> sent = RowScan::SendBeside(db, keys);
        ASSERT_TRUE(sent);
        ASSERT_TRUE(insert(db, QStringLiteral("c")));
        EXPECT_EQ(count(db), 3);
        EXPECT_EQ(taken(std::move(sent)), QStringList {"a"});
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_TRUE(RowScan::SendBeside(db, keys)) << "sent and never taken";
    EXPECT_EQ(taken(RowScan::SendBeside(db, keys)), QStringList({"a", "b", "c"}));
}

// The server may end the connection beside at any moment: one left unused past an idle session's
// time-out, or ended by an administrator (pg_terminate_backend), whom libpq still calls good. Found
// ended before a read it is opened again; ended under a read (sent, by the driver, or scanned), the
// read is made again on it opened again. A loss that remains is told in the program's words,
// naming the server, not as a server that crashed.
TEST_P(Database, AConnectionBesideTheServerEndedIsOpenedAgain)
{
    if (GetParam() == DbEngine::SQLite)
        GTEST_SKIP() << "SQLite has no connection beside";
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("b")})
        ASSERT_TRUE(insert(db, key));
    const SqlStatement keys {QStringLiteral("SELECT \"Key\" FROM \"Scratch\" ORDER BY \"Key\""), {}};
    const QString beside = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                                          "pg_backend_pid()");
    // Ends the connection beside from db's own and waits until the server has.
    const auto endBeside = [&] {
        ASSERT_TRUE(db.exec({QStringLiteral("SELECT pg_terminate_backend(pid) ") + beside, {}}));
        for (int wait = 0; wait < 100; ++wait) {
            auto q = db.select({QStringLiteral("SELECT COUNT(*) ") + beside, {}});
            if (q && q->next() && q->value(0).toInt() == 0)
                return;
            QThread::msleep(50);
        }
        FAIL() << "the connection beside was not ended";
    };
    const auto selected = [](DbConnection& on, const SqlStatement& st, DbError& error) {
        QStringList read;
        std::optional<QSqlQuery> q = on.select(st, &error);
        while (q && q->next())
            read << q->value(0).toString();
        return read;
    };
    const auto scanned = [](DbConnection& on, const SqlStatement& st, DbError& error) {
        QStringList read;
        if (!RowScan::Run(
                on, st, [&](const RowScan::Row& row) { return read << QString::fromUtf8(row.utf8(0)), true; }, &error))
            read << QStringLiteral("failed");
        return read;
    };

    // Left unused past its idle time-out, the connection beside is found ended and opened again.
    std::shared_ptr<DbConnection> first = db.beside();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->exec({QStringLiteral("SET idle_session_timeout = 100"), {}}));
    QThread::msleep(600);
    std::shared_ptr<DbConnection> again = db.beside();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    DbError error;
    EXPECT_EQ(selected(*again, keys, error), QStringList({"a", "b"})) << error.text.toStdString();

    // Ended under the read of each road, the read is made again on it opened again.
    using Read = std::function<QStringList(DbConnection&, const SqlStatement&, DbError&)>;
    for (const auto& [road, read] : {std::pair<const char*, Read> {"driver", selected}, {"scan", scanned}}) {
        std::shared_ptr<DbConnection> on = db.beside();
        endBeside();
        error = {};
        EXPECT_EQ(read(*on, keys, error), QStringList({"a", "b"})) << road << ": " << error.text.toStdString();
    }
    // A read sent, ended while the server runs it.
    const SqlStatement slow {
        QStringLiteral("SELECT \"Key\" FROM \"Scratch\", (SELECT pg_sleep(0.5)) S ORDER BY \"Key\""), {}};
    {
        std::unique_ptr<RowScan::Sent> s = RowScan::SendBeside(db, slow);
        ASSERT_TRUE(s);
        QThread::msleep(100);
        endBeside();
        QStringList read;
        error = {};
        EXPECT_TRUE(
            s->take([&](const RowScan::Row& row) { return read << QString::fromUtf8(row.utf8(0)), true; }, &error))
            << error.text.toStdString();
        EXPECT_EQ(read, QStringList({"a", "b"}));
    }

    // The database takes no connection now (as the server's maintenance database says): the loss is
    // told naming the server and the database.
    std::shared_ptr<DbConnection> on = db.beside();
    PgSettings maintenance = *TestDatabase::server();
    maintenance.database = QStringLiteral("postgres");
    DbError refused;
    const std::shared_ptr<DbConnection> admin = DbConnection::openPostgreSQL(maintenance, &refused);
    ASSERT_TRUE(admin) << refused.text.toStdString();
    const auto allowConnections = [&](bool allow) {
        return admin->exec(
            {QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                    .arg(SqlDialect::quote(tdb.location()), allow ? QStringLiteral("true") : QStringLiteral("false")),
                {}},
            &refused);
    };
    ASSERT_TRUE(allowConnections(false)) << refused.text.toStdString();
    const auto allowed = qScopeGuard([&] { allowConnections(true); });
    const PgSettings server = *TestDatabase::server();
    const QString told = QStringLiteral("The database server at %1:%2 ended the connection on which this program reads "
                                        "database %3 beside its own, and it could not be opened again: ")
                             .arg(server.host)
                             .arg(server.port)
                             .arg(tdb.location());
    for (const auto& [road, read] : {std::pair<const char*, Read> {"driver", selected}, {"scan", scanned}}) {
        endBeside();
        error = {};
        EXPECT_EQ(read(*on, keys, error), road == std::string("scan") ? QStringList {"failed"} : QStringList());
        EXPECT_TRUE(error.text.startsWith(told)) << road << ": " << error.text.toStdString();
        EXPECT_TRUE(error.text.contains("not currently accepting connections")) << error.text.toStdString();
        EXPECT_FALSE(error.text.contains("abnormally")) << error.text.toStdString();
    }
}

// Rows written straight to SQLite's engine store what the driver's own writes store: a null text
// is NULL and a blank stays blank; a refused row fails the write by the engine's reason.
TEST_P(Database, RowsWrittenStraightStoreWhatTheDriverStores)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    makeScratch(db);
    const QString sql
        = QStringLiteral("INSERT INTO \"Scratch\" (\"Key\", \"Txt\", \"Num\", \"Pic\") VALUES (?, ?, ?, ?)");
    const QList<QVariantList> rows = {{QStringLiteral("a"), QString(), 7, QByteArray("\x00\xff", 2)},
        {QStringLiteral("b"), QStringLiteral(""), qint64(1) << 40, QByteArray()},
        {QStringLiteral("c"), QStringLiteral("Jos\u00e9"), SqlStatement::null(), QByteArray()}};
    DbError error;
    const std::optional<bool> written = RowScan::WriteEach(db, sql, rows, &error);
    if (GetParam() != DbEngine::SQLite) {
        EXPECT_FALSE(written) << "only SQLite's engine is written straight";
        return;
    }
    ASSERT_TRUE(written && *written) << error.text.toStdString();
    auto q = db.select({QStringLiteral("SELECT \"Key\", \"Txt\" IS NULL, \"Txt\", \"Num\", \"Pic\" IS NULL, \"Pic\" "
                                       "FROM \"Scratch\" ORDER BY \"Key\""),
        {}});
    ASSERT_TRUE(q);
    QStringList read;
    while (q->next())
        read << QStringList {q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
            q->value(3).toString(), q->value(4).toString(), QString::fromLatin1(q->value(5).toByteArray().toHex())}
                    .join(u'|');
    EXPECT_EQ(read, QStringList({"a|1||7|0|00ff", "b|0||1099511627776|1|", "c|0|Jos\u00e9||1|"}));

    EXPECT_FALSE(*RowScan::WriteEach(db, sql,
        {{QStringLiteral("d"), QStringLiteral("x"), 1, QByteArray()},
            {QStringLiteral("a"), QStringLiteral("y"), 2, QByteArray()}},
        &error));
    EXPECT_TRUE(error.text.contains(QStringLiteral("UNIQUE"))) << error.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Database, TestEngines(), TestEngineName);

// Only a statement that writes exactly one row of bound values may wait to go out with others.
TEST(BulkInserts, OnlyAPlainRowOfBoundValuesIsHeld)
{
    const struct
    {
        const char* sql;
        int binds;
        const char* table; // "" when the statement must run at once
    } cases[] = {
        {R"(INSERT INTO "Recipient" ("CompanyID", "Seq") VALUES (?, ?))", 2, "Recipient"},
        {R"(INSERT INTO "1099MISCDetail" ("A","B","C") VALUES (?,?,?))", 3, "1099MISCDetail"},
        {R"(INSERT INTO "Odd""Name" ("A") VALUES (?))", 1, "Odd\"Name"},
        {R"(INSERT INTO "Batch" ("A", "B") VALUES (?, ?) ON CONFLICT DO NOTHING)", 2, ""},
        {R"(INSERT INTO "T" ("A", "B") VALUES (?, 'N'))", 1, ""},
        {R"(INSERT INTO "T" ("A") VALUES (?) RETURNING "A")", 1, ""},
        {R"(INSERT INTO "T" ("A") SELECT ? FROM "U")", 1, ""},
        {R"(INSERT INTO "T" ("A", "B") VALUES (?))", 1, ""},
        {R"(INSERT INTO "T" ("A") VALUES (?), (?))", 2, ""},
        {R"(INSERT INTO "T" ("A") VALUES (?))", 2, ""},
        {R"(INSERT INTO "T" VALUES (?))", 1, ""},
        {R"(UPDATE "T" SET "A" = ?)", 1, ""},
        {R"(INSERT INTO "T" ("A") VALUES (?))", 0, ""},
    };
    for (const auto& c : cases) {
        QVariantList binds;
        for (int i = 0; i < c.binds; ++i)
            binds << i;
        EXPECT_EQ(BulkInserts::plainRowTable({QString::fromLatin1(c.sql), binds}).toStdString(), c.table) << c.sql;
    }
}

TEST(DatabaseFiles, BadFilesFailToOpenAndAreLeftAsTheyWere)
{
    QTemporaryDir dir;
    DbError e;
    EXPECT_FALSE(DbConnection::openSQLite(dir.filePath(QStringLiteral("missing.sqlite")), &e));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.sqlite"))));

    const QString junk = dir.filePath(QStringLiteral("junk.sqlite"));
    const QByteArray content(4096, 'j');
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    e = {};
    EXPECT_FALSE(DbConnection::openSQLite(junk, &e));
    EXPECT_TRUE(e.isSet());
    EXPECT_FALSE(DbSchema::createSQLiteFile(junk, &e));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
}

TEST(DatabaseFiles, SchemaSplitsAtStatementEnds)
{
    const QStringList st = DbSchema::split(QStringLiteral("-- note\nCREATE TABLE \"A\" (\n  \"x\" TEXT -- c\n);\n\n"
                                                          "INSERT INTO \"A\" VALUES ('a;b');\n"));
    ASSERT_EQ(st.size(), 2);
    EXPECT_TRUE(st[0].startsWith(QStringLiteral("CREATE TABLE \"A\" (")));
    EXPECT_TRUE(st[1].endsWith(QStringLiteral("('a;b')")));
    EXPECT_FALSE(DbSchema::statements(DbEngine::PostgreSQL).join(' ').contains(QStringLiteral("{BLOB}")));
}

TEST(DatabaseServer, WrongPasswordFailsQuicklyWithoutShowingIt)
{
    auto pg = TestDatabase::server();
    if (!pg)
        GTEST_SKIP() << "TARNWICK_PG not set";
    pg->database = QStringLiteral("postgres");
    pg->password = QStringLiteral("not-the-password-7731");
    DbError e;
    EXPECT_FALSE(DbConnection::openPostgreSQL(*pg, &e));
    EXPECT_TRUE(e.isSet());
    EXPECT_FALSE(e.message().contains(pg->password));
}

} // namespace

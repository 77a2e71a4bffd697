/*
 * Checks that a save is refused when the recipient's row has changed since it was loaded, even
 * within the same second. The stamps cannot show such a change, so the row carries a ChangeCount
 * that a database trigger raises on each update. The tests load a recipient, change the row by
 * another connection or by plain SQL, and then try to save the older copy. Others open databases
 * of earlier schema versions and check what the upgrade adds, and the last one covers a row locked
 * by someone else.
 */
#include "DataFixture.h"
#include "app/TransactionScope.h"
#include "data/DbSchema.h"

#include <QElapsedTimer>
#include <QSqlRecord>

namespace {

const QString kBase = QStringLiteral("1099MISC_Base");
// The tests save with the stamp the stored row already has, so comparing times would find no
// difference.
const QString kStamp = QStringLiteral("2013-01-15 10:30:00");

// Two users of one recipient on two connections, saving within the same second.
class ConcurrentSaves : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        cCompany acme = Company(QStringLiteral("ACME"));
        ASSERT_TRUE(twk().Insert(acme, RecordKind::Company, false));
        cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    }

    // A gtest ASSERT cannot be used in a function that returns a value, so a failed load is
    // recorded with EXPECT and an empty batch is returned.
    cBatch Load()
    {
        std::optional<cBatch> b = twk().GetRecipientItem(QStringLiteral("ACME"), QStringLiteral("1099MISC"), kBase, 1);
        EXPECT_TRUE(b);
        return b ? std::move(*b) : cBatch();
    }

    // An edit saved in the second every row already carries.
    static cBatch Edited(const cBatch& stored, const QString& city, const QString& who)
    {
        // The edit is made on a clone, because CompareAndUpdate also needs the loaded batch
        // unchanged.
        cBatch n = stored.Clone();
        n.Recipient->City = city;
        n.Recipient->WhoStamp = who;
        n.Recipient->DateStamp = kStamp;
        return n;
    }

    // No WHERE clause is needed here or in StoredCount, since SetUp stores a single recipient.
    QString StoredCity() { return Value(QStringLiteral("SELECT \"City\" FROM \"Recipient\"")).toString(); }
    int StoredCount() { return Value(QStringLiteral("SELECT \"ChangeCount\" FROM \"Recipient\"")).toInt(); }
};

TEST_P(ConcurrentSaves, TheSecondSaveOfTheSameSecondIsRefused)
{
    cBatch mine = Load();

    auto ownConnection = database().connection();
    // From here twk() works as the second user, until its own connection is put back. The first
    // user's copy was loaded before the switch and still holds counter 0.
    twk().SetConnection(database().openAnother());
    cBatch theirs = Load();
    cBatch theirEdit = Edited(theirs, QStringLiteral("Shelbyville"), QStringLiteral("OPERATOR2"));
    ASSERT_TRUE(twk().CompareAndUpdate(theirs, theirEdit, RecordKind::Recipient, false));
    // The saved copy is the new stored state: the same user saves again from it.
    cBatch again = Edited(theirEdit, QStringLiteral("Capital City"), QStringLiteral("OPERATOR2"));
    // This works only if the first save wrote the new counter back into theirEdit. The row goes
    // from 0 to 1 and then to 2, and a copy still at 0 would be refused here.
    ASSERT_TRUE(twk().CompareAndUpdate(theirEdit, again, RecordKind::Recipient, false))
        << prompter_.said.join('\n').toStdString();
    twk().SetConnection(ownConnection);

    // The answer names the last writer and the stamp, and the refusal message below is built from
    // the same two values.
    EXPECT_EQ(twk().CheckSimChange(*mine.Recipient), cTWK::LastWrite({QStringLiteral("OPERATOR2"), kStamp}));
    cBatch myEdit = Edited(mine, QStringLiteral("Ogdenville"), QStringLiteral("TESTER"));
    EXPECT_FALSE(twk().CompareAndUpdate(mine, myEdit, RecordKind::Recipient, false));
    EXPECT_EQ(prompter_.texts().last(), cTWK::ChangedByOtherMessage(QStringLiteral("OPERATOR2"), kStamp));
    EXPECT_EQ(StoredCity(), QStringLiteral("Capital City"));
    EXPECT_EQ(StoredCount(), 2);
}

// Writes that do not go through the recipient's own save (status marks, account numbers, an
// administrator's statement) raise the counter too, so a save prepared before them is refused.
TEST_P(ConcurrentSaves, EveryWriteOfTheRowRaisesItsCounter)
{
    cBatch mine = Load();
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'"), {}}));
    // The second statement sets the value that is already there. The counter must still reach 2,
    // because it counts updates of the row and not changed values.
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'"), {}}));
    EXPECT_EQ(StoredCount(), 2);
    // Neither the user nor the time stamp was touched by the two statements, so only the counter
    // can reveal them.
    EXPECT_TRUE(twk().CheckSimChange(*mine.Recipient).has_value());
    cBatch myEdit = Edited(mine, QStringLiteral("Ogdenville"), QStringLiteral("TESTER"));
    EXPECT_FALSE(twk().CompareAndUpdate(mine, myEdit, RecordKind::Recipient, false));
    EXPECT_EQ(StoredCity(), QStringLiteral("Springfield"));
}

// A database made before the counter existed gets it, and its trigger, when it is opened.
TEST_P(ConcurrentSaves, AnOlderDatabaseGetsTheCounterOnOpening)
{
    TestDatabase older(GetParam(), 1);
    InsertRow(older.db(), QStringLiteral("Company"), {{QStringLiteral("CompanyID"), QStringLiteral("ACME")}});
    // The list grows as it is used: the first three columns are the key of the Batch row, and Seq
    // and City are then added for the Recipient. Parent rows go in first.
    QList<std::pair<QString, QVariant>> row {{QStringLiteral("CompanyID"), QStringLiteral("ACME")},
        {QStringLiteral("FormID"), QStringLiteral("1099MISC")}, {QStringLiteral("BatchID"), kBase}};
    InsertRow(older.db(), QStringLiteral("Batch"), row);
    row << std::pair {QStringLiteral("Seq"), QVariant(1)}
        << std::pair {QStringLiteral("City"), QVariant("Springfield")};
    InsertRow(older.db(), QStringLiteral("Recipient"), row);
    const auto value = [&older](const char* sql) {
        auto q = older.db().select({QString::fromLatin1(sql), {}});
        return q && q->next() ? q->value(0) : QVariant();
    };
    {
        // The condition is false for every row, so the query yields just the column names. The
        // enclosing braces end it before DbSchema::check alters the table, leaving no statement
        // open on it.
        auto columns = older.db().select({QStringLiteral("SELECT * FROM \"Recipient\" WHERE 1 = 0"), {}});
        ASSERT_TRUE(columns);
        ASSERT_FALSE(columns->record().contains(QStringLiteral("ChangeCount"))) << "version 1 has no counter";
    }

    DbError error;
    // The check also upgrades: the stored version must then equal CurrentVersion.
    ASSERT_TRUE(DbSchema::check(older.db(), &error)) << error.text.toStdString();
    EXPECT_EQ(value("SELECT \"Version\" FROM \"SchemaVersion\"").toInt(), DbSchema::CurrentVersion);
    // The row from before the upgrade starts at 0, and the update that follows must bring it to 1,
    // which shows that the trigger was added along with the column.
    EXPECT_EQ(value("SELECT \"ChangeCount\" FROM \"Recipient\"").toInt(), 0);
    ASSERT_TRUE(older.db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"City\" = 'Shelbyville'"), {}}));
    EXPECT_EQ(value("SELECT \"ChangeCount\" FROM \"Recipient\"").toInt(), 1);
}

// A database of version 5 gets the 1098's box 4 premiums, empty for the recipients it holds.
TEST_P(ConcurrentSaves, AnOlderDatabaseGetsTheMortgageInsurancePremiumsOnOpening)
{
    TestDatabase older(GetParam(), 5);
    // One list serves all four tables: Company takes the first pair, Batch the first three, and
    // Recipient and 1098Detail all of them.
    const QList<std::pair<QString, QVariant>> key {{QStringLiteral("CompanyID"), QStringLiteral("ACME")},
        {QStringLiteral("FormID"), QStringLiteral("1098")}, {QStringLiteral("BatchID"), QStringLiteral("1098_Base")},
        {QStringLiteral("Seq"), QVariant(1)}};
    InsertRow(older.db(), QStringLiteral("Company"), {key.first()});
    InsertRow(older.db(), QStringLiteral("Batch"), key.mid(0, 3));
    InsertRow(older.db(), QStringLiteral("Recipient"), key);
    InsertRow(older.db(), QStringLiteral("1098Detail"), key);
    DbError error;
    ASSERT_TRUE(DbSchema::check(older.db(), &error)) << error.text.toStdString();
    auto q = older.db().select({QStringLiteral("SELECT \"MortInsPrem\" FROM \"1098Detail\""), {}});
    ASSERT_TRUE(q && q->next());
    // An old recipient must show no amount at all, which is NULL and not zero.
    EXPECT_TRUE(q->value(0).isNull());
}

// A row another connection holds is waited for a bounded time, then the save fails with the same
// words on both engines and leaves the row as the holder wrote it.
TEST_P(ConcurrentSaves, ALockedRowIsGivenUpAfterTheLockWait)
{
    EXPECT_EQ(DbConnection::kLockWaitMs, 5000);
    cBatch mine = Load();
    // The wait is shortened for this connection alone, to keep the test quick. The limit of 4000
    // ms below lies under the default of 5000, so passing it shows that the 200 ms were used.
    ASSERT_TRUE(twk().Connection()->setLockWait(200));

    auto holder = database().openAnother();
    DbError error;
    // The scope stays open across the save, so the holder's uncommitted update keeps the lock. The
    // recipient was loaded earlier, before the lock existed.
    TransactionScope held(*holder, &error);
    ASSERT_TRUE(held.ok()) << error.text.toStdString();
    ASSERT_TRUE(holder->exec({QStringLiteral("UPDATE \"Recipient\" SET \"State\" = 'WI'"), {}}, &error))
        << error.text.toStdString();

    QElapsedTimer waited;
    waited.start();
    cBatch myEdit = Edited(mine, QStringLiteral("Ogdenville"), QStringLiteral("TESTER"));
    EXPECT_FALSE(twk().CompareAndUpdate(mine, myEdit, RecordKind::Recipient, false));
    EXPECT_LT(waited.elapsed(), 4000) << "the wait is the connection's, not the holder's";
    ASSERT_FALSE(prompter_.said.isEmpty());
    EXPECT_TRUE(prompter_.said.last().contains(DbError::LockWaitText())) << prompter_.said.last().toStdString();

    // The commit frees the row and makes the holder's State visible to the other connection, so
    // the stored values are read only after it. City must be unchanged, as the save that gave up
    // wrote nothing.
    ASSERT_TRUE(held.commit(&error));
    EXPECT_EQ(StoredCity(), QStringLiteral("Springfield"));
    EXPECT_EQ(Value(QStringLiteral("SELECT \"State\" FROM \"Recipient\"")).toString(), QStringLiteral("WI"));
}

// The TEST_P bodies run once for each engine that TestEngines() lists, so what they expect has to
// hold on all of them.
INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentSaves, TestEngines(), TestEngineName);

} // namespace

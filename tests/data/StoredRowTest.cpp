// The columns of a row as an edit read them, against the row as stored at its save: what another
// connection changed is named, and a held row is written by nobody else until the holder is done.
#include "data/StoredRow.h"

#include "app/TransactionScope.h"
#include "data/DataFixture.h"

namespace {

using StoredRows = DataTest;

const QString kWhere = QStringLiteral("\"CustomerID\" = ?");

std::optional<StoredRow> Customer(DbConnection& db, const QString& id, bool held = false)
{
    DbError error;
    std::optional<StoredRow> row = held ? StoredRow::ReadHeld(db, QStringLiteral("TWKCustomers"), kWhere, {id}, &error)
                                        : StoredRow::Read(db, QStringLiteral("TWKCustomers"), kWhere, {id}, &error);
    EXPECT_TRUE(row) << error.text.toStdString();
    return row;
}

TEST_P(StoredRows, NameWhatChangedBesideTheStampsAndTellNullFromEmpty)
{
    ASSERT_TRUE(
        db().exec({QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"Address2\", "
                                  "\"FaxNumber\", \"WhoStamp\", \"DateStamp\") VALUES ('ann', 'Ann', NULL, '1', "
                                  "'OPA', '2013-01-15 10:30:00')"),
            {}}));
    const std::optional<StoredRow> read = Customer(db(), QStringLiteral("ann"));
    ASSERT_TRUE(read && read->exists());
    EXPECT_EQ(read->value("FirstName"), "Ann");
    EXPECT_EQ(read->value("Address2"), "");
    EXPECT_FALSE(Customer(db(), QStringLiteral("bob"))->exists());

    // Stamps alone are no change.
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKCustomers\" SET \"WhoStamp\" = 'OPB'"), {}}));
    EXPECT_TRUE(read->Unchanged(*Customer(db(), QStringLiteral("ann"))));

    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKCustomers\" SET \"Address2\" = '', \"FaxNumber\" = '2', "
                                          "\"DateStamp\" = '2013-01-16 09:00:00'"),
        {}}));
    const std::optional<StoredRow> now = Customer(db(), QStringLiteral("ann"));
    EXPECT_EQ(read->ChangedColumns(*now), QStringList({"Address2", "FaxNumber"}));
    EXPECT_EQ(read->ChangedMessage(QStringLiteral("Customer ann"), *now, {QStringLiteral("FaxNumber")}),
        "Customer ann was changed by another user while you were editing it, so your changes were not saved. What "
        "changed:\r\n\r\nAddress2 Changed `` -> ``\r\nFaxNumber Changed (not shown)\r\n\r\nSaved by 'OPB' at "
        "'2013-01-16 09:00:00'.\r\n\r\nIt is shown again as it is stored now: make your changes again and save.");

    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"TWKCustomers\""), {}}));
    EXPECT_FALSE(read->Unchanged(*Customer(db(), QStringLiteral("ann"))));
}

// While one connection's transaction holds the row, another's write waits and gives up after its
// lock wait; once the holder commits, it goes through.
TEST_P(StoredRows, AHeldRowIsWrittenByNobodyElseUntilTheHolderIsDone)
{
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\") VALUES ('ann')"), {}}));
    auto other = database().openAnother();
    ASSERT_TRUE(other && other->setLockWait(200));
    const SqlStatement write {
        QStringLiteral("UPDATE \"TWKCustomers\" SET \"City\" = 'Salem' WHERE \"CustomerID\" = 'ann'"), {}};
    {
        DbError error;
        TransactionScope unit(db(), &error);
        ASSERT_TRUE(unit.ok());
        ASSERT_TRUE(Customer(db(), QStringLiteral("ann"), true));
        EXPECT_FALSE(other->exec(write, &error));
        EXPECT_EQ(error.text, DbError::LockWaitText());
        ASSERT_TRUE(unit.commit());
    }
    EXPECT_TRUE(other->exec(write));
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredRows, TestEngines(), TestEngineName);

} // namespace

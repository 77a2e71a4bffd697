/*
 * Saves, renames and deletes batches against a real database and reads the tables back with SQL,
 * so each check rests on what was stored and not on what a call returned. One header and its list
 * of members go in together. A save as transmitted also reaches past the batch's own tables: it
 * marks the member orders and the orders they refer to, and adds notes to both. A refused save
 * must leave all of these as they were.
 */
#include "processing/BatchStore.h"

#include "BatchFixture.h"

namespace {

class BatchStoreTest : public BatchTest
{
protected:
    // A state that is not empty brings a date and an IRS id with it, since a save as transmitted
    // needs both. Fire("FB2", "X") is therefore wrong in its state alone.
    cTWKFBatches Fire(const QString& id, const QString& state = {})
    {
        cTWKFBatches b;
        b.BatchID = id;
        b.BatchDescription = "January";
        b.BatchYear = "2012";
        b.TransState = state;
        if (!state.isEmpty()) {
            b.TransDate = "01/15/2013";
            b.IRSOrderID = "IRS-77";
        }
        return b;
    }
    // Each row reads as number and text, such as "7|earlier", so one comparison checks both the
    // numbering and the wording.
    QStringList Notes(qint64 order)
    {
        return Column(
            R"(SELECT "Seq" || '|' || "Message0" FROM "TWKOrderNotes" WHERE "OrderID" = ? ORDER BY "Seq")", {order});
    }
    // The columns are joined as IRS state, date, id and print state. COALESCE is needed because
    // joining a NULL would make the whole text NULL; an order not yet marked reads "P|||P".
    QString OrderState(qint64 order)
    {
        return Column(
            R"(SELECT "IRSTransState" || '|' || COALESCE("IRSTransDate", '') || '|' || COALESCE("IRSTransID", '') || '|' || "PrintMailState" FROM "TWKOrders" WHERE "OrderID" = ?)",
            {order})
            .value(0);
    }
};

} // namespace

TEST_P(BatchStoreTest, SavingATransmittedBatchMarksMembersAndMastersWithNotes)
{
    // Order 100 is the master of 101 and 102 but no member of the batch; 103 belongs to neither
    // and must stay unmarked.
    Order(100);
    Order(101, "2012", {{"RefOrderID", "100"}});
    Order(102, "2012", {{"RefOrderID", "100"}});
    Order(103);
    // The gap in the numbers matters: the next note must be 8, one after the highest, where
    // counting the rows would give 2.
    Insert("TWKOrderNotes", {{"OrderID", 101}, {"Seq", 7}, {"Message0", "earlier"}});
    cTWKFBatches batch = Fire("FB1", "T");
    // No file of these batches is recorded: each save as transmitted is asked first.
    prompter.yesNoAnswers = {true, true};
    ASSERT_TRUE(Saved(BatchKind::Fire(), batch, Members("FB1", {"101", "102"})))
        << prompter.said.join('\n').toStdString();

    EXPECT_EQ(
        Column(
            R"(SELECT "BatchID" || '|' || "TransState" || '|' || "IRSOrderID" || '|' || "WhoStamp" || '|' || "DateStamp" FROM "TWKFBatches")"),
        QStringList {"FB1|T|IRS-77|OPER|2013-01-15 10:30:00"});
    EXPECT_EQ(Column(R"(SELECT "Seq" || ':' || "OrderID" FROM "TWKFBOrders" ORDER BY "Seq")"),
        (QStringList {"1:101", "2:102"}));
    for (qint64 order : {100, 101, 102})
        EXPECT_EQ(OrderState(order), "T|01/15/2013|IRS-77|P") << order;
    EXPECT_EQ(OrderState(103), "P|||P");
    const QString note = "Generated IRS Transmittal for Batch: FB1\r\nIRSID: IRS-77\r\nTrans Date: 01/15/2013\r\n";
    EXPECT_EQ(Notes(101), (QStringList {"7|earlier", "8|" + note}));
    // The master gets one note for each member that refers to it, headed with that member's order.
    EXPECT_EQ(Notes(100), (QStringList {"1|Master Order: 101\r\n" + note, "2|Master Order: 102\r\n" + note}));
    EXPECT_EQ(Column(R"(SELECT "DateStamp" FROM "TWKOrderNotes" WHERE "OrderID" = 102)"),
        QStringList {"01-15-2013 10:30:00"});

    // Saving it again in state "T" marks and notes again, numbered after the first notes.
    cTWKPMBatches pm;
    pm.BatchID = "PM1";
    pm.BatchDescription = "print";
    // The small "t" counts as transmitted too: order 103 is marked and noted below.
    pm.TransState = "t";
    pm.TransDate = "01/16/2013";
    pm.PMOrderID = "V9";
    ASSERT_TRUE(Saved(BatchKind::PrintMail(), pm, Members("PM1", {"103"})));
    // A print and mail batch turns the print state alone; the IRS state, date and id stay as they
    // were.
    EXPECT_EQ(OrderState(103), "P|||T");
    EXPECT_EQ(Notes(103),
        QStringList {
            "1|Marked order as Print and Mail Complete for Batch: PM1\r\nPMID: V9\r\nTrans Date: 01/16/2013\r\n"});
}

TEST_P(BatchStoreTest, RefusedOrFailedSavesWriteNothing)
{
    Order(101);
    Order(102, "2012", {{"RefOrderID", "not a number"}});
    cTWKFBatches existing = Fire("FB1");
    // Takes the id FB1 for the "taken" case, and is the one batch that may be found after every
    // case.
    ASSERT_TRUE(Saved(BatchKind::Fire(), existing, {}));

    struct Case
    {
        const char* name;
        cTWKFBatches batch;
        QStringList members;
        QString says;
    };
    cTWKFBatches blank;
    cTWKFBatches noDate = Fire("FB2", "T");
    noDate.TransDate.clear();
    const QList<Case> cases {
        {"required", blank, {},
            "The following errors were encountered while saving your data:\r\n-BatchID is "
            "required.\r\n-BatchDescription is required.\r\n"},
        {"taken", Fire("FB1"), {},
            "The following errors were encountered while saving your data:\r\n-A batch with this ID already exists. "
            "Please choose another ID and try again.\r\n"},
        {"no date", noDate, {"101"}, "You must specify a Transmission Date and an IRS File ID!"},
        {"state", Fire("FB2", "X"), {"101"}, "TransState can be only Blank or 'T'"},
        {"T without members", Fire("FB2", "T"), {}, "Error: 1-Unable to mark items transmitted!"},
        {"bad master on the last member", Fire("FB2", "T"), {"101", "102"},
            "Error: 1-Unable to mark items transmitted!"},
    };
    for (Case c : cases) {
        prompter.said.clear();
        // Set again for each case, so that a save that asks about the missing file is answered Yes
        // and goes on to the refusal under test.
        prompter.yesNoAnswers = {true};
        EXPECT_FALSE(Saved(BatchKind::Fire(), c.batch, Members("FB2", c.members))) << c.name;
        // With no message at all, value(-1) gives an empty string and the check fails, where
        // last() would be out of range.
        EXPECT_EQ(prompter.texts().value(prompter.texts().size() - 1), c.says) << c.name;
        EXPECT_EQ(Column(R"(SELECT "BatchID" FROM "TWKFBatches")"), QStringList {"FB1"}) << c.name;
        EXPECT_EQ(Column(R"(SELECT "OrderID" FROM "TWKFBOrders")"), QStringList()) << c.name;
        EXPECT_EQ(Column(R"(SELECT "OrderID" FROM "TWKOrderNotes")"), QStringList()) << c.name;
        EXPECT_EQ(OrderState(101), "P|||P") << c.name;
    }
}

TEST_P(BatchStoreTest, RenameAndDeleteCarryTheMemberRows)
{
    Order(101);
    Order(102);
    cTWKFBatches first = Fire("FB1");
    ASSERT_TRUE(Saved(BatchKind::Fire(), first, Members("FB1", {"101", "102"})));
    cTWKFBatches other = Fire("FB9");
    ASSERT_TRUE(Saved(BatchKind::Fire(), other, {}));

    // Renaming onto another batch's id is refused; a plain rename takes the members along.
    const QList<BatchMember> firstMembers = Members("FB1", {"101", "102"});
    // The batch as it was when opened for editing. Passing it makes the save a change of FB1, even
    // under another id, and not a new batch.
    const BatchStore::StoredBatch atEdit {first, firstMembers};
    cTWKFBatches clash = first;
    clash.BatchID = "FB9";
    EXPECT_FALSE(Saved(BatchKind::Fire(), clash, Members("FB9", {"101"}), &atEdit));
    cTWKFBatches renamed = first;
    renamed.BatchID = "FB2";
    ASSERT_TRUE(Saved(BatchKind::Fire(), renamed, Members("FB2", {"102"}), &atEdit));
    EXPECT_EQ(Column(R"(SELECT "BatchID" FROM "TWKFBatches" ORDER BY "BatchID")"), (QStringList {"FB2", "FB9"}));
    // Order 101 is gone because the saved list holds 102 alone, and no row is left under the old
    // id.
    EXPECT_EQ(Column(R"(SELECT "BatchID" || ':' || "OrderID" FROM "TWKFBOrders")"), QStringList {"FB2:102"});

    // The quantity processed changes OrderQty alone.
    clock.advanceSecs(3600);
    ASSERT_TRUE(BatchStore::UpdateQtyProc(db(), BatchKind::Fire(), "FB2", 37));
    EXPECT_EQ(Column(R"(SELECT "OrderQty" || '|' || "DateStamp" FROM "TWKFBatches" WHERE "BatchID" = 'FB2')"),
        QStringList {"37|2013-01-15 10:30:00"});

    const QList<BatchMember> renamedMembers = Members("FB2", {"102"});
    // Read after the quantity was changed, so the header given to Delete holds the stored 37,
    // which the renamed one was saved without.
    const auto shown = BatchStore::LoadHeader(db(), BatchKind::Fire(), "FB2");
    ASSERT_EQ(BatchStore::Delete(db(), BatchKind::Fire(), {*shown, renamedMembers}, "OPER"),
        BatchStore::DeleteOutcome::Deleted);
    EXPECT_EQ(Column(R"(SELECT "BatchID" FROM "TWKFBatches")"), QStringList {"FB9"});
    EXPECT_EQ(Column(R"(SELECT "OrderID" FROM "TWKFBOrders")"), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchStoreTest, TestEngines(), TestEngineName);

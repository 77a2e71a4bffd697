// Two operators on one database, each with a connection of his own: an edit saved while the other
// operator's edit of the same row is open, or an order put in a batch meanwhile, refuses the later
// save with what changed, and the screen shows the row as stored; nothing is written over.
#include "processing/ui/frmProcCustomers.h"
#include "processing/ui/frmProcOrders.h"
#include "processing_ui/ProcessingScreenFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// Each test runs once for each engine TestEngines() gives. One screen stays open in edit while the
// row changes behind it, either through a second screen run by AsOtherOperator or through plain
// SQL on other_.
class TwoOperators : public ProcessingScreenTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the second connection is opened from its database().
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use other_ without
        // checking it.
        ProcessingScreenTest::SetUp();
        other_ = database().openAnother();
        ASSERT_TRUE(other_);
    }
    void TearDown() override
    {
        // The second connection is let go before the base class takes down what it set up.
        other_.reset();
        ProcessingScreenTest::TearDown();
    }

    QString Note(int seq)
    {
        return Value(
            QStringLiteral("SELECT \"Message0\" FROM \"TWKOrderNotes\" WHERE \"OrderID\" = 1013 AND \"Seq\" = ?"),
            {seq})
            .toString();
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text; pass only literal
    // names from the tests.
    QString Order(const char* column)
    {
        return Value(
            QStringLiteral("SELECT \"%1\" FROM \"TWKOrders\" WHERE \"OrderID\" = 1013").arg(QLatin1String(column)))
            .toString();
    }

    std::shared_ptr<DbConnection> other_;
};

TEST_P(TwoOperators, TheLaterSaveOfAnOrderIsRefusedAndTheAuditNoteKeepsTheStoredValue)
{
    SeedOrder(1013, "P");
    frmProcOrders mine;
    mine.activateScreen();
    mine.cmdEdit_Click();
    ASSERT_EQ(mine.editMode(), EditModeEdit);
    // This edit touches OrderStatus and the other one InternalComment. The two share no column, so
    // the refusal is shown to cover the whole row and not just boxes both operators changed.
    mine.box("OrderStatus")->setText("X");

    AsOtherOperator([] {
        frmProcOrders theirs;
        theirs.activateScreen();
        theirs.cmdEdit_Click();
        theirs.box("InternalComment")->setText("Called the customer");
        theirs.cmdSave_Click();
        EXPECT_EQ(theirs.editMode(), EditModeBrowse);
    });
    ASSERT_EQ(Order("InternalComment"), "Called the customer") << prompter_.said.join('\n').toStdString();
    // Cleared so that the count of one below covers only what this operator's save says.
    prompter_.said.clear();

    mine.cmdSave_Click();
    ASSERT_EQ(prompter_.said.size(), 1);
    const QString said = prompter_.said.front();
    EXPECT_TRUE(said.startsWith("warning||Order 1013 was changed by another user while you were editing it, so your "
                                "changes were not saved."))
        << said.toStdString();
    EXPECT_TRUE(said.contains("InternalComment Changed `` -> `Called the customer`")) << said.toStdString();
    EXPECT_TRUE(said.contains("Saved by 'OPB' at")) << said.toStdString();
    EXPECT_FALSE(said.contains("OrderStatus")) << "only what the other operator changed";
    // Browsing again, with the order as stored: nothing of this edit was written.
    EXPECT_EQ(mine.editMode(), EditModeBrowse);
    // The global iEditMode is checked beside the screen's own editMode(), as the other operator's
    // screen ran in the same process.
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(mine.box("InternalComment")->text(), "Called the customer");
    // The typed X is gone: the refused save put the stored value back in the box.
    EXPECT_EQ(mine.box("OrderStatus")->text(), "P");
    EXPECT_EQ(Order("OrderStatus"), "P");
    // The single note belongs to the other operator's save; the refused one added none.
    EXPECT_EQ(Count("TWKOrderNotes"), 1);

    // Edited again from what is stored: the audit note's old value is the other operator's comment.
    prompter_.said.clear();
    mine.cmdEdit_Click();
    mine.box("InternalComment")->setText("Called twice");
    mine.cmdSave_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    // Seq 2 follows the other operator's note. Had the screen kept the row it first loaded, the
    // old value here would be blank instead of `Called the customer`.
    EXPECT_EQ(
        Note(2), "Data Changes Made: \r\n\r\nInternalComment Changed `Called the customer` -> `Called twice`\r\n");
    EXPECT_EQ(Order("InternalComment"), "Called twice");
}

// Putting an order in a batch writes its states without stamps: the columns tell the change, and a
// row removed meanwhile is told as removed.
TEST_P(TwoOperators, AnOrderPutInABatchOrRemovedMeanwhileRefusesTheEdit)
{
    SeedOrder(1013, "P");
    frmProcOrders mine;
    mine.activateScreen();
    mine.cmdEdit_Click();
    mine.box("InternalComment")->setText("Mine");
    // Only the two state columns are written, so a check that compared stamps alone would let the
    // later save through.
    ASSERT_TRUE(other_->exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"IRSTransState\" = 'T', \"IRSTransDate\" = "
                                             "'2013-02-01 10:00:00' WHERE \"OrderID\" = 1013"),
        {}}));
    mine.cmdSave_Click();
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said.front().contains("IRSTransState Changed `` -> `T`"))
        << prompter_.said.front().toStdString();
    EXPECT_FALSE(prompter_.said.front().contains("Saved by")) << "the batch does not stamp the order";
    EXPECT_EQ(Order("InternalComment"), "");
    EXPECT_EQ(Order("IRSTransState"), "T");
    EXPECT_EQ(mine.box("IRSTransState")->text(), "T");
    // Neither the plain UPDATE nor the refused save leaves an audit note.
    EXPECT_EQ(Count("TWKOrderNotes"), 0);

    prompter_.said.clear();
    mine.cmdEdit_Click();
    // The row goes away after the edit is opened, so only the save can find out.
    ASSERT_TRUE(other_->exec({QStringLiteral("DELETE FROM \"TWKOrders\" WHERE \"OrderID\" = 1013"), {}}));
    mine.cmdSave_Click();
    // Comparing the whole list also proves that nothing else was said.
    EXPECT_EQ(prompter_.said,
        QStringList {"warning||Order 1013 was removed by another user while you were editing it. "
                     "Your changes were not saved."});
    EXPECT_EQ(mine.editMode(), EditModeBrowse);
    EXPECT_EQ(mine.list()->topLevelItemCount(), 0);
    // A save that fell back to inserting would bring the removed order back; the count shows it
    // does not.
    EXPECT_EQ(Count("TWKOrders"), 0);
    EXPECT_EQ(Count("TWKOrderNotes"), 0);
}

TEST_P(TwoOperators, TheLaterSaveOfACustomerIsRefused)
{
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"Address1\", "
                                          "\"City\") VALUES ('ann', 'Ann', '1 Main St', 'Salem')"),
        {}}));
    frmProcCustomers mine;
    mine.activateScreen();
    mine.cmdEdit_Click();
    mine.box("City")->setText("Boston");

    AsOtherOperator([] {
        frmProcCustomers theirs;
        theirs.activateScreen();
        theirs.cmdEdit_Click();
        theirs.box("Address1")->setText("2 Oak St");
        theirs.cmdSave_Click();
    });
    // Drops whatever the other operator's save said, leaving only the refusal to count.
    prompter_.said.clear();
    mine.cmdSave_Click();
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said.front().startsWith("warning||Customer ann was changed by another user"))
        << prompter_.said.front().toStdString();
    EXPECT_TRUE(prompter_.said.front().contains("Address1 Changed `1 Main St` -> `2 Oak St`"));
    EXPECT_EQ(mine.editMode(), EditModeBrowse);
    EXPECT_EQ(mine.box("Address1")->text(), "2 Oak St");
    // Boston was typed but never stored, so both the box and the table still hold Salem.
    EXPECT_EQ(mine.box("City")->text(), "Salem");
    EXPECT_EQ(Value("SELECT \"City\" FROM \"TWKCustomers\"").toString(), "Salem");
    EXPECT_EQ(Value("SELECT \"Address1\" FROM \"TWKCustomers\"").toString(), "2 Oak St");
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoOperators, TestEngines(), TestEngineName);

} // namespace

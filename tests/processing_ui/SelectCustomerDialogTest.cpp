/*
 * Tests how the customer dialog keeps its choice in cCurCustomer, a static optional that outlives
 * any one dialog. Constructing the dialog already runs a fill, so rows must be seeded, or the
 * table dropped, before that. Later fills come from cmdSearch_Click, and the choice also follows
 * the current row and a double click.
 */
#include "processing/ui/frmProcSelCustomer.h"
#include "processing_ui/ProcessingScreenFixture.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {
class SelectCustomerDialog : public ProcessingScreenTest
{
protected:
    void SetUp() override
    {
        ProcessingScreenTest::SetUp();
        // Being static, the choice would otherwise carry over from the test before, and the checks
        // for no value would depend on test order.
        frmProcSelCustomer::cCurCustomer.reset();
    }
    void SeedCustomer(const QString& id, const QString& address)
    {
        ASSERT_TRUE(
            db().exec({QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"Address1\") "
                                      "VALUES (?, 'Ann', ?)"),
                {id, address}}));
    }
};
} // namespace

TEST_P(SelectCustomerDialog, EveryFillChoosesItsFirstRowAndAnEmptyOneKeepsTheChoice)
{
    {
        frmProcSelCustomer empty;
        EXPECT_EQ(empty.list()->topLevelItemCount(), 0);
        EXPECT_FALSE(frmProcSelCustomer::cCurCustomer.has_value());
    }
    SeedCustomer("A1", "1 Main St");
    SeedCustomer("B2", "50% Elm_Rd");
    frmProcSelCustomer dialog;
    ASSERT_TRUE(frmProcSelCustomer::cCurCustomer);
    EXPECT_EQ(frmProcSelCustomer::cCurCustomer->CustomerID, "A1");

    // The address holds % and _, which are wildcards in an SQL LIKE, and must be found as typed.
    dialog.searchBox("Address1")->setText("50% Elm_Rd");
    dialog.cmdSearch_Click();
    ASSERT_EQ(dialog.list()->topLevelItemCount(), 1);
    EXPECT_EQ(frmProcSelCustomer::cCurCustomer->CustomerID, "B2");

    // Nothing found: the list empties, the choice stays.
    dialog.searchBox("Address1")->setText("50_ Elm%Rd");
    // Taken as a LIKE pattern, "50_ Elm%Rd" would match "50% Elm_Rd": _ takes the %, and % takes
    // the _. No rows therefore proves a literal search.
    dialog.cmdSearch_Click();
    EXPECT_EQ(dialog.list()->topLevelItemCount(), 0);
    EXPECT_EQ(frmProcSelCustomer::cCurCustomer->CustomerID, "B2");

    // A row made current (click, arrow, Enter) is chosen.
    dialog.searchBox("Address1")->clear();
    dialog.cmdSearch_Click();
    // Sorting fixes A1 at row 0 and B2 at row 1, whatever order the fill gave.
    dialog.list()->sortItems(0, Qt::AscendingOrder);
    dialog.list()->setCurrentItem(dialog.list()->topLevelItem(1));
    EXPECT_EQ(frmProcSelCustomer::cCurCustomer->CustomerID, "B2");
    dialog.list()->setCurrentItem(dialog.list()->topLevelItem(0));
    EXPECT_EQ(frmProcSelCustomer::cCurCustomer->CustomerID, "A1");
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();

    // A double click chooses the row and closes the dialog.
    QTreeWidgetItem* second = dialog.list()->topLevelItem(1);
    // The choice is A1 at this point, so B2 below can only come from the double click.
    emit dialog.list()->itemDoubleClicked(second, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(frmProcSelCustomer::cCurCustomer->CustomerID, "B2");
}

TEST_P(SelectCustomerDialog, AFailedFillSaysWhetherItWasTheLoadOrASearch)
{
    ASSERT_TRUE(db().exec({QStringLiteral("DROP TABLE \"TWKCustomers\""), {}}));
    frmProcSelCustomer dialog;
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said[0].startsWith("error|CompareAndUpdate()|Database Error: "))
        << prompter_.said[0].toStdString();
    dialog.cmdSearch_Click();
    ASSERT_EQ(prompter_.said.size(), 2);
    EXPECT_TRUE(prompter_.said[1].startsWith("error|Search Recipients|Error: ")) << prompter_.said[1].toStdString();
    EXPECT_FALSE(frmProcSelCustomer::cCurCustomer.has_value());
}

INSTANTIATE_TEST_SUITE_P(Engines, SelectCustomerDialog, TestEngines(), TestEngineName);

/*
 * Drives the customers screen through its boxes and buttons against a seeded database, then checks
 * both what the screen shows and what the tables hold. The tests cover searching, the new, edit
 * and delete cycle, stored values longer than the boxes allow, and a saved customer that the
 * current search would leave out. Messages gather in the fixture's prompter_, so a test clears
 * them before a step whose messages it counts. The edit state is read from the global iEditMode,
 * which goes back to browse only when a save succeeds. Each test runs once for each engine.
 */
#include "processing/ui/frmProcCustomers.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "support/TreeKeys.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
class CustomersScreen : public ProcessingScreenTest
{
protected:
    // A failed insert marks the test as failed but returns only from this helper, not from the
    // calling test.
    void SeedCustomer(const QString& id, const QString& lastName, const QString& extension = {})
    {
        ASSERT_TRUE(
            db().exec({QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"LastName\", "
                                      "\"Address1\", \"TelephoneExtension\") VALUES (?, 'Ann', ?, '1 Main St', ?)"),
                {id, lastName, extension}}));
    }
};
} // namespace

TEST_P(CustomersScreen, SearchBindsItsValuesAndTakesWildcardsLiterally)
{
    // As raw LIKE patterns, a%b and a_b would each match all three ids that begin with a, so an
    // unescaped search shows up as extra rows. The quote in O'Hara would break a statement built
    // by joining text.
    SeedCustomer("a%b", "Smith");
    SeedCustomer("axb", "smithers");
    SeedCustomer("a_b", "O'Hara");
    SeedCustomer("zed", "Jones");
    frmProcCustomers screen;
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, frmProcCustomers::ScreenId);
    EXPECT_EQ(SortedKeys(screen.list()), QStringList({"a%b", "a_b", "axb", "zed"}));
    // A trailing * asks for a prefix and case is ignored: `smi*` finds Smith and smithers, while
    // `smith` without the star finds Smith alone.
    const SearchCase cases[] = {
        {"CustomerID", "a%b", {"a%b"}},
        {"CustomerID", "a_b", {"a_b"}},
        {"CustomerID", "A*", {"a%b", "a_b", "axb"}},
        {"LastName", "O'Hara", {"a_b"}},
        {"LastName", "smi*", {"a%b", "axb"}},
        {"LastName", "smith", {"a%b"}},
        {"LastName", "nobody", {}},
    };
    for (const SearchCase& c : cases) {
        SearchFor(screen, QLatin1String(c.field), QLatin1String(c.text));
        EXPECT_EQ(SortedKeys(screen.list()), c.keys) << c.field << " " << c.text;
    }
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    // Two boxes are both required.
    screen.searchBox("CustomerID")->setText("a*");
    // `a*` alone matches three ids and `smith*` two last names; the O'Hara row meets only the
    // first condition and drops out.
    screen.searchBox("LastName")->setText("smith*");
    screen.cmdSearch_Click();
    EXPECT_EQ(SortedKeys(screen.list()), QStringList({"a%b", "axb"}));
}

TEST_P(CustomersScreen, NewEditAndDeleteWriteOnlyTheCustomerRow)
{
    SeedCustomer("C1", "Smith", "12");
    // This order names C1 and is looked at again at the end, after that customer has been renamed
    // and deleted.
    SeedOrder(5, "P", "C1");
    frmProcCustomers screen;
    screen.activateScreen();

    // New with the required boxes empty: the three lines, nothing written.
    screen.cmdNew_Click();
    ASSERT_EQ(iEditMode, EditModeNew);
    screen.cmdSave_Click();
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_EQ(prompter_.said.front(),
        "warning||The following errors were encountered while saving your data:\r\n"
        "-CustomeID is required.\r\n-FirstName is required.\r\n-Address1 is required.\r\n");
    // An id already stored is refused in the new state.
    screen.box("CustomerID")->setText("C1");
    screen.box("FirstName")->setText("Bo");
    screen.box("Address1")->setText("2 Elm");
    prompter_.said.clear();
    screen.cmdSave_Click();
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said.front().contains("-A customer with this ID already exists."));
    // The refusal left the new entry open with its boxes filled, so changing the id is enough to
    // save.
    screen.box("CustomerID")->setText("C2");
    screen.memo("InternalComment")->setPlainText("line one\nline two");
    prompter_.said.clear();
    screen.cmdSave_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    // The WhoStamp condition proves that the save stamped the row with the current user.
    EXPECT_EQ(Count("TWKCustomers", "\"CustomerID\" = 'C2' AND \"WhoStamp\" = ?", {twk().CurrentUser.UserID}), 1);
    EXPECT_EQ(screen.box("CustomerID")->text(), "C2");

    // An edit that changes the id renames the row and keeps the extension it held.
    screen.searchBox("CustomerID")->setText("C1");
    // The search leaves C1 as the row to edit. Its id stays in the search box after the rename, so
    // C9 has to be searched for before the delete.
    screen.cmdSearch_Click();
    screen.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit);
    EXPECT_TRUE(screen.box("CustomerID")->isEnabled());
    screen.box("CustomerID")->setText("C9");
    screen.box("LastName")->setText("Smyth");
    screen.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    // The extension 12 was seeded and never typed here; finding it under C9 shows the row was
    // updated in place and not written anew from a few boxes.
    EXPECT_EQ(
        Count("TWKCustomers", "\"CustomerID\" = 'C9' AND \"LastName\" = 'Smyth' AND \"TelephoneExtension\" = '12'"), 1);
    EXPECT_EQ(Count("TWKCustomers", "\"CustomerID\" = 'C1'"), 0);

    // Delete asks first; No keeps the row, Yes removes it and nothing else.
    SearchFor(screen, "CustomerID", "C9");
    // No answer is queued for this first question, and the row stays; the second click gets the
    // queued Yes.
    screen.cmdDelete_Click();
    EXPECT_EQ(Count("TWKCustomers", "\"CustomerID\" = 'C9'"), 1);
    prompter_.yesNoAnswers.push_back(true);
    screen.cmdDelete_Click();
    EXPECT_EQ(Count("TWKCustomers", "\"CustomerID\" = 'C9'"), 0);
    // The order still names C1: neither the rename nor the delete reached into the orders table.
    EXPECT_EQ(Count("TWKOrders", "\"CustomerID\" = 'C1'"), 1);
    EXPECT_EQ(screen.list()->topLevelItemCount(), 0);
    EXPECT_TRUE(screen.box("CustomerID")->text().isEmpty());
}

// A customer an order brought with values longer than the boxes' room is shown whole, and an edit
// of another box saves them unchanged: the room limits typing and pasting only.
TEST_P(CustomersScreen, AStoredValueIsShownWholeAndSavedUnchanged)
{
    // The long values go in by SQL, past the screen's typing limits. The id is 262 characters,
    // "C-" and 260 sevens.
    const std::pair<const char*, QString> stored[] = {
        {"CustomerID", QStringLiteral("C-") + QString(260, u'7')},
        {"Contact", QStringLiteral("Dana Ledger, Accounts Payable, Harbor Walk Supply Co")},
        {"FirstName", QString(256, u'F')},
        {"ZipCode", QStringLiteral("01970-1234 Post Office Box 4512 Salem Massachusetts")},
        {"TelephoneNumber", QStringLiteral("+1 (978) 555-0100 extension 204 ask for Dana Ledger")},
        {"EmailAddress", QStringLiteral("accounts.payable.department@harbor-walk-supply.example.com")},
    };
    QStringList columns, marks;
    QVariantList values;
    // Columns, marks and values grow together, so each placeholder lines up with its value.
    for (const auto& [key, value] : stored) {
        columns << QStringLiteral("\"%1\"").arg(QLatin1String(key));
        marks << QStringLiteral("?");
        values << value;
    }
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"TWKCustomers\" (%1, \"LastName\", \"Address1\") VALUES "
                                          "(%2, 'Smith', '1 Main St')")
                               .arg(columns.join(u','), marks.join(u',')),
        values}));
    frmProcCustomers screen;
    screen.activateScreen();
    // QLineEdit's maxLength also cuts text set by code, so a limit applied that way would shorten
    // these values on loading.
    for (const auto& [key, value] : stored)
        EXPECT_EQ(screen.box(QLatin1String(key))->text(), value) << key;
    screen.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit);
    screen.box("LastName")->setText("Smyth");
    screen.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    // The row is the only customer, so the queries need no WHERE. A value cut on the way through a
    // box would differ here.
    for (const auto& [key, value] : stored)
        EXPECT_EQ(
            Value(QStringLiteral("SELECT \"%1\" FROM \"TWKCustomers\"").arg(QLatin1String(key))).toString(), value)
            << key;
    EXPECT_EQ(Value("SELECT \"LastName\" FROM \"TWKCustomers\"").toString(), "Smyth");
}

// gtest joins tests to an instantiation by suite name, not by position, so the test below runs for
// every engine too.
INSTANTIATE_TEST_SUITE_P(Engines, CustomersScreen, TestEngines(), TestEngineName);

// A customer saved while the search leaves it out is still the one shown and selected, listed
// above the rows the search found; the next search lists as searched again.
TEST_P(CustomersScreen, ASavedCustomerTheSearchLeavesOutIsShown)
{
    SeedCustomer("ann", "Smith");
    SeedCustomer("bob", "Jones");
    frmProcCustomers screen;
    screen.activateScreen();
    screen.searchBox("LastName")->setText("Smith");
    screen.cmdSearch_Click();
    ASSERT_EQ(SortedKeys(screen.list()), QStringList({"ann"}));

    screen.cmdNew_Click();
    screen.box("CustomerID")->setText("cal");
    screen.box("FirstName")->setText("Cal");
    screen.box("LastName")->setText("Brown");
    screen.box("Address1")->setText("3 Oak St");
    // Brown does not match the search for Smith, which is still in force when the save refreshes
    // the list.
    screen.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(screen.list()->currentItem()->text(0), "cal");
    EXPECT_EQ(screen.box("CustomerID")->text(), "cal");
    EXPECT_EQ(screen.box("LastName")->text(), "Brown");
    EXPECT_EQ(SortedKeys(screen.list()), QStringList({"ann", "cal"}));

    // An edit that takes the shown customer out of the search keeps it in view too.
    screen.list()->setCurrentItem(screen.list()->findItems("ann", Qt::MatchExactly).value(0));
    // Making ann the current item is enough to load her, with no click call; the edit then works
    // on her and not on cal.
    screen.cmdEdit_Click();
    screen.box("LastName")->setText("Jones");
    screen.cmdSave_Click();
    EXPECT_EQ(screen.list()->currentItem()->text(0), "ann");
    EXPECT_EQ(screen.box("LastName")->text(), "Jones");
    // Only the customer just saved is kept beside the search's own rows. Ann is now Jones, so she
    // is the one kept, and cal is no longer listed.
    EXPECT_EQ(SortedKeys(screen.list()), QStringList({"ann"}));

    // The search box still says Smith, and by now the three customers are Jones, Jones and Brown,
    // so the list comes back empty.
    screen.cmdSearch_Click();
    EXPECT_EQ(SortedKeys(screen.list()), QStringList());
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
}

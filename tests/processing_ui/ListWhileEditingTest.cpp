#include "app/SqlDialect.h"
#include "processing/ui/frmProcCustomers.h"
#include "processing/ui/frmProcMessages.h"
#include "processing/ui/frmProcOrders.h"
#include "processing/ui/frmProcOrdersNotes.h"
#include "processing/ui/frmProcViewPayments.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "widgets/ControlArrays.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

// What the list and the search strip do while a row is new or in edit: live on the screens that
// let the operator look rows up meanwhile, the list held on those that keep him to the row.
namespace {
class ListWhileEditing : public ProcessingScreenTest
{
protected:
    static void Go(ProcessingScreen& screen, const QString& field, const QString& text)
    {
        for (const auto& [i, e] : screen.searchBoxes())
            e->clear();
        if (!field.isEmpty())
            screen.searchBox(field)->setText(text);
        screen.button(QStringLiteral("cmdSearch"))->click();
    }
    static QString Selected(const ProcessingScreen& screen)
    {
        QTreeWidgetItem* item = screen.list()->currentItem();
        return item ? item->text(0) : QString();
    }
    // Picks a row the ways an operator does: the selection moves (mouse, arrow keys), then Enter.
    static void Pick(ProcessingScreen& screen, const QString& key)
    {
        const std::optional<int> row = FindListItemIndex(screen.list(), key);
        ASSERT_TRUE(row);
        QTreeWidgetItem* item = screen.list()->topLevelItem(*row - 1);
        screen.list()->setCurrentItem(item);
        emit screen.list()->itemActivated(item, 0);
        screen.lvList_Click();
    }
};

struct LiveCase
{
    const char* name;
    std::function<std::unique_ptr<ProcessingScreen>()> make;
    const char* seed; // two rows, keys A and B, the edited field "stored"
    const char* table;
    const char* key;
    const char* field; // a record box that is also a list column
};

const LiveCase kLive[] = {
    {"customers", [] { return std::make_unique<frmProcCustomers>(); },
        "INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"LastName\", \"Address1\") VALUES "
        "('A', 'Ann', 'stored', '1 Main St'), ('B', 'Bo', 'stored', '2 Elm')",
        "TWKCustomers", "CustomerID", "LastName"},
    {"messages", [] { return std::make_unique<frmProcMessages>(); },
        "INSERT INTO \"TWKEMessages\" (\"MsgID\", \"MsgType\", \"Message\") VALUES ('A', 'stored', 'one'), "
        "('B', 'stored', 'two')",
        "TWKEMessages", "MsgID", "MsgType"},
};
} // namespace

TEST_P(ListWhileEditing, EditHoldsTheListOnlyWhereTheScreenKeepsToTheRow)
{
    SeedOrder(5, "P");
    ASSERT_TRUE(db().exec(
        {QStringLiteral(
             "INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"Address1\") VALUES ('C1', 'Ann', 'x')"),
            {}}));
    ASSERT_TRUE(
        db().exec({QStringLiteral("INSERT INTO \"TWKEMessages\" (\"MsgID\", \"Message\") VALUES ('M1', 'x')"), {}}));
    ASSERT_TRUE(
        db().exec({QStringLiteral("INSERT INTO \"TWKPayments\" (\"OrderID\", \"CustomerID\") VALUES (5, 'C1')"), {}}));
    ASSERT_TRUE(db().exec(
        {QStringLiteral("INSERT INTO \"TWKOrderNotes\" (\"OrderID\", \"Seq\", \"Message0\") VALUES (5, 1, 'n')"), {}}));
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<ProcessingScreen>()> make;
        bool listHeld;
    } cases[] = {
        {"orders", [] { return std::make_unique<frmProcOrders>(); }, true},
        {"payments", [] { return std::make_unique<frmProcViewPayments>(); }, true},
        {"order notes", [] { return std::make_unique<frmProcOrdersNotes>(QStringLiteral("5")); }, true},
        {"customers", [] { return std::make_unique<frmProcCustomers>(); }, false},
        {"messages", [] { return std::make_unique<frmProcMessages>(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ProcessingScreen> screen = c.make();
        screen->activateScreen();
        ASSERT_EQ(screen->list()->topLevelItemCount(), 1);
        screen->cmdEdit_Click();
        ASSERT_EQ(iEditMode, EditModeEdit);
        EXPECT_EQ(screen->list()->isEnabled(), !c.listHeld);
        // The search strip is never switched off.
        for (const auto& [i, e] : screen->searchBoxes())
            EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
        if (QPushButton* go = screen->button(QStringLiteral("cmdSearch"))) {
            EXPECT_TRUE(go->isEnabled());
        }
        screen->cmdCancel_Click();
        EXPECT_TRUE(screen->list()->isEnabled());
    }
}

TEST_P(ListWhileEditing, LookingRowsUpDuringEditKeepsTheTypedBoxesAndSaveWritesTheEditedRow)
{
    for (const LiveCase& c : kLive) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec({QString::fromLatin1(c.seed), {}}));
        const QString key = QLatin1String(c.key), field = QLatin1String(c.field);
        const QString column = SqlDialect::quote(field);
        std::unique_ptr<ProcessingScreen> screen = c.make();
        screen->activateScreen();
        // B edited from a list sorted the other way round than the searches fill it.
        screen->list()->sortItems(0, Qt::DescendingOrder);
        Pick(*screen, "B");
        screen->cmdEdit_Click();
        ASSERT_EQ(iEditMode, EditModeEdit);
        screen->box(field)->setText("typed");

        // A search that leaves the edited row out, and a pick of another row: the boxes stay.
        Go(*screen, key, "A");
        ASSERT_EQ(screen->list()->topLevelItemCount(), 1);
        Pick(*screen, "A");
        EXPECT_EQ(Selected(*screen), "A");
        EXPECT_EQ(screen->box(key)->text(), "B");
        EXPECT_EQ(screen->box(field)->text(), "typed");
        // All rows again: the edited row is the selected one, wherever it now stands.
        Go(*screen, {}, {});
        EXPECT_EQ(Selected(*screen), "B");
        EXPECT_EQ(screen->box(field)->text(), "typed");

        screen->cmdSave_Click();
        EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
        EXPECT_EQ(iEditMode, EditModeBrowse);
        EXPECT_EQ(Count(c.table, column + " = ?", {"typed"}), 1);
        EXPECT_EQ(Count(c.table, SqlDialect::quote(key) + " = 'B' AND " + column + " = 'typed'"), 1);
        EXPECT_EQ(Selected(*screen), "B");
        EXPECT_EQ(screen->list()->currentItem()->text(GetColumnIndex(screen->list(), field)), "typed");

        // A search during edit that drops the row, then Cancel: the boxes show the selected row
        // as stored, so a later Edit cannot write what the boxes show over another row.
        screen->cmdEdit_Click();
        screen->box(field)->setText("discarded");
        Go(*screen, key, "A");
        screen->cmdCancel_Click();
        EXPECT_EQ(Selected(*screen), "A");
        EXPECT_EQ(screen->box(key)->text(), "A");
        EXPECT_EQ(screen->box(field)->text(), "stored");

        // A sort during edit moves the row; Cancel still puts back the edited row's stored values.
        Go(*screen, {}, {});
        Pick(*screen, "B");
        screen->cmdEdit_Click();
        screen->box(field)->setText("discarded");
        screen->list()->sortItems(0, Qt::DescendingOrder);
        screen->cmdCancel_Click();
        EXPECT_EQ(Selected(*screen), "B");
        EXPECT_EQ(screen->box(field)->text(), "typed");
        EXPECT_EQ(Count(c.table, column + " = 'discarded'"), 0);
    }
}

TEST_P(ListWhileEditing, AnOrderSearchDuringEditLeavesTheHeldListAndTheBoxesToTheEditedOrder)
{
    SeedOrder(5, "P");
    SeedOrder(6, "P");
    frmProcOrders screen;
    screen.activateScreen();
    ASSERT_EQ(Selected(screen), "6"); // newest first
    screen.cmdEdit_Click();
    screen.box("InternalComment")->setText("typed");
    Go(screen, "OrderID", "5");
    EXPECT_FALSE(screen.list()->isEnabled());
    EXPECT_EQ(screen.box("OrderID")->text(), "6");
    EXPECT_EQ(screen.box("InternalComment")->text(), "typed");
    screen.cmdSave_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(Count("TWKOrders", "\"InternalComment\" = 'typed'"), 1);
    EXPECT_EQ(Count("TWKOrders", "\"OrderID\" = 6 AND \"InternalComment\" = 'typed'"), 1);
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 6"), 1);
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 5"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListWhileEditing, TestEngines(), TestEngineName);

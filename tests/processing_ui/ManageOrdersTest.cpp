/*
 * Checks how the order screen lists, colours, searches, loads, edits and saves orders, and how its
 * boxes are framed and explained. Each test seeds its orders before activateScreen, which fills
 * the list newest first and loads the first row into the boxes. Edits then go from cmdEdit_Click
 * through the boxes to cmdSave_Click or cmdCancel_Click, and iEditMode, which lives outside the
 * screen object, tells the state reached. Results are read from the widgets, from the tables and
 * from the messages collected in prompter_.
 */
#include "processing/ui/frmProcOrders.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "support/TreeKeys.h"
#include "widgets/ControlArrays.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {
using ManageOrders = ProcessingScreenTest;
} // namespace

// Sixty orders are ten more than the list takes, so orders 1 to 10 drop out and the last row is
// 11.
TEST_P(ManageOrders, ListsTheNewestFiftyColouredByStatus)
{
    // The status is picked by id % 4: 60 gives 0 and "P", 59 gives 3 and "Q", 58 gives 2 and "X",
    // 57 gives 1 and "S". The top four rows therefore show each status once.
    const char* statuses[] = {"P", "S", "X", "Q"};
    for (int id = 1; id <= 60; ++id)
        SeedOrder(id, QLatin1String(statuses[id % 4]));
    frmProcOrders screen;
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, frmProcOrders::ScreenId);
    const QStringList keys = Keys(screen.list());
    ASSERT_EQ(keys.size(), 50);
    EXPECT_EQ(keys.front(), "60");
    EXPECT_EQ(keys.back(), "11");
    // 60 "P" orange, 59 "Q" the list's own colour, 58 "X" red, 57 "S" green.
    EXPECT_EQ(screen.list()->topLevelItem(0)->foreground(5).color(), QColor(255, 128, 0));
    // "Q" has no colour of its own; no brush means that the item sets none and the list's text
    // colour applies.
    EXPECT_EQ(screen.list()->topLevelItem(1)->foreground(0).style(), Qt::NoBrush);
    EXPECT_EQ(screen.list()->topLevelItem(2)->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(screen.list()->topLevelItem(3)->foreground(0).color(), QColor(0, 192, 0));
    // A row whose status is written again takes that status's colour in every column.
    QTreeWidgetItem* row = screen.list()->topLevelItem(1);
    const int status = GetColumnIndex(screen.list(), QStringLiteral("OrderStatus"));
    // Writing the cell is enough: the row is recoloured at once, without a new search.
    row->setText(status, QStringLiteral("X"));
    EXPECT_EQ(row->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(row->foreground(status).color(), QColor(255, 0, 0));
    // Going back to a status without a colour must take the red away, not leave it standing.
    row->setText(status, QStringLiteral("Q"));
    EXPECT_EQ(row->foreground(7).style(), Qt::NoBrush);
    // The first row is loaded into the boxes.
    EXPECT_EQ(screen.box("OrderID")->text(), "60");
    // Remembered rows count from 1, whereas topLevelItem counts from 0.
    EXPECT_EQ(screen.rememberedRow(), 1);
}

TEST_P(ManageOrders, SearchBindsItsValuesAndTakesWildcardsLiterally)
{
    // The three A?B customers differ only in the middle character. An unescaped % or _ in a search
    // would find its neighbours too, and the quote in O'Hara would end a text that was not bound.
    SeedOrder(12, "P", "A%B");
    SeedOrder(120, "S", "AXB");
    SeedOrder(123, "P", "O'Hara", "2012-03-06 09:00:00");
    SeedOrder(7, "P", "A_B");
    frmProcOrders screen;
    screen.activateScreen();
    // A star matches any ending, so "12*" finds 123, 120 and 12, while "12" finds that order
    // alone. Upper and lower case count the same: "a*" finds all three A customers. A date is
    // typed month first and matches the whole day, here an order received at 09:00. Text that is
    // no date finds nothing.
    const SearchCase cases[] = {
        {"OrderID", "12*", {"123", "120", "12"}},
        {"OrderID", "12", {"12"}},
        {"CustomerID", "A%B", {"12"}},
        {"CustomerID", "A_B", {"7"}},
        {"CustomerID", "O'Hara", {"123"}},
        {"CustomerID", "a*", {"120", "12", "7"}},
        {"RecvDate", "3/6/2012", {"123"}},
        {"RecvDate", "nothing", {}},
    };
    for (const SearchCase& c : cases) {
        SearchFor(screen, QLatin1String(c.field), QLatin1String(c.text));
        EXPECT_EQ(Keys(screen.list()), c.keys) << c.field << " " << c.text;
    }
    // Even the unusable date raises no message. The last search with a result was 3/6/2012, which
    // is why order 123 is still in the boxes.
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    // A search that finds nothing leaves the boxes showing the previous record.
    EXPECT_EQ(screen.box("OrderID")->text(), "123");
}

TEST_P(ManageOrders, EditWritesTheAuditNoteWithTheChangeOrNeither)
{
    SeedOrder(5, "P");
    frmProcOrders screen;
    screen.activateScreen();
    screen.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit);
    // While an order is in edit the operator is kept to it: the list and the notes button are off,
    // and the key cannot be changed.
    EXPECT_FALSE(screen.list()->isEnabled());
    EXPECT_FALSE(screen.button("cmdViewONotes")->isEnabled());
    EXPECT_FALSE(screen.box("OrderID")->isEnabled());
    screen.box("CCExpDate")->setText("02/14");
    screen.box("OrderStatus")->setText("S");

    // A failing update takes its note along.
    ASSERT_TRUE(db().exec({QStringLiteral("ALTER TABLE \"TWKOrders\" RENAME TO \"TWKOrdersAway\""), {}}));
    // With the orders table renamed the update must fail, while the notes table is still there to
    // take a note. Finding none afterwards shows that both writes stand or fall together.
    screen.cmdSave_Click();
    ASSERT_TRUE(db().exec({QStringLiteral("ALTER TABLE \"TWKOrdersAway\" RENAME TO \"TWKOrders\""), {}}));
    // The screen stays in edit with the typed values, so the second Save below works without
    // typing them again.
    EXPECT_EQ(iEditMode, EditModeEdit);
    EXPECT_EQ(Count("TWKOrderNotes"), 0);
    EXPECT_EQ(Count("TWKOrders", "\"OrderStatus\" = 'P'"), 1);

    // Drops what the failed save said, so the next check judges the second save alone.
    prompter_.said.clear();
    screen.cmdSave_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(Count("TWKOrders", "\"OrderStatus\" = 'S' AND \"CCExpDate\" = '02/14'"), 1);
    auto q = db().select(
        {QStringLiteral("SELECT \"Seq\", \"Message0\" FROM \"TWKOrderNotes\" WHERE \"OrderID\" = 5"), {}});
    ASSERT_TRUE(q && q->next());
    // The failed attempt used up no number: the first note that is kept has Seq 1.
    EXPECT_EQ(q->value(0).toInt(), 1);
    // The expiry date was typed first, yet the status leads: the note does not follow the order of
    // typing.
    EXPECT_EQ(q->value(1).toString(),
        "Data Changes Made: \r\n\r\nOrderStatus Changed `P` -> `S`\r\n"
        "CCExpDate Changed `01/13` -> `02/14`\r\n");
    // The saved status reaches the list row too, which turns from orange to green without a
    // search.
    EXPECT_EQ(screen.list()->topLevelItem(0)->foreground(0).color(), QColor(0, 192, 0));
    EXPECT_TRUE(screen.button("cmdViewONotes")->isEnabled());
}

TEST_P(ManageOrders, SaveRefusesMissingFieldsAndAnExcelOrderOfAnImportedCompany)
{
    SeedOrder(5, "P");
    // A company with this record type cannot take an EXCEL order. The check needs both, the type
    // typed below and the CO1 that SeedOrder gives the order.
    ASSERT_TRUE(db().exec(
        {QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"RecordType\") VALUES ('CO1', 'ORDERP')"), {}}));
    frmProcOrders screen;
    screen.activateScreen();
    screen.cmdEdit_Click();
    // CustomerID and OrderType are closed to the operator on this order even in edit; setText
    // writes to a disabled box all the same, which makes these errors reachable.
    screen.box("CustomerID")->clear();
    screen.box("OrderStatus")->clear();
    screen.box("OrderType")->setText("EXCEL");
    screen.cmdSave_Click();
    // All three errors arrive in a single message, not one for each save.
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_EQ(prompter_.said[0],
        "warning||The following errors were encountered while saving your data:\r\n"
        "-CustomeID is required.\r\n-OrderStatus is required.\r\n"
        "-The company specified is not a valid Company/RecordType. Please enter a different CompanyID!\r\n");
    EXPECT_EQ(iEditMode, EditModeEdit);
    // A refused save leaves no audit note behind.
    EXPECT_EQ(Count("TWKOrderNotes"), 0);
}

// The sentence under the list follows the loaded order's exact status; a status box left with anything
// but X, S or P is emptied with the reason; only an EXCEL order's company can be changed.
TEST_P(ManageOrders, StatusSentenceAndTheBoxesOfTheEditState)
{
    const std::pair<const char*, const char*> sentences[]
        = {{"P", "Order is pending processing."}, {"S", "Order has been completely processed."},
            {"X", "Order has been canceled."}, {"p", "Uknown order state."}, {"", "Uknown order state."}};
    // Orders get the ids 1 to 5 in the order of the pairs, so sentences[order - 1] finds the right
    // pair although the list runs from 5 down to 1. The small "p" of order 4 counts as unknown.
    int id = 0;
    for (const auto& [status, sentence] : sentences)
        SeedOrder(++id, QLatin1String(status));
    frmProcOrders screen;
    screen.activateScreen();
    for (int i = 0; i < screen.list()->topLevelItemCount(); ++i) {
        // Moving the selection is enough to load the order; no click is sent.
        screen.list()->setCurrentItem(screen.list()->topLevelItem(i));
        const int order = screen.list()->topLevelItem(i)->text(0).toInt();
        EXPECT_EQ(screen.lblStatus()->text(), QLatin1String(sentences[order - 1].second)) << order;
    }

    // findItems looks in the first column, the order id, and the exact match keeps it to order 1.
    screen.list()->setCurrentItem(screen.list()->findItems("1", Qt::MatchExactly).value(0));
    screen.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit);
    for (const char* field : {"OrderID", "CustomerID", "OrderType", "RecvDate", "CompanyID"})
        EXPECT_FALSE(screen.box(field)->isEnabled()) << field << " of a software order";
    EXPECT_TRUE(screen.box("OrderStatus")->isEnabled());
    for (const char* typed : {"q", ""}) {
        prompter_.said.clear();
        QLineEdit* status = screen.box("OrderStatus");
        status->setText(QLatin1String(typed));
        // setText does not emit editingFinished, so the test emits it to stand for leaving the
        // box. An empty status is answered like a wrong one.
        emit status->editingFinished();
        EXPECT_EQ(status->text(), "");
        EXPECT_EQ(prompter_.said, QStringList {"info||Order status must be X=Canceled, P=Pending, S=Complete"})
            << typed;
    }
    // Leaving the amount box brings the amount to two decimals, 12.5 to 12.50.
    screen.box("TTLPrices")->setText("12.5");
    emit screen.box("TTLPrices")->editingFinished();
    EXPECT_EQ(screen.box("TTLPrices")->text(), "12.50");
    screen.cmdCancel_Click();

    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"OrderType\" = 'EXCEL' WHERE \"OrderID\" = 1"), {}}));
    // Order 1 is already the current row, and selecting it again would signal no change. Going
    // through no selection makes the screen load the order anew, with the type just written.
    screen.list()->setCurrentItem(nullptr);
    screen.list()->setCurrentItem(screen.list()->findItems("1", Qt::MatchExactly).value(0));
    screen.cmdEdit_Click();
    EXPECT_TRUE(screen.box("CompanyID")->isEnabled()) << "an EXCEL order's company";
    screen.cmdCancel_Click();
    // Leaving edit closes the box again, even for an EXCEL order.
    EXPECT_FALSE(screen.box("CompanyID")->isEnabled());
}

TEST_P(ManageOrders, CancelPutsBackTheStoredValues)
{
    SeedOrder(5, "P");
    frmProcOrders screen;
    screen.activateScreen();
    screen.editRecord(0); // no New on this screen
    EXPECT_EQ(iEditMode, EditModeBrowse);
    // The first call opens the edit and the second finds it open. Together with the call for a new
    // order above, they give one message in all.
    screen.editRecord(1);
    screen.editRecord(1);
    EXPECT_EQ(prompter_.said.size(), 1);
    screen.box("OrderStatus")->setText("X");
    screen.cmdCancel_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(screen.box("OrderStatus")->text(), "P");
}

// The record frames as the operator reads them, a sentence of its own on every box, and the file
// password out of the list and out of the audit notes.
TEST_P(ManageOrders, FramesHelpSentencesAndTheFilePasswordKeptOutOfSight)
{
    SeedOrder(5, "P");
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"FilePassword\" = 'S3cret!'"), {}}));
    frmProcOrders screen;
    screen.activateScreen();
    const int column = GetColumnIndex(screen.list(), QStringLiteral("FilePassword"));
    // The password has seven characters and the list shows eight asterisks, so the mask does not
    // give its length away.
    EXPECT_EQ(screen.list()->topLevelItem(0)->text(column), "********");
    EXPECT_EQ(screen.box("FilePassword")->text(), "S3cret!") << "the selected order's box shows it";

    // Frames: the BTIN buttons in their own frame inside General Info., all of it inside the
    // order's information frame.
    const auto frameOf = [](const QWidget* w) {
        // Collects the titles of the enclosing group boxes from the inside out, so comparing the
        // whole list checks the nesting as well as the names.
        QStringList titles;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (const auto* g = qobject_cast<const QGroupBox*>(p))
                titles << g->title();
        return titles;
    };
    EXPECT_EQ(frameOf(screen.button("cmdGenBTINCheck")),
        (QStringList {"BTIN Service", "General Info.", "Manage Order Information"}));
    EXPECT_EQ(frameOf(screen.button("cmdPostBTINFile")), frameOf(screen.button("cmdGenBTINCheck")));
    EXPECT_EQ(frameOf(screen.button("cmdClearCCNum")), (QStringList {"CC Info", "Manage Order Information"}));
    EXPECT_EQ(frameOf(screen.button("cmdDetails")), (QStringList {"Order Status", "Manage Order Information"}));
    EXPECT_EQ(frameOf(screen.box("OrderStatus")), (QStringList {"Order Status", "Manage Order Information"}));
    EXPECT_EQ(frameOf(screen.list()), QStringList {"Identify Orders"});

    // Every box has a help sentence of its own, the long ones whole; focus puts it in the strip.
    QStringList sentences;
    for (const auto& [i, box] : screen.boxes()) {
        // A box without the property gives an empty text and fails here, as does a sentence that
        // an earlier box already has.
        const QString help = box->property("helpTag").toString();
        EXPECT_FALSE(help.isEmpty() || sentences.contains(help)) << box->objectName().toStdString();
        sentences << help;
    }
    // There are 24 boxes; adding or removing one means changing this number.
    EXPECT_EQ(sentences.size(), 24);
    EXPECT_TRUE(screen.box("TTLPrices")->property("helpTag").toString().endsWith("will reflect the estimated value."));
    EXPECT_TRUE(
        screen.box("RefOrderID")->property("helpTag").toString().endsWith("This will link the two orders together. "));
    screen.show();
    screen.activateWindow();
    // Focus events reach a box only in an active window, so the focus check below has to wait for
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    // The variable's value is put straight before the file name, so a folder needs its closing
    // slash.
    if (qEnvironmentVariableIsSet("TARNWICK_PNG"))
        screen.grab().save(qEnvironmentVariable("TARNWICK_PNG") + QStringLiteral("frmProcOrders.png"));
    // The spy starts before Edit, which may send help texts of its own; only the last one is
    // compared.
    QSignalSpy help(&screen, &TwkScreen::helpText);
    screen.cmdEdit_Click();
    // A disabled box takes no focus, so this comes after Edit.
    screen.box("Payed")->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(help.last().at(0).toString(), screen.box("Payed")->property("helpTag").toString());

    // A changed password is noted as changed, never written out.
    screen.box("FilePassword")->setText("N3w-one");
    // An ordinary field changes along with the password, so the note shows both forms: old and new
    // value for this one, the bare fact for the password.
    screen.box("Payed")->setText("Y");
    screen.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    auto q = db().select({QStringLiteral("SELECT \"Message0\" FROM \"TWKOrderNotes\" WHERE \"OrderID\" = 5"), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(),
        "Data Changes Made: \r\n\r\nFilePassword Changed (not shown)\r\n"
        "Payed Changed `` -> `Y`\r\n");
    // The note hides the value, but the order itself has to receive it.
    EXPECT_EQ(Count("TWKOrders", "\"FilePassword\" = 'N3w-one'"), 1);
}

// Tests of the suite that stand below this line run for each engine too; their place in the file
// does not matter.
INSTANTIATE_TEST_SUITE_P(Engines, ManageOrders, TestEngines(), TestEngineName);

TEST_P(ManageOrders, AHeaderClickSortsTheListAfterEverySearch)
{
    for (int id = 1; id <= 3; ++id)
        SeedOrder(id, "P");
    frmProcOrders screen;
    screen.activateScreen();
    QHeaderView* header = screen.list()->header();
    const auto clickFirstColumn = [header] {
        // The mouse press has to go to the header's viewport, which receives its mouse events. The
        // point lies five pixels inside the first section, wherever scrolling has put it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    };
    // The second round matters: a search must bring back 3, 2, 1 after the list was sorted, and
    // the next click must give 1, 2, 3 again instead of turning the previous sort round to
    // descending.
    for (int search = 0; search < 2; ++search) {
        screen.cmdSearch_Click();
        ASSERT_EQ(Keys(screen.list()), QStringList({"3", "2", "1"}));
        clickFirstColumn();
        EXPECT_EQ(Keys(screen.list()), QStringList({"1", "2", "3"})) << "search " << search;
    }
}

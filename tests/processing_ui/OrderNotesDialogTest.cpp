/*
 * Tests order notes on two levels: AddOrderNote, which numbers and stores a note without any
 * window, and the dialog in which an operator adds, renumbers and deletes the notes of one order.
 * Both work on TWKOrderNotes, where Seq counts separately within each OrderID. The dialog shares
 * iActiveScreen and iEditMode with the screen that opened it, so opening must leave the first
 * alone and closing must put the second back to browsing.
 */
#include "processing/OrderNotes.h"
#include "processing/ui/frmProcOrdersNotes.h"
#include "processing_ui/ProcessingScreenFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {
using OrderNotesDialog = ProcessingScreenTest;
} // namespace

TEST_P(OrderNotesDialog, AppendNumbersPastTheHighestAndJoinsTheCallersTransaction)
{
    SeedOrder(9, "P");
    // A fixed time makes the stored stamp predictable: month, day, year, then a 24-hour clock,
    // each part padded to two digits.
    const QDateTime at(QDate(2012, 3, 5), QTime(14, 7, 9));
    // The gap tells the numbering rules apart: highest plus one gives 6, while counting the rows
    // would give 4 and filling the gap 3.
    for (int seq : {1, 2, 5})
        ASSERT_TRUE(db().exec(
            {QStringLiteral("INSERT INTO \"TWKOrderNotes\" (\"OrderID\", \"Seq\", \"Message0\") VALUES (9, ?, 'n')"),
                {seq}}));
    ASSERT_TRUE(OrderNotes::AddOrderNote("9", "line one\r\nline two", at));
    // Order 10 has no notes yet, so its numbering starts at 1.
    ASSERT_TRUE(OrderNotes::AddOrderNote("10", "first", at));
    EXPECT_EQ(Count("TWKOrderNotes",
                  "\"OrderID\" = 9 AND \"Seq\" = 6 AND \"DateStamp\" = '03-05-2012 14:07:09' AND "
                  "\"Message0\" = ? AND \"WhoStamp\" = ?",
                  {"line one\r\nline two", twk().CurrentUser.UserID}),
        1);
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 10 AND \"Seq\" = 1"), 1);
    {
        // The note must belong to the caller's transaction and vanish with its rollback. Four rows
        // remain, the three seeded and number 6; a commit of its own inside AddOrderNote would
        // leave five.
        TransactionScope unit(db());
        ASSERT_TRUE(OrderNotes::AddOrderNote("9", "undone", at));
        unit.rollback();
    }
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 9"), 4);
}

// A number that cannot be read stops the note with the database's message; no note 1 is tried.
TEST_P(OrderNotesDialog, AFailedNumberingStopsTheNote)
{
    // With the table renamed, reading the highest number fails.
    ASSERT_TRUE(db().exec({QStringLiteral("ALTER TABLE \"TWKOrderNotes\" RENAME TO \"TWKOrderNotesAway\""), {}}));
    EXPECT_FALSE(OrderNotes::AddOrderNote("9", "first"));
    ASSERT_EQ(prompter_.said.size(), 1) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(prompter_.said[0].startsWith("error||Database Error: ")) << prompter_.said[0].toStdString();
}

TEST_P(OrderNotesDialog, OpensTenThousandNotesAndKeepsThemByHand)
{
    SeedOrder(7, "P");
    {
        // One transaction around all the inserts spares a commit for each of the 10000 rows.
        TransactionScope unit(db());
        for (int seq = 1; seq <= 10000; ++seq)
            ASSERT_TRUE(db().exec(
                {QStringLiteral("INSERT INTO \"TWKOrderNotes\" (\"OrderID\", \"Seq\", \"Message0\") VALUES (7, ?, ?)"),
                    {seq, QStringLiteral("note %1").arg(seq)}}));
        ASSERT_TRUE(unit.commit());
    }
    SeedOrder(8, "P");
    // This note serves as a control: it must not show up in the list for order 7, and must survive
    // the edits and the deletion made there.
    ASSERT_TRUE(OrderNotes::AddOrderNote("8", "another order's note"));
    iActiveScreen = 18;
    std::unique_ptr<QDialog> dialog = frmProcOrdersNotes::MakeDialog("7", nullptr);
    // The notes widget is a child of the dialog, so this pointer is good only while the dialog
    // lives.
    auto* notes = dialog->findChild<frmProcOrdersNotes*>();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Order Notes");
    EXPECT_EQ(iActiveScreen, 18);
    ASSERT_EQ(notes->list()->topLevelItemCount(), 10000);
    EXPECT_EQ(notes->box("OrderID")->text(), "7");
    EXPECT_EQ(notes->memo("Message0")->toPlainText(), "note 1");

    // New proposes the next number; a taken number is refused.
    notes->editRecord(0);
    EXPECT_EQ(notes->box("Seq")->text(), "10001");
    EXPECT_FALSE(notes->box("OrderID")->isEnabled());
    // Number 3 is taken. The refusal keeps the record open with its text, so changing the number
    // alone is enough for the next save.
    notes->box("Seq")->setText("3");
    notes->memo("Message0")->setPlainText("it's two\nlines");
    notes->cmdSave_Click();
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said[0].endsWith(
        "-A message with this ID already exists. Please choose another ID and try again.\r\n"));
    notes->box("Seq")->setText("10001");
    notes->cmdSave_Click();
    // The earlier refusal is still in prompter_.said, so success is judged by the return to
    // browsing and not by an empty list of prompts.
    EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    // The apostrophe is filtered out; the lines stay.
    EXPECT_EQ(
        Count("TWKOrderNotes", "\"OrderID\" = 7 AND \"Seq\" = 10001 AND \"Message0\" = ?", {"its two\nlines"}), 1);

    // Edit renumbers; Delete removes the selected note.
    notes->editRecord(1);
    notes->box("Seq")->setText("20000");
    notes->cmdSave_Click();
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 7 AND \"Seq\" = 20000"), 1);
    prompter_.yesNoAnswers = {true};
    notes->editRecord(2);
    // 10000 seeded, one added and one deleted make 10000 again; renumbering changes no count.
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 7"), 10000);
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 8"), 1);

    // Closing the window during an edit leaves the opener browsing.
    notes->editRecord(1);
    EXPECT_EQ(iEditMode, EditModeEdit);
    // The dialog is dismissed with the edit unsaved. Without the reset, the opener would find
    // iEditMode still set to editing.
    dialog->reject();
    EXPECT_EQ(iEditMode, EditModeBrowse);
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderNotesDialog, TestEngines(), TestEngineName);

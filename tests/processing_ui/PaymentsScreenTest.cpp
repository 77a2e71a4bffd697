/*
 * Tests the View Payments screen, which lists stored payments with masked card numbers, searches
 * them, and lets an operator change nothing but the internal comment. Rows are seeded straight
 * into TWKPayments before the screen is activated, and the tests then compare three places that
 * may differ on purpose: the list, the detail boxes and the stored row. Prompts collect in
 * prompter_, where an empty list means that no step complained.
 */
#include "processing/ui/frmProcViewPayments.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "support/TreeKeys.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
class PaymentsScreen : public ProcessingScreenTest
{
protected:
    // The card number is seeded in full so that the masking has something to hide. The default
    // amount has a single decimal, which tells the stored "12.5" from the "12.50" shown in the
    // box.
    void SeedPayment(
        int id, const QString& customer, const QString& recvDate, const QString& amount = QStringLiteral("12.5"))
    {
        ASSERT_TRUE(db().exec(
            {QStringLiteral("INSERT INTO \"TWKPayments\" (\"OrderID\", \"CustomerID\", \"FirstName\", "
                            "\"CCNum\", \"RecvDate\", \"Amount\") VALUES (?, ?, 'Ann', '4111111111111111', ?, ?)"),
                {id, customer, recvDate, amount}}));
    }
};
} // namespace

TEST_P(PaymentsScreen, ListsTheNewestFiftyWithCardNumbersMasked)
{
    // All 55 rows share one date, so the date cannot decide their order. The expected first key of
    // 55 calls for the highest OrderID by number; sorted as text, 9 would lead.
    for (int id = 1; id <= 55; ++id)
        SeedPayment(id, QStringLiteral("C%1").arg(id), "2012-03-05 10:00:00");
    frmProcViewPayments screen;
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, frmProcViewPayments::ScreenId);
    const QStringList keys = Keys(screen.list());
    ASSERT_EQ(keys.size(), 50);
    EXPECT_EQ(keys.front(), "55");
    const int cc = GetColumnIndex(screen.list(), QStringLiteral("CCNum"));
    // The searched text is the first eight digits of the seeded number, so a mask that leaves the
    // last four readable still passes.
    for (int i = 0; i < screen.list()->topLevelItemCount(); ++i)
        EXPECT_FALSE(screen.list()->topLevelItem(i)->text(cc).contains("41111111")) << i;
    EXPECT_FALSE(screen.box("CCNum")->text().contains("41111111"));
    EXPECT_FALSE(screen.box("CCNum")->text().isEmpty());
    EXPECT_EQ(screen.list()->topLevelItem(0)->text(GetColumnIndex(screen.list(), "Amount")), "12.5");
    EXPECT_EQ(screen.box("Amount")->text(), "12.50");
    // No New and no Delete on this screen, from the buttons or the pop-up menu.
    EXPECT_EQ(screen.button("cmdNew"), nullptr);
    // 0 asks for New and 2 for Delete. Both must do nothing here: the mode stays at browsing and
    // all 55 rows remain.
    screen.editRecord(0);
    screen.editRecord(2);
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(Count("TWKPayments"), 55);
}

TEST_P(PaymentsScreen, SearchByDayAndTextWithWildcardsTakenLiterally)
{
    // Payments 1 and 2 fall on the same day at different hours, and as an SQL pattern "A%B" would
    // match both customers.
    SeedPayment(1, "A%B", "2012-03-05 10:00:00");
    SeedPayment(2, "AXB", "2012-03-05 11:00:00");
    SeedPayment(3, "O'Hara", "2012-03-06 09:00:00");
    frmProcViewPayments screen;
    screen.activateScreen();
    // Order counts in these keys. The day alone finds every hour of 5 March, the later payment
    // first, hence 2 before 1. "A_B" would match payments 1 and 2 if the underscore were a
    // wildcard.
    const SearchCase cases[] = {
        {"RecvDate", "3/5/2012", {"2", "1"}},
        {"CustomerID", "A%B", {"1"}},
        {"CustomerID", "A_B", {}},
        {"CustomerID", "O'Hara", {"3"}},
        {"OrderID", "3", {"3"}},
    };
    for (const SearchCase& c : cases) {
        // Each search has to replace the one before: payment 3 is dated 6 March and could not be
        // found with the first case's day still in force.
        SearchFor(screen, QLatin1String(c.field), QLatin1String(c.text));
        EXPECT_EQ(Keys(screen.list()), c.keys) << c.field << " " << c.text;
    }
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
}

TEST_P(PaymentsScreen, EditWritesOnlyTheComment)
{
    SeedPayment(7, "C7", "2012-03-05 10:00:00");
    frmProcViewPayments screen;
    screen.activateScreen();
    screen.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit);
    EXPECT_FALSE(screen.box("Amount")->isEnabled());
    EXPECT_FALSE(screen.box("CCNum")->isEnabled());
    // The notes button is off during an edit and must come back after the save, as the last check
    // confirms.
    EXPECT_FALSE(screen.button("cmdViewONotes")->isEnabled());
    screen.memo("InternalComment")->setPlainText("refund asked");
    screen.cmdSave_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    // The table holds a single row, so the queries need no condition.
    EXPECT_EQ(Value("SELECT \"InternalComment\" FROM \"TWKPayments\"").toString().toStdString(), "refund asked");
    // The amount is kept as stored (not the box's "12.50"); the record layer never writes a full card number.
    EXPECT_EQ(Value("SELECT \"Amount\" FROM \"TWKPayments\"").toString(), "12.5");
    // The row was seeded with the full number, so its absence now shows that the save replaced it.
    EXPECT_FALSE(Value("SELECT \"CCNum\" FROM \"TWKPayments\"").toString().contains("41111111"));
    EXPECT_TRUE(screen.button("cmdViewONotes")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentsScreen, TestEngines(), TestEngineName);

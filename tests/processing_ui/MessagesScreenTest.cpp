/*
 * Drives the message template screen through its own button handlers and checks what reaches the
 * list, the TWKEMessages table and the prompts recorded in prompter_. Each test activates the
 * screen first, which fills the list from the rows already in the table. The screen reports its
 * state through the globals iActiveScreen and iEditMode, so the tests read those rather than ask
 * the screen. The suite is parameterized and runs once for each entry of TestEngines().
 */
#include "processing/ui/frmProcMessages.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "support/TreeKeys.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace {
class MessagesScreen : public ProcessingScreenTest
{
protected:
    // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
    // goes on without the row.
    void SeedMessage(const QString& id, const QString& type, const QString& text)
    {
        ASSERT_TRUE(db().exec(
            {QStringLiteral("INSERT INTO \"TWKEMessages\" (\"MsgID\", \"MsgType\", \"Message\") VALUES (?, ?, ?)"),
                {id, type, text}}));
    }
};
} // namespace

TEST_P(MessagesScreen, SearchCombinesBoxesAndTakesWildcardsLiterally)
{
    // M1 and M3 differ only where the percent sign stands. Taken as an SQL wildcard, "Paid 100%
    // today" would match "Paid 1000 today" as well.
    SeedMessage("M1", "conf", "Paid 100% today");
    SeedMessage("M2", "confirmation", "It's done");
    SeedMessage("M3", "reminder", "Paid 1000 today");
    frmProcMessages screen;
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, frmProcMessages::ScreenId);
    EXPECT_EQ(SortedKeys(screen.list()), QStringList({"M1", "M2", "M3"}));
    struct Case
    {
        const char* type;
        const char* text;
        QStringList keys;
    };
    // The star is the operator's wildcard, and text without one must match the whole value: "conf"
    // finds M1 but not "confirmation". As an SQL wildcard the underscore would match one character
    // and find both M1 and M3, so the empty result shows it is taken literally. In the last case
    // the type gives M1 and M2, the text M1 and M3, and only M1 meets both.
    const Case cases[] = {
        {"conf*", "", {"M1", "M2"}},
        {"conf", "", {"M1"}},
        {"", "Paid 100% today", {"M1"}},
        {"", "*'*", {"M2"}},
        {"", "Paid 100_ today", {}},
        {"conf*", "*today", {"M1"}},
    };
    // Both boxes are set on every pass, so an empty string clears what the case before it left.
    for (const Case& c : cases) {
        screen.searchBox("MsgType")->setText(QLatin1String(c.type));
        screen.searchBox("Message")->setText(QLatin1String(c.text));
        screen.cmdSearch_Click();
        EXPECT_EQ(SortedKeys(screen.list()), c.keys) << c.type << " " << c.text;
    }
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
}

// The message boxes of several lines take typed keys under the same rule as the one-line boxes, and
// Enter starts a new line.
TEST_P(MessagesScreen, TypedTextOfSeveralLinesKeepsToTheKeyRule)
{
    frmProcMessages screen;
    screen.activateScreen();
    screen.cmdNew_Click();
    QPlainTextEdit* message = screen.memo("Message");
    ASSERT_TRUE(message->isEnabled());
    // Real key events are sent, because the rule under test acts on typing. Angle brackets and
    // double quotes are dropped, while Return is kept as a newline.
    QTest::keyClicks(message, "Dear <Ann>");
    QTest::keyClick(message, Qt::Key_Return);
    QTest::keyClicks(message, "\"thanks\"");
    EXPECT_EQ(message->toPlainText(), "Dear Ann\nthanks");
}

TEST_P(MessagesScreen, NewRenameAndDelete)
{
    frmProcMessages screen;
    screen.activateScreen();
    screen.cmdEdit_Click(); // nothing to edit in an empty table
    EXPECT_EQ(iEditMode, EditModeBrowse);
    screen.cmdNew_Click();
    screen.cmdSave_Click();
    // The size is asserted before front() is read, since front() must not be called on an empty
    // list.
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_EQ(prompter_.said.front(),
        "warning||The following errors were encountered while saving your data:\r\n"
        "-MessageID is required.\r\n-Message is required.\r\n");
    // The refused save left the new record open, so the fields are filled in without pressing New
    // again.
    screen.box("MsgID")->setText("WELCOME");
    screen.memo("Message")->setPlainText("Dear customer,\nthank you.");
    prompter_.said.clear();
    screen.cmdSave_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    // The percent sign in the pattern stands where the line break is, so the check does not depend
    // on how the break is stored.
    EXPECT_EQ(Count("TWKEMessages", "\"MsgID\" = 'WELCOME' AND \"Message\" LIKE 'Dear customer,%thank you.'"), 1);

    // A second template under the same id is refused.
    screen.cmdNew_Click();
    screen.box("MsgID")->setText("WELCOME");
    screen.memo("Message")->setPlainText("again");
    screen.cmdSave_Click();
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said.front().contains("-A message with this ID already exists."));
    screen.cmdCancel_Click();

    screen.cmdEdit_Click();
    screen.box("MsgID")->setText("HELLO");
    screen.cmdSave_Click();
    // One HELLO row and one row in all prove together that the record was renamed, not copied.
    EXPECT_EQ(Count("TWKEMessages", "\"MsgID\" = 'HELLO'"), 1);
    EXPECT_EQ(Count("TWKEMessages"), 1);

    // Delete asks for confirmation, so the yes must be queued before the click.
    prompter_.yesNoAnswers.push_back(true);
    screen.cmdDelete_Click();
    EXPECT_EQ(Count("TWKEMessages"), 0);
    EXPECT_EQ(screen.list()->topLevelItemCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, MessagesScreen, TestEngines(), TestEngineName);

/*
 * Triggers the main window's menu actions as a click would and checks their captions, the
 * questions and refusals they put up, and what they open or run. The fixture builds a real main
 * window over a prompter and a desktop that record instead of showing, and that give the answers a
 * test has queued. The edit mode, the active screen and the current user are shared globals that
 * decide whether an action is refused, so the fixture sets them for each test. The table of IRS
 * documents behind one of the submenus is checked by itself first.
 */
#include "shell/MainMenus.h"

#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "data/cTWK.h"
#include "shell/IrsInstructions.h"
#include "shell/frmGenContactUS.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestSeams.h"
#include "widgets/TwkScreen.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IrsInstructionsTable, EachYearListsItsDocumentsInMenuOrder)
{
    // Caption and file name are both spelled out because neither follows from the other: the
    // 1099MISC file is 2007_1099MISC.pdf in one year and 2012_i1099MISC.pdf in another, and the
    // form captioned 1042-S is stored as 1042s.
    const struct
    {
        int year;
        int count;
        int index;
        const char* caption;
        const char* file;
    } cases[] = {
        {2007, 25, 13, "2007 - 1099MISC Instructions (PDF)", "2007_1099MISC.pdf"},
        {2007, 25, 24, "2007 - Form 1098, 1099, 5498, W2-G Gen. Instr.", "2007_GI.pdf"},
        {2009, 25, 23, "2009 - W2-G Instructions (PDF)", "2009_iW2G.pdf"},
        {2010, 27, 24, "2010 - 3921 Instructions (PDF)", "2010_i3921.pdf"},
        {2010, 27, 26, "2010 - Form 1098, 1099, 5498, W2-G Gen. Instr.", "2010_iGI.pdf"},
        {2011, 29, 0, "2011 - 1097BTC Instructions (PDF)", "2011_i1097BTC.pdf"},
        {2011, 29, 13, "2011 - 1099K Instructions (PDF)", "2011_i1099K.pdf"},
        {2012, 30, 15, "2012 - 1099MISC Instructions (PDF)", "2012_i1099MISC.pdf"},
        {2012, 30, 29, "2012 - 1042-S Instructions (PDF)", "2012_i1042s.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const QList<IrsInstruction> items = IrsInstructions::Items(c.year);
        // Fatal, because the index below would run past the end of a shorter list.
        ASSERT_EQ(items.size(), c.count);
        EXPECT_EQ(items[c.index].caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(IrsInstructions::Path("/opt/twk", c.year, c.index),
            QStringLiteral("/opt/twk/IRSInstructions/") + QLatin1String(c.file));
    }
    // A year without documents gives an empty list. For 2012 the valid indexes are 0 to 29, so 30
    // is the first one past the end and gives an empty path instead of failing.
    EXPECT_TRUE(IrsInstructions::Items(2013).isEmpty());
    EXPECT_TRUE(IrsInstructions::Path("/opt/twk", 2012, 30).isEmpty());
}

class Menus : public ::testing::Test
{
protected:
    Menus()
    {
        // These globals outlive a test, so a mode left by an earlier one would make the menus
        // refuse.
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
        // The IRS documents are looked for below the program folder, so a test decides which of
        // them are installed by creating files here.
        window.setProgramFolder(folder.path());
        // The user of an install without logins, who has every right.
        cTWK::Instance().CurrentUser = cUser::BuiltIn();
    }
    ~Menus() override
    {
        // This body runs before the members are destroyed, so the window still exists while the
        // shared data is released.
        iEditMode = EditModeBrowse;
        cTWK::Release();
    }

    // The search goes down through the submenus as well, so an item is found by its object name
    // wherever it stands.
    QAction* action(const QString& name) { return window.menuBar()->findChild<QAction*>(name); }
    QStringList captions(QMenu* menu)
    {
        QStringList out;
        // A separator is an action with no text, so it appears in the list as an empty string.
        for (QAction* a : menu->actions())
            out << a->text();
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the prompter, the desktop and
    // the data are there before the window and outlast it. The reference to the menus comes last
    // because it is read from the window.
    TestPrompter prompter;
    TestDesktop desktop;
    QTemporaryDir folder;
    BasicStartupData data;
    mfrmTarnwick window {data};
    MainMenus& menus = *window.menus();
};

TEST_F(Menus, BarHoldsFileDatabaseAndHelpWithTheAboutItemsLast)
{
    QStringList top;
    for (QAction* a : window.menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, QStringList({"&File", "&Config", "&Database", "&Help"}));
    EXPECT_EQ(captions(menus.mnuFileTop()), QStringList({"Import Prior Year Data", "E&xit"}));
    // All four recipient operations stand in the submenu before any screen has been shown.
    EXPECT_EQ(captions(menus.mnuDBRecip()),
        QStringList({"&Apply Acount Numbers", "Rollback Uncorrected Transmitted Recipients",
            "ZERO Displayed Recipients As Corrections", "Import Previous Year Recipients"}));
    EXPECT_EQ(captions(menus.mnuHelp()),
        QStringList({"&License Agreement", "&Help File", "&Contact Us", "Online &Support", "&IRS Related", "",
            "&About This Program", "Check For &Updates"}));
    QMenu* irs = menus.mnuHelp()->findChild<QMenu*>("mnuIRS");
    ASSERT_NE(irs, nullptr);
    EXPECT_EQ(captions(irs), QStringList({"200&7", "200&8", "200&9", "201&0", "201&1", "201&2"}));
    QMenu* y12 = irs->findChild<QMenu*>("mnuIRSInstr12");
    ASSERT_NE(y12, nullptr);
    EXPECT_EQ(y12->actions().size(), 30);
    // Asking for a menu the bar already has gives that menu.
    EXPECT_EQ(MainMenus::TopMenu(window.menuBar(), "mnuHelp", "&Help"), menus.mnuHelp());
}

TEST_F(Menus, OperationsTakeTheirTargetsOnceAndAskBeforeRunning)
{
    int zeroRuns = 0;
    int importRuns = 0;
    // The number is the item's position in the recipients submenu, counted from 0. Setting 3
    // before 2 shows that the order of the calls does not move the items, and the captions below
    // show that no item is added.
    menus.setRecipientOperation(3, [&] { ++importRuns; });
    menus.setRecipientOperation(2, [&] { ++zeroRuns; });
    EXPECT_EQ(captions(menus.mnuDBRecip()),
        QStringList({"&Apply Acount Numbers", "Rollback Uncorrected Transmitted Recipients",
            "ZERO Displayed Recipients As Corrections", "Import Previous Year Recipients"}));
    EXPECT_EQ(captions(menus.mnuFileTop()), QStringList({"Import Prior Year Data", "E&xit"}));

    // No to the question: nothing runs.
    action("mnuExit0")->trigger();
    EXPECT_EQ(importRuns, 0);
    // An entry reads kind, title and text with bars between, and the section keeps the first two.
    // Asking with value gives an empty string when nothing was said, so the check fails without
    // running off the list.
    EXPECT_EQ(prompter.said.value(0).section('|', 0, 1), "yesno|Confirm Import Prior Year");
    EXPECT_TRUE(prompter.said.value(0).endsWith("information.\nAre you sure you wish to continue? "));

    // While a record is under work: the navigation refusal, and no question.
    iEditMode = EditModeNew;
    prompter.said.clear();
    // Two yeses are waiting, so only the refusal can keep the operations from running. As no
    // question is put they are not used up, and they answer the two triggers made after the mode
    // is back to browsing.
    prompter.yesNoAnswers = {true, true};
    action("mnuExit0")->trigger();
    action("mnuDBRecipOps2")->trigger();
    EXPECT_EQ(prompter.said.size(), 2);
    EXPECT_TRUE(prompter.said[0].contains("Please finish your work and try again."));
    EXPECT_EQ(importRuns + zeroRuns, 0);

    iEditMode = EditModeBrowse;
    prompter.said.clear();
    action("mnuExit0")->trigger();
    action("mnuDBRecipOps2")->trigger();
    EXPECT_EQ(importRuns, 1);
    EXPECT_EQ(zeroRuns, 1);
    EXPECT_EQ(prompter.said.value(1).section('|', 0, 1), "yesno|Confirm Zero As Corrections");
}

// After a confirmed import the screen in view decides what is activated again: on companies (7)
// that screen alone, on recipients (9) first the companies and then the recipients, on any other
// nothing.
TEST_F(Menus, PriorYearImportRefreshesTheCompaniesThenTheRecipientsScreen)
{
    QStringList activated;
    NavigationTable table;
    for (const int id : {1, 7, 9}) {
        // The id is captured by value because the loop variable is gone by the time the window
        // builds the screen; the log is captured by reference so that all screens write to the
        // same list.
        table.add({QStringLiteral("KEY%1").arg(id), id, QString(), [&activated, id](QWidget* p) {
                       struct Screen : TwkScreen
                       {
                           Screen(int id, QStringList& log, QWidget* p)
                               : TwkScreen(id, p)
                               , log(log)
                           { }
                           QStringList& log;
                           void activateScreen() override { log << QString::number(screenId()); }
                       };
                       return new Screen(id, activated, p);
                   }});
    }
    mfrmTarnwick w(data, table);
    // An import that does nothing leaves only the refresh that the menu itself does afterwards.
    w.menus()->setRecipientOperation(3, [] {});
    const struct
    {
        int shown;
        QStringList refreshed;
    } cases[] = {{7, {"7"}}, {9, {"7", "9"}}, {1, {}}};
    for (const auto& c : cases) {
        // All three screens are opened first, so an empty result for screen 1 means that the
        // others were left alone, not that they did not exist yet.
        for (const int id : {1, 7, 9})
            w.xpbMainMenu_ItemClick(QStringLiteral("KEY%1").arg(id));
        w.xpbMainMenu_ItemClick(QStringLiteral("KEY%1").arg(c.shown));
        // Navigating activates screens too, so those entries are dropped before the import is run.
        activated.clear();
        prompter.yesNoAnswers = {true};
        w.menus()->mnuExit_Click(0);
        EXPECT_EQ(activated, c.refreshed) << c.shown;
    }
}

TEST_F(Menus, PriorYearItemsRunTheImport)
{
    // The window's own wiring: after the confirmation, the import itself answers (here without a
    // database, which it reports).
    prompter.yesNoAnswers = {true};
    action("mnuDBRecipOps3")->trigger();
    // Entry 0 is the confirmation, so the import's own message is entry 1.
    EXPECT_EQ(prompter.said.value(1), "error|Import Prior Year Error|0:No database is open.");
}

TEST_F(Menus, IrsDocumentOpensOnlyWhenItCameWithTheProgram)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("IRSInstructions"));
    const QString present = folder.filePath("IRSInstructions/2012_i1099MISC.pdf");
    QFile file(present);
    // Opening for writing creates the file; it stays empty, since only its presence counts here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The name ends in the two-digit year and the index in that year's list: 12 and 15 lead to
    // 2012_i1099MISC.pdf.
    action("mnuIRSOps1215")->trigger();
    EXPECT_EQ(desktop.opened, QStringList({present}));
    EXPECT_TRUE(prompter.said.isEmpty());

    // A document that did not come with the program: which one, and where it is looked for.
    action("mnuIRSOps1214")->trigger(); // 1099LTC
    // Still the one from before: a missing document is not handed to the desktop at all.
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(prompter.said,
        QStringList({"warning||The IRS document '2012_i1099LTC.pdf' is not installed. Tarnwick "
                     "looks for it in the folder '"
            + QDir::toNativeSeparators(folder.filePath("IRSInstructions")) + "'."}));

    // No viewer could be started.
    prompter.said.clear();
    // From here on the desktop reports that nothing could be started.
    desktop.opens = false;
    action("mnuIRSOps1215")->trigger();
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said.first().startsWith("warning||No program could be started to show the IRS document"));
}

TEST_F(Menus, HelpItemsOpenTheirWindowsAndTheSite)
{
    // Help items are numbered from 0 in menu order, so 3 is Online Support and 2 is Contact Us.
    action("mnuHelpOps3")->trigger();
    EXPECT_EQ(desktop.opened, QStringList({"https://www.tarnwick.example"}));
    EXPECT_TRUE(prompter.said.isEmpty());
    desktop.opens = false;
    action("mnuHelpOps3")->trigger();
    EXPECT_EQ(prompter.said,
        QStringList({"warning||No web browser could be started to open "
                     "https://www.tarnwick.example. Please open this address in your browser."}));

    action("mnuHelpOps2")->trigger();
    auto* contact = window.findChild<frmGenContactUS*>();
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->isVisible());
    // Not modal, so the main window stays usable beside it.
    EXPECT_FALSE(contact->isModal());
    EXPECT_EQ(contact->windowTitle(), "Contact Us");
    EXPECT_EQ(contact->findChild<QLabel*>("lblSupport")->text(), "Support: support@tarnwick.example");
    EXPECT_EQ(contact->findChild<QLabel*>("lblWWW")->text(), "WWW: https://www.tarnwick.example");
}

TEST_F(Menus, ExitAsksFirst)
{
    window.show();
    action("mnuExit1")->trigger();
    // No answer is queued, so the question is answered with no and the window stays.
    EXPECT_EQ(prompter.said, QStringList({"yesno||Are you sure you wish to quit?"}));
    EXPECT_TRUE(window.isVisible());

    // A record under work is never closed away: not by Exit, not by the window's close button.
    const QString refusal = "You cannot navigate to another system screen while you are creating or editing a "
                            "record.\nPlease finish your work and try again.";
    for (const int mode : {EditModeNew, EditModeEdit, EditModeCorrection}) {
        iEditMode = mode;
        prompter.said.clear();
        // A yes is waiting, so if the question were put the window would go; the single refusal
        // shows that the mode is checked first.
        prompter.yesNoAnswers = {true};
        action("mnuExit1")->trigger();
        EXPECT_EQ(prompter.texts(), QStringList({refusal})) << "refused before asking";
        // QWidget::close returns false when the window turns the close event down. That adds the
        // second refusal to the list.
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(prompter.texts(), QStringList({refusal, refusal}));
    }
    iEditMode = EditModeBrowse;

    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    action("mnuExit1")->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Menus, ZeroAsCorrectionsBringsUpTheRecipientsScreenNeverShownBefore)
{
    // The window's own wiring: the item works before the recipients screen was ever opened.
    ASSERT_EQ(window.screen(9), nullptr);
    prompter.yesNoAnswers = {true};
    action("mnuDBRecipOps2")->trigger();
    EXPECT_EQ(prompter.said.value(0).section('|', 0, 1), "yesno|Confirm Zero As Corrections");
    EXPECT_EQ(iActiveScreen, 9);
    EXPECT_NE(window.screen(9), nullptr);
}

// Zero as Corrected corrects every listed recipient: a user refused the right to edit recipients
// is told so before the question, and the screen is not brought up.
TEST_F(Menus, ZeroAsCorrectionsAsksTheRightToEditRecipientsFirst)
{
    cUser clerk;
    // A user with nothing but an ID has been granted no rights, unlike the built-in user the
    // fixture sets.
    clerk.UserID = "clerk";
    cTWK::Instance().CurrentUser = clerk;
    action("mnuDBRecipOps2")->trigger();
    EXPECT_EQ(prompter.said, QStringList({"info|Authorization Denied|You are not authorized to edit recipients."}));
    EXPECT_EQ(window.screen(9), nullptr);
}

TEST_F(Menus, RollbackItemAsksForConfirmation)
{
    cTWK::Instance().CurrentUser = cUser::BuiltIn();
    // Nothing is queued, so the answer is no and only the question itself is tested.
    action("mnuDBRecipOps1")->trigger();
    EXPECT_EQ(prompter.said.value(0).section('|', 0, 1), "yesno|Confirm Rollback");
}

} // namespace

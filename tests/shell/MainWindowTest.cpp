#include "StandInScreens.h"
#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "app/DbConnection.h"
#include "app/Twips.h"
#include "data/cTWK.h"
#include "shell/NavigationBar.h"
#include "shell/NavigationTable.h"
#include "shell/frmGenSupport.h"
#include "shell/frmTWKSplash.h"
#include "shell/mfrmTarnwick.h"
#include "support/ScratchDatabase.h"
#include "support/TestSeams.h"
#include "widgets/TwkScreen.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A record screen that can be put into an edit state.
class FakeRecordScreen : public TwkScreen
{
public:
    using TwkScreen::TwkScreen;
    // Calls of activateScreen so far; tests compare it with an earlier reading, since navigation
    // during the setup counts too.
    int activations = 0;
    // Positions of the record menu items that reached this screen, in the order they arrived.
    QList<int> edits;
    void activateScreen() override { ++activations; }
    void editRecord(int index) override { edits << index; }
};

// Every test starts browsing, before the first navigation.
class MainWindow : public ::testing::Test
{
protected:
    MainWindow()
    {
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
    }
    // Also resets the mode when a failed assertion left a test halfway, so that the next one is
    // not refused navigation.
    ~MainWindow() override { iEditMode = EditModeBrowse; }
    BasicStartupData data;
};

NavigationTable tableWithRecordScreen()
{
    // The program's screens, with record screens of the test's own in place of the companies, the
    // Bulk TIN Matching and the advanced recipients screens.
    const auto record = [](QWidget* p, int id) -> TwkScreen* { return new FakeRecordScreen(id, p); };
    // The casts to FakeRecordScreen in the tests rest on these keys: they belong to the screens
    // numbered 7, 6 and 5. Every other key keeps the screen it has in the program.
    return WithStandIns({{"SYS_COMP", record}, {"SYS_RECIPBULKTIN", record}, {"SYS_ADVRECIP", record}});
}

} // namespace

// The bar is the registry's: its groups and their items, with their captions, in the table's order.
TEST_F(MainWindow, NavigationBarHoldsTheGroupsAndItemsInOrder)
{
    mfrmTarnwick w(data);
    NavigationBar* bar = w.xpbMainMenu();
    // The window was built without a table of its own, so it uses the standard one, and the
    // expected values are read from there instead of being written out a second time.
    const NavigationTable table = NavigationTable::standard();
    QStringList groups;
    for (const NavigationGroup& g : table.groups()) {
        SCOPED_TRACE(g.key.toStdString());
        groups << g.key;
        EXPECT_EQ(bar->groupCaption(g.key), g.caption);
        EXPECT_EQ(bar->groupDescription(g.key), g.description);
        QStringList items;
        for (const ScreenRow* row : table.barItems(g.key)) {
            items << row->key;
            EXPECT_EQ(bar->itemCaption(g.key, row->key), row->caption);
        }
        // Comparing the whole list checks the order and catches an item too many, which the
        // caption checks in the loop would miss.
        EXPECT_EQ(bar->itemKeys(g.key), items);
    }
    EXPECT_EQ(bar->groupKeys(), groups);
    EXPECT_FALSE(bar->groupVisible("PROC")) << "the processing side waits for an operator's login";

    w.ToggleGenUsers(true); // already there: still one item under the key
    EXPECT_EQ(bar->itemKeys("GEN").count("GEN_USERS"), 1);
    w.ToggleGenUsers(false);
    EXPECT_FALSE(bar->itemKeys("GEN").contains("GEN_USERS"));
    w.ToggleGenUsers(true);
    EXPECT_EQ(bar->itemKeys("GEN").count("GEN_USERS"), 1);
    EXPECT_EQ(bar->itemCaption("GEN", "GEN_USERS"), "User Setup");
}

// Of gives a widget the main window it stands in. A widget outside of any gets the live main
// window, provided that one is a window of its own, and null if there is none.
TEST_F(MainWindow, AScreenOutsideTheWindowFindsTheLiveMainWindowOnly)
{
    QWidget loose;
    QWidget inner(&loose);
    EXPECT_EQ(mfrmTarnwick::Of(&inner), nullptr);
    {
        auto w = std::make_unique<mfrmTarnwick>(data);
        EXPECT_EQ(mfrmTarnwick::Of(&inner), w.get());
        // Declared after the window, so it is destroyed first and takes itself off its parent; the
        // window never tries to delete this stack object.
        QWidget held(w.get());
        EXPECT_EQ(mfrmTarnwick::Of(&held), w.get());
        // A main window taken into another widget is no longer a window of its own.
        QWidget host;
        w->setParent(&host);
        EXPECT_EQ(mfrmTarnwick::Of(&inner), nullptr);
        // Taken out again before host goes: a QWidget deletes its children, so host would delete
        // the window that the unique_ptr still owns.
        w->setParent(nullptr);
    }
    // A closed main window is not handed out afterwards.
    EXPECT_EQ(mfrmTarnwick::Of(&inner), nullptr);
}

TEST_F(MainWindow, EachKeyLeadsToItsScreenAndLocation)
{
    TestPrompter prompter;
    mfrmTarnwick w(data, tableWithRecordScreen());
    w.show();
    // The rows depend on their order: the last one expects the location text that the row before
    // it set.
    const struct
    {
        const char* key;
        int id;
        const char* location;
    } cases[] = {
        {"GEN_SUPPORT", 1, "Location: General > Support"}, {"SYS_COMP", 7, "Location: System > Companies/Filers"},
        {"SYS_RECIPBULKTIN", 6, "Location: System > Optional: TIN Matching"},
        {"SYS_ADVRECIP", 5, "Location: System > Optional: TIN Matching"}, // leaves the location as it was
    };
    for (const auto& c : cases) {
        w.xpbMainMenu_ItemClick(c.key);
        EXPECT_EQ(iActiveScreen, c.id) << c.key;
        EXPECT_EQ(w.locationText(), c.location) << c.key;
        ASSERT_NE(w.screen(c.id), nullptr);
        EXPECT_TRUE(w.screen(c.id)->isVisible()) << c.key;
    }
    // The screen still exists and is only hidden, which the visit at the start of the table made
    // possible to check.
    EXPECT_FALSE(w.screen(1)->isVisible()) << "showing a screen hides the previous one";

    // Clicking the shown screen's item shows it again, so its own activation runs again.
    auto* companies = static_cast<FakeRecordScreen*>(w.screen(7));
    // The table above has already activated this screen, so only the difference counts.
    const int before = companies->activations;
    w.xpbMainMenu_ItemClick("SYS_COMP");
    // The first click comes from another screen, the second from the same one, and each must
    // activate it once, hence two more.
    w.xpbMainMenu_ItemClick("SYS_COMP");
    EXPECT_EQ(companies->activations, before + 2);

    // A key without a screen only hides the current one.
    w.xpbMainMenu_ItemClick("NO_SUCH_ITEM");
    // The number stays at 7 although that screen is now hidden, so the active number alone does
    // not prove that a screen is in view.
    EXPECT_EQ(iActiveScreen, 7);
    EXPECT_FALSE(companies->isVisible());
    EXPECT_TRUE(prompter.said.isEmpty());
}

// The help strip never keeps a sentence of the screen left behind.
TEST_F(MainWindow, AnotherScreenDoesNotKeepTheLastScreensHelp)
{
    mfrmTarnwick w(data, tableWithRecordScreen());
    w.show();
    w.xpbMainMenu_ItemClick("SYS_COMP");
    const QString stale = QStringLiteral("Enter the FormID of the recipients you wish to filter by.");
    // Puts the text there by hand, as if a control of the companies screen had left it.
    w.txtHelp()->setPlainText(stale);
    w.xpbMainMenu_ItemClick("GEN_SUPPORT");
    EXPECT_EQ(iActiveScreen, 1);
    // Looks for the old sentence only, since the new screen may put up help of its own.
    EXPECT_FALSE(w.txtHelp()->toPlainText().contains(stale));
}

TEST_F(MainWindow, NavigationIsRefusedWhileARecordIsUnderWork)
{
    TestPrompter prompter;
    mfrmTarnwick w(data, tableWithRecordScreen());
    w.show();
    w.xpbMainMenu_ItemClick("SYS_COMP");
    for (const int mode : {EditModeNew, EditModeEdit, EditModeCorrection}) {
        iEditMode = mode;
        prompter.said.clear();
        w.xpbMainMenu_ItemClick("GEN_SUPPORT");
        EXPECT_EQ(prompter.texts(),
            QStringList({"You cannot navigate to another system screen while you are creating or editing a "
                         "record.\nPlease finish your work and try again."}));
        EXPECT_EQ(iActiveScreen, 7);
        EXPECT_EQ(w.locationText(), "Location: System > Companies/Filers");
        EXPECT_TRUE(w.screen(7)->isVisible());
        // Null means the refusal came before the support screen was even built.
        EXPECT_EQ(w.screen(1), nullptr);
    }
    iEditMode = EditModeBrowse;
    // The same click as in the loop now goes through, so it was the mode alone that held it back.
    w.xpbMainMenu_ItemClick("GEN_SUPPORT");
    EXPECT_EQ(iActiveScreen, 1);
}

TEST_F(MainWindow, SectionHelpFollowsGroupThenItem)
{
    mfrmTarnwick w(data);
    w.ShowSectionHelp("TRAN", "");
    const QString tranText = w.txtHelp()->toPlainText();
    EXPECT_TRUE(tranText.startsWith("The transmit section allows you"));
    EXPECT_TRUE(tranText.endsWith("suitable for mailing."));
    EXPECT_EQ(tranText.count('\n'), 2) << "two paragraphs";

    // This item adds no text of its own, so the group's text is what shows.
    w.ShowSectionHelp("TRAN", "TRAN_GENIV");
    EXPECT_EQ(w.txtHelp()->toPlainText(), tranText);
    w.ShowSectionHelp("TRAN", "TRAN_SEND");
    EXPECT_TRUE(w.txtHelp()->toPlainText().endsWith("3-Click on the 'Transmit to Tarnwick' button."));
    // Without a group and with an item that has no text, nothing is written and the help of the
    // item before it stays.
    w.ShowSectionHelp("", "TRAN_GENIV");
    EXPECT_TRUE(w.txtHelp()->toPlainText().endsWith("3-Click on the 'Transmit to Tarnwick' button."));
    w.ShowSectionHelp("SYS", "SYS_REPO");
    EXPECT_TRUE(w.txtHelp()->toPlainText().contains("visit https://www.tarnwick.example, and click on"));

    // Each processing item says what its own screen does; none leaves the previous text standing.
    QStringList seen;
    // The empty first entry asks for the group's own text, so each item must differ from that as
    // well as from the others.
    for (const char* item : {"", "PROC_IMPORTORDERS", "PROC_ORDERS", "PROC_FIREFILES", "PROC_PMFILES", "PROC_CUSTOMERS",
             "PROC_MESSAGES", "PROC_VIEWPAYMENTS"}) {
        // Emptied first, so an item that writes nothing is caught as empty instead of passing with
        // the text before it.
        w.txtHelp()->clear();
        w.ShowSectionHelp("PROC", QLatin1String(item));
        const QString text = w.txtHelp()->toPlainText();
        EXPECT_FALSE(text.isEmpty()) << item;
        EXPECT_FALSE(seen.contains(text)) << item;
        seen << text;
    }
}

TEST_F(MainWindow, ActiveScreenTakesTheWidthBesideTheBar)
{
    mfrmTarnwick w(data);
    w.show();
    w.resize(Twips::toPixels(12000), Twips::toPixels(9000));
    w.xpbMainMenu_ItemClick("GEN_SUPPORT");
    // A screen sits inside a subwindow of the document area, and it is the subwindow that is
    // placed and sized.
    QWidget* sub = w.screen(1)->parentWidget();
    // The bar's column is at least its design width, wider when its captions need it.
    const int bar = w.findChild<QWidget*>("pbMnuContainer")->width();
    EXPECT_GE(bar, Twips::toPixels(3000));
    // With a bar of exactly 3000 twips this asks for 12000 - 3000 - 360 = 8640 twips. The bar is
    // measured and not assumed, because it grows with its captions.
    EXPECT_EQ(sub->width(), Twips::toPixels(12000 - Twips::fromPixels(bar) - 360));
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
}

TEST_F(MainWindow, AScreenShownBeforeTheWindowFillsTheDocumentAreaOnceItShows)
{
    // Start-up without logins shows Registration Details while the window is still hidden.
    mfrmTarnwick w(data);
    w.xpbMainMenu_ItemClick("GEN_REG");
    w.show();
    // The area has its final size only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QAbstractScrollArea* area = w.findChild<QAbstractScrollArea*>("mdiArea");
    // The viewport is the part of the area that shows content, without the scroll bars.
    const QWidget* viewport = area->viewport();
    const QWidget* sub = w.screen(0)->parentWidget();
    // The screen is never shorter than the area. How much taller it is depends on the fonts the
    // machine offers: a screen that fits fills the area exactly, one that does not scrolls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub->height() >= viewport->height(); }, 2000))
        << sub->height() << " vs " << viewport->height();
    // Wrapped text needs more height the narrower it gets, so the height is asked for at the width
    // the subwindow has now; without such a dependency it plays no part.
    const int wrapped = sub->hasHeightForWidth() ? sub->heightForWidth(sub->width()) : 0;
    // The largest of three heights counts: the layout's minimum, the minimum set on the window and
    // the wrapped height. With 600, 0 and 640 the screen needs 640, so it fills an area of 700
    // exactly and scrolls in one of 500.
    const int needed = std::max(sub->minimumSizeHint().expandedTo(sub->minimumSize()).height(), wrapped);
    if (needed <= viewport->height()) {
        EXPECT_EQ(sub->height(), viewport->height());
        return;
    }
    EXPECT_EQ(sub->height(), needed);
    // Scrolled to its foot, the screen's last control lies whole inside the area.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // Lets the move caused by the scrolling take effect before positions are read.
    QCoreApplication::processEvents();
    int lastBottom = 0;
    for (const QWidget* control : w.screen(0)->findChildren<QWidget*>()) {
        // Only controls that can take the focus count, so labels and empty frames at the foot do
        // not decide the result. Their lower edges are measured in the viewport's coordinates.
        if (control->isVisible() && control->focusPolicy() != Qt::NoFocus)
            lastBottom = std::max(lastBottom, control->mapTo(viewport, QPoint(0, control->height())).y());
    }
    // If no control was found the value would still be 0 and the next check would pass for
    // nothing.
    EXPECT_GT(lastBottom, 0);
    EXPECT_LE(lastBottom, viewport->height());
}

namespace {

// Notes when a widget is hidden, and whether a timer had run out by then.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget* watched, const QTimer& timer)
        : timer_(timer)
    {
        // The filter sees the widget's events before the widget does. Qt drops it by itself when
        // this object is destroyed.
        watched->installEventFilter(this);
    }
    int hides = 0;
    bool timerHadRunOut = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            ++hides;
            // Overwritten at each hide, so it speaks of the latest one; the count tells whether
            // there was just one. A hide while the timer still runs leaves it false.
            timerHadRunOut = !timer_.isActive();
        }
        // False passes the event on, so watching does not change how the widget behaves.
        return false;
    }

private:
    // Held by reference, so the timer has to outlive the watcher.
    const QTimer& timer_;
};

} // namespace

// Notes, while start-up loads the data layer, whether the splash covers the main window.
class SplashWatchingData : public BasicStartupData
{
public:
    // Set by the test after the window is built, since the window itself takes this object in its
    // constructor; it must be set before start-up runs.
    mfrmTarnwick* window = nullptr;
    bool splashCovered = false;
    bool SetupTWK() override
    {
        // The splash may be missing, so it is checked before its geometry is compared. Covering
        // means having exactly the window's rectangle.
        splashCovered
            = window->splash() && window->splash()->isVisible() && window->splash()->geometry() == window->geometry();
        return true;
    }
};

TEST_F(MainWindow, StartUpShowsSplashThenStartsTimers)
{
    TempDataFolder folder;
    TestPrompter prompter;
    TestDesktop desktop;
    TestClock clock;
    // Stands outside the block so that it outlives the window, which holds on to it.
    SplashWatchingData watching;
    {
        mfrmTarnwick w(watching);
        watching.window = &w;
        EXPECT_EQ(w.MDIForm_Load(), StartResult::Ready);
        EXPECT_TRUE(watching.splashCovered);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.windowTitle().endsWith(" - 2012 (SQLite Database Mode) "));
        EXPECT_EQ(w.locationText(), "Location: General > Registration Details");
        EXPECT_TRUE(w.tmHideSplash().isActive());
        EXPECT_EQ(w.tmHideSplash().interval(), 500);
        EXPECT_TRUE(w.tmCheckUpdates().isActive());
        EXPECT_EQ(w.tmCheckUpdates().interval(), 15000);
        // The wait below may run for as long as a minute and handles events meanwhile, so the
        // fifteen-second update check would otherwise fire in the middle of it.
        w.tmCheckUpdates().stop();
        // The splash goes when its timer fires, not before, however late a busy machine fires it.
        ASSERT_TRUE(w.splash());
        HideWatcher watcher(w.splash(), w.tmHideSplash());
        // No events have been handled since start-up returned, so the timer cannot have fired
        // before the spy listens.
        QSignalSpy fired(&w.tmHideSplash(), &QTimer::timeout);
        ASSERT_TRUE(fired.wait(60000)) << "the splash's timer fired";
        EXPECT_EQ(watcher.hides, 1);
        EXPECT_TRUE(watcher.timerHadRunOut) << "the splash went with its timer";
        EXPECT_FALSE(w.splash());

        {
            // The guard acts on the main window for as long as it lives: disabled, wait cursor,
            // its text in the status bar. Leaving the block brings the window and the cursor back.
            BusyGuard busy(QStringLiteral("Working..."));
            EXPECT_FALSE(w.isEnabled());
            // Fatal, because the next line reads through this pointer, which is null when no
            // cursor is set.
            ASSERT_TRUE(QApplication::overrideCursor());
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            EXPECT_EQ(w.findChild<QLabel*>("statusText")->text(), "Working...");
        }
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(QApplication::overrideCursor());
        ASSERT_TRUE(adbDB1 && adbDB1->isOpen());
        // The window object is still alive in the checks that follow, so it is the closing, not
        // the destructor, that lets go of the connection.
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(adbDB1) << "closing releases the database";
        EXPECT_FALSE(watching.connection());
    }
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_TRUE(desktop.terminated.isEmpty());
}

TEST_F(MainWindow, StartUpWithoutDatabaseStartsNothing)
{
    TempDataFolder folder;
    TestPrompter prompter;
    TestDesktop desktop;
    // The settings are written before the window is built, so start-up finds a server type it
    // cannot connect to and gives up.
    QDir().mkpath(folder.file("Tarnwick 2012"));
    QFile ini(folder.file("Tarnwick 2012/twk.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nType=SQLSERVER\n");
    ini.close();
    mfrmTarnwick w(data);
    EXPECT_EQ(w.MDIForm_Load(), StartResult::Ending);
    EXPECT_EQ(prompter.texts().last(), "Unable to connect to database. Critical Error. Shutting down system.");
    EXPECT_FALSE(w.tmHideSplash().isActive());
    // Neither timer may be left running after a failed start, or it would fire for a window that
    // was never shown.
    EXPECT_FALSE(w.tmCheckUpdates().isActive());
    EXPECT_FALSE(w.splash());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindow, PendingRecipientsAreRemindedFromMarchFifteenthUnlessTheBoxIsUnticked)
{
    ScratchDatabase scratch;
    auto db = scratch.connection();
    ASSERT_TRUE(db->exec({"CREATE TABLE \"Recipient\" (\"CompanyID\" TEXT, \"EFileStatus\" TEXT)", {}}));
    // The table also gets an order without a company. In SQL a NOT IN over a list holding NULL is
    // true for no row, so a careless query would stop reminding a logged-in operator about ACME;
    // the case with " y " notices that.
    ASSERT_TRUE(db->exec({"CREATE TABLE \"TWKOrders\" (\"CompanyID\" TEXT)", {}}));
    // CUST1 came in with an imported order; ACME is the user's own company.
    ASSERT_TRUE(db->exec({"INSERT INTO \"TWKOrders\" VALUES ('CUST1'), (NULL)", {}}));
    const QString reminder = "You have pending recipients that need to be transmitted to Tarnwick for submission to "
                             "the IRS for processing. Please make sure you navigate to the Transmit Recipients "
                             "screen and finalize your oder submission.";
    mfrmTarnwick w(data);
    // MDIForm_Load is not called here, so the connection that start-up would open is put into the
    // global by hand.
    adbDB1 = db;
    cTWK& twk = cTWK::Instance();
    // One recipient per case. The date counts from 15 March 2013 onward and not anew each year, so
    // 2 January 2014 still reminds. Status "S" is not pending, and only a stored "N" silences the
    // reminder. Recipients of a company from an imported order are left out for an operator, but
    // not for anybody else.
    const struct
    {
        QDate today;
        const char* company;
        const char* status;
        const char* remindMe; // nullptr: never stored
        bool operatorLoggedIn;
        bool reminded;
    } cases[] = {
        {QDate(2013, 3, 14), "ACME", "P", nullptr, false, false},
        {QDate(2013, 3, 15), "ACME", "P", nullptr, false, true},
        {QDate(2014, 1, 2), "ACME", "P", "Y", false, true},
        {QDate(2013, 3, 15), "ACME", "S", nullptr, false, false},
        {QDate(2013, 3, 15), "ACME", "P", "N", false, false},
        {QDate(2013, 3, 15), "ACME", "P", " y ", true, true},
        {QDate(2013, 3, 15), "CUST1", "P", nullptr, true, false},
        {QDate(2013, 3, 15), "CUST1", "P", nullptr, false, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db->exec({"DELETE FROM \"Recipient\"", {}}));
        ASSERT_TRUE(db->exec({"INSERT INTO \"Recipient\" VALUES (?, ?)", {QString(c.company), QString(c.status)}}));
        // Emptied so that neither a stored answer nor an operator's key is carried over into the
        // next case.
        twk.Defaults.clear();
        twk.CurrentUser = cUser();
        // A null pointer stores no row at all, which is a different case from a stored answer.
        if (c.remindMe) {
            cDefault d;
            d.DefaultID = QStringLiteral("RemindMe");
            d.DValue = QLatin1String(c.remindMe);
            twk.Defaults << d;
        }
        if (c.operatorLoggedIn) {
            twk.CurrentUser.UserID = QStringLiteral("oper");
            // What makes the user an operator here is a default named after the user ID, "oper"
            // plus "-PKEY".
            cDefault key;
            key.DefaultID = QStringLiteral("oper-PKEY");
            key.DValue = QStringLiteral("sealed key");
            twk.Defaults << key;
        }
        TestClock clock(QDateTime(c.today, QTime(9, 0)));
        // New for each case, so its texts are those of this one reminder.
        TestPrompter prompter;
        w.RemindPendingOrders();
        EXPECT_EQ(prompter.texts(), c.reminded ? QStringList({reminder}) : QStringList())
            << c.today.toString().toStdString() << " " << c.company << " " << (c.remindMe ? c.remindMe : "unset")
            << " operator " << c.operatorLoggedIn;
    }
    // The global shares the scratch connection, so it is let go before the scratch database is
    // destroyed at the end of the test.
    adbDB1.reset();
    cTWK::Release();
}

TEST_F(MainWindow, PopUpMenuItemsGoToTheScreenThatPutThemUp)
{
    mfrmTarnwick w(data, tableWithRecordScreen());
    w.show();
    // Both screens have to be opened first, since a screen that was never shown is null.
    w.xpbMainMenu_ItemClick("SYS_COMP");
    w.xpbMainMenu_ItemClick("SYS_RECIPBULKTIN");
    auto* companies = static_cast<FakeRecordScreen*>(w.screen(7));
    auto* other = static_cast<FakeRecordScreen*>(w.screen(6));
    for (const auto menu :
        {mfrmTarnwick::RecordMenu::User, mfrmTarnwick::RecordMenu::Company, mfrmTarnwick::RecordMenu::Recipient}) {
        QStringList captions;
        for (const QAction* a : w.recordMenu(menu)->actions())
            captions << a->text();
        EXPECT_EQ(captions, QStringList({"New", "Edit", "Delete"}));
    }
    // The screen is named in the call, and it is this one that must receive the choice.
    w.PopupRecordMenu(mfrmTarnwick::RecordMenu::Company, other, QPoint(10, 10));
    // Position 2 is Delete, the third of New, Edit and Delete, and that same number is what
    // editRecord receives.
    w.recordMenu(mfrmTarnwick::RecordMenu::Company)->actions().at(2)->trigger();
    // Triggering an action from code does not close the menu, so it is closed by hand.
    w.recordMenu(mfrmTarnwick::RecordMenu::Company)->close();
    EXPECT_EQ(other->edits, QList<int>({2}));
    EXPECT_TRUE(companies->edits.isEmpty());
}

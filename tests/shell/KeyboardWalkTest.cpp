// The main window as a keyboard user meets it: every screen's first show sized so that the document
// area scrolls to its foot, the screen kept at the area's top after scrolling, Tab out of a screen
// to the navigation bar and back, Enter on a focused button, and a first window that fits the
// screen.
#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "shell/NavigationBar.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"
#include "widgets/TwkScreen.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class KeyboardWalk : public ::testing::Test
{
protected:
    KeyboardWalk()
        : tdb(DbEngine::SQLite)
    {
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
        cTWK::Instance().SetConnection(tdb.connection());
        cTWK::Instance().CurrentUser = cUser::BuiltIn();
    }
    ~KeyboardWalk() override
    {
        iEditMode = EditModeBrowse;
        cTWK::Release();
    }

    static QAbstractScrollArea* Area(mfrmTarnwick& w) { return w.findChild<QAbstractScrollArea*>("mdiArea"); }

    // The window at 1024x768, shown and active, with the navigation item's screen open.
    static ::testing::AssertionResult ShowOn(mfrmTarnwick& w, const char* item)
    {
        w.resize(1024, 768);
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            return ::testing::AssertionFailure() << "the window never became active";
        w.xpbMainMenu_ItemClick(item);
        return ::testing::AssertionSuccess();
    }

    TestDatabase tdb;
    TestPrompter prompter;
    TestDesktop desktop;
    BasicStartupData data;
};

bool InBar(const mfrmTarnwick& w, const QWidget* focus)
{
    return focus && w.xpbMainMenu()->isAncestorOf(focus);
}

// Payments, the first screen shown in a short window, wraps its notices only once shown: the
// window sizes it again then, so the area scrolls to "# Recipients" and "Get Price", and a Tab to
// them brings them into view. Every navigation screen's first show ends no shorter than its layout.
TEST_F(KeyboardWalk, EveryScreensFirstShowLetsTheAreaScrollToItsFoot)
{
    for (const QSize size : {QSize(1024, 768), QSize(1366, 768)}) {
        mfrmTarnwick w(data);
        w.ToggleGenUsers(true);
        w.resize(size);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QWidget* viewport = Area(w)->viewport();
        for (const char* key : {"TRAN_PREPAY", "GEN_REG", "GEN_SUPPORT", "GEN_USERS", "SYS_COMP", "SYS_RECIPIMP",
                 "SYS_RECIP", "SYS_RECIPVAL", "SYS_RECIPBULKTIN", "SYS_PRINT", "SYS_REPO", "TRAN_GENIV", "TRAN_SEND"}) {
            SCOPED_TRACE(key);
            w.xpbMainMenu_ItemClick(QLatin1String(key));
            QTest::qWait(0);
            QApplication::processEvents();
            TwkScreen* screen = w.screen(iActiveScreen);
            ASSERT_NE(screen, nullptr);
            const QWidget* sub = screen->parentWidget();
            const int needed = screen->layout()->hasHeightForWidth()
                ? screen->layout()->totalHeightForWidth(screen->width())
                : screen->minimumSizeHint().height();
            EXPECT_GE(screen->height(), needed) << size.width();
            // The area takes in a sub-window's new size on a timer of its own.
            const QScrollBar* bar = Area(w)->verticalScrollBar();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return bar->maximum() == std::max(0, sub->height() - viewport->height()); }, 2000))
                << size.width() << ": " << bar->maximum() << " for " << sub->height();
            EXPECT_EQ(sub->pos(), QPoint(0, 0)) << size.width();
        }
        w.xpbMainMenu_ItemClick("TRAN_PREPAY");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Area(w)->verticalScrollBar()->maximum() > 0; }, 2000));
        auto* price = w.screen(iActiveScreen)->findChild<QPushButton*>("cmdGetQuote");
        ASSERT_NE(price, nullptr);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        price->setFocus(Qt::TabFocusReason);
        const QRect shown(price->mapTo(viewport, QPoint()), price->size());
        EXPECT_TRUE(viewport->rect().contains(shown)) << shown.y() << " in " << viewport->height();
    }
}

// A screen scrolled up and sized again (the window's height changes) still stands at the area's
// top once scrolled back: no grey band above it, as after Cancel on Manage Recipients.
TEST_F(KeyboardWalk, AScreenScrolledBackStandsAtTheAreasTop)
{
    mfrmTarnwick w(data);
    w.resize(1024, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.xpbMainMenu_ItemClick("TRAN_PREPAY");
    QApplication::processEvents();
    const QWidget* sub = w.screen(iActiveScreen)->parentWidget();
    ASSERT_GT(Area(w)->verticalScrollBar()->maximum(), 100);
    w.SetActiveScreenTop(-2000);
    const int scrolled = Area(w)->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 100);
    w.resize(1024, 620);
    w.SetOrResizeActiveMDIForm();
    QApplication::processEvents();
    w.SetActiveScreenTop(0);
    EXPECT_EQ(Area(w)->verticalScrollBar()->value(), 0);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
}

// Tab runs through the navigation bar and the screen as one order: past the screen's last control
// it goes to the bar, Shift+Tab before its first too, and from the bar's last item into the screen;
// F6 moves between the two. Enter on a focused item or button presses it; Registration's Save says
// that it saved.
TEST_F(KeyboardWalk, TabLeavesAScreenForTheNavigationBarAndEnterPresses)
{
    mfrmTarnwick w(data);
    w.resize(1024, 768);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QPushButton* registration = w.xpbMainMenu()->item("GEN", "GEN_REG");
    registration->setFocus(Qt::TabFocusReason);
    QTest::keyClick(registration, Qt::Key_Return);
    ASSERT_EQ(iActiveScreen, 0);
    TwkScreen* screen = w.screen(0);
    ASSERT_TRUE(screen->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == screen);

    // Forward through the screen: it ends in the bar, having visited the screen's controls only.
    auto* first = screen->findChild<QLineEdit*>("txtRegInfo_FirstName");
    first->setFocus(Qt::TabFocusReason);
    int steps = 0;
    while (!InBar(w, QApplication::focusWidget()) && steps < 40) {
        ASSERT_TRUE(screen->isAncestorOf(QApplication::focusWidget())) << steps;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ++steps;
    }
    EXPECT_TRUE(InBar(w, QApplication::focusWidget())) << "caught in the screen";
    // Backwards from the screen's first control.
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Backtab);
    QWidget* before = QApplication::focusWidget();
    EXPECT_FALSE(screen->isAncestorOf(before)) << (before ? before->objectName().toStdString() : "none");
    // From the bar, Tab comes into the screen again.
    for (int i = 0; i < 30 && !screen->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(screen->isAncestorOf(QApplication::focusWidget()));

    // F6 goes from the screen to its item on the bar, and back to the screen's first control.
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), registration);
    QTest::keyClick(registration, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), first);

    // Enter on Save saves and says so.
    auto* save = screen->findChild<QPushButton*>("cmdSave");
    ASSERT_NE(save, nullptr);
    auto* name = screen->findChild<QLineEdit*>("txtRegInfo_FirstName");
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(name, "Ada");
    save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(cTWK::Instance().Registration.FirstName, "Ada");
    EXPECT_EQ(w.findChild<QLabel*>("statusText")->text(), "Registration details saved.");
    EXPECT_TRUE(prompter.said.isEmpty()) << prompter.said.join("\n").toStdString();
}

// A first start opens the window no larger than the screen's free area, frame included, so the
// status bar is never below the screen's edge.
TEST(KeyboardWalkStart, AFirstWindowFitsTheScreen)
{
    iEditMode = EditModeBrowse;
    TempDataFolder folder;
    TestPrompter prompter;
    TestDesktop desktop;
    TestClock clock;
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarnwick", "Tarnwick").remove("FormPosition");
    BasicStartupData data;
    mfrmTarnwick w(data);
    ASSERT_EQ(w.MDIForm_Load(), StartResult::Ready);
    w.tmCheckUpdates().stop();
    const QRect area = w.QWidget::screen()->availableGeometry();
    EXPECT_TRUE(w.isMaximized() || area.contains(w.frameGeometry()))
        << w.frameGeometry().height() << " in " << area.height();
    EXPECT_LE(w.height(), area.height());
    EXPECT_TRUE(w.close());
}

} // namespace

namespace {

// The record commands' access keys answer on a screen inside the window: Alt+N on Manage
// Recipients starts a new recipient (here refused: no company is active).
TEST_F(KeyboardWalk, AccessKeysAnswerOnAScreenInTheWindow)
{
    mfrmTarnwick w(data);
    ASSERT_TRUE(ShowOn(w, "SYS_RECIP"));
    ASSERT_TRUE(w.screen(iActiveScreen)->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.said.isEmpty(); }, 2000));
}

// Work that goes on under several busy spells, each with a window of its own in front (an import
// takes in order after order, each through a service call with its transfer window): once the
// last window is gone, the control the user left has the focus again, not the bar's first item.
TEST_F(KeyboardWalk, TheFocusComesBackAfterWorkWithAWindowInFront)
{
    mfrmTarnwick w(data);
    ASSERT_TRUE(ShowOn(w, "SYS_RECIP"));
    QWidget* left = QApplication::focusWidget();
    ASSERT_TRUE(w.screen(iActiveScreen)->isAncestorOf(left));
    QDialog transfer(&w);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &transfer);
    for (int order = 0; order < 3; ++order) {
        BusyGuard busy;
        transfer.show();
        QApplication::setActiveWindow(&transfer);
        cancel->setFocus();
        QApplication::processEvents();
        transfer.hide();
    }
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), left)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("no focus"));
}

} // namespace

namespace {

// Qt's own choice when a disabled window comes back: its first control, the navigation bar.
class FocusToBarOnEnable : public QObject
{
public:
    explicit FocusToBarOnEnable(mfrmTarnwick& w)
        : w_(w)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &w_ && event->type() == QEvent::EnabledChange && w_.isEnabled())
            w_.xpbMainMenu()->item("GEN", "GEN_REG")->setFocus(Qt::ActiveWindowFocusReason);
        return false;
    }

private:
    mfrmTarnwick& w_;
};

// Work that kept the window disabled, and showed its outcome in a message box meanwhile (an
// import's result), gives the focus back to the control it came from, not to wherever Qt put it
// when the window came back: there the next typed letter would open another screen.
TEST_F(KeyboardWalk, TheFocusComesBackFromBusyWorkWhereItWas)
{
    mfrmTarnwick w(data);
    ASSERT_TRUE(ShowOn(w, "SYS_RECIPIMP"));
    auto* importData = w.screen(iActiveScreen)->findChild<QPushButton*>("cmdImportData");
    ASSERT_NE(importData, nullptr);
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "window active" : "a question box just closed, the window not active yet");
        importData->setFocus(Qt::TabFocusReason);
        if (!active)
            QApplication::setActiveWindow(nullptr);
        w.EnableMainForm(false);
        FocusToBarOnEnable qtsChoice(w);
        w.installEventFilter(&qtsChoice);
        w.EnableMainForm(true);
        w.removeEventFilter(&qtsChoice);
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(QApplication::focusWidget(), importData);
    }
}

} // namespace

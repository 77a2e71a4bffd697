#include "RecipientsFixture.h"
#include "app/BasicStartupData.h"
#include "data/ui/frmSysAdvRecipients.h"
#include "forms/ui/irsfAdvEntryMode.h"
#include "shell/mfrmTarnwick.h"

#include <QMdiArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using Modes = RecipientsScreen;

int EnabledTabs(const QTabWidget* tabs)
{
    int n = 0;
    for (int i = 0; i < tabs->count(); ++i)
        n += tabs->isTabEnabled(i) ? 1 : 0;
    return n;
}

// In gambling mode the screen goes back to the W-2G tab, alone, after a save and after a cancel.
TEST_P(Modes, GamblingModeReturnsToTheW2GTab)
{
    cDefault gambling;
    gambling.DefaultID = "GamblingMode";
    gambling.DValue = "Y";
    twk().Defaults = {gambling};
    frmSysRecipients& s = screen();
    s.SelectFormTab("1099-MISC");
    s.cmdNew_Click();
    EXPECT_EQ(EnabledTabs(s.tsForms()), 1);
    TypeRecipient(s.currentPanel());
    s.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(s.GetCurrentFormID(), "W2G");
    EXPECT_EQ(EnabledTabs(s.tsForms()), 1);

    s.cmdNew_Click();
    s.cmdCancel_Click();
    EXPECT_EQ(s.GetCurrentFormID(), "W2G");
    EXPECT_EQ(EnabledTabs(s.tsForms()), 1);
}

// A lower box of a panel that gets the focus in a window shorter than the screen moves the screen
// up into view; Cancel puts it back at the top. In a window tall enough nothing moves.
TEST_P(Modes, AFocusedLowerBoxIsBroughtIntoViewInAShortWindow)
{
    BasicStartupData data;
    mfrmTarnwick w(data);
    QMdiArea* area = w.findChild<QMdiArea*>("mdiArea");
    ASSERT_TRUE(area);
    for (const int height : {560, 2400}) {
        SCOPED_TRACE(height);
        w.resize(1280, height);
        w.show();
        w.xpbMainMenu_ItemClick("SYS_RECIP");
        auto* s = static_cast<frmSysRecipients*>(w.screen(frmSysRecipients::ScreenId));
        ASSERT_TRUE(s);
        s->SelectFormTab("1098-C");
        s->cmdNew_Click();
        QLineEdit* box = FormBox(s->currentPanel(), "GoodsAndServices");
        ASSERT_TRUE(box);
        const bool shortWindow = w.ScaleHeight() < s->GetRecipPrefHeight();
        EXPECT_EQ(shortWindow, height == 560);
        // The TIN that New focuses may already have brought the screen up a little, in a short window.
        if (!shortWindow) {
            EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        }
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &in);
        const int boxTop = box->mapTo(area->viewport(), QPoint()).y();
        if (shortWindow) {
            EXPECT_GT(area->verticalScrollBar()->value(), 0);
            EXPECT_GE(boxTop, 0);
            EXPECT_LE(boxTop + box->height(), area->viewport()->height());
        } else {
            EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        }
        s->cmdCancel_Click();
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    }
}

// Tab in a short window: whichever box of the panel gets the focus, low or high, is scrolled into
// sight, not only the few the screen itself brings up.
TEST_P(Modes, TheFocusedBoxIsNeverOutOfSight)
{
    BasicStartupData data;
    mfrmTarnwick w(data);
    QMdiArea* area = w.findChild<QMdiArea*>("mdiArea");
    ASSERT_TRUE(area);
    w.resize(1280, 560);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.xpbMainMenu_ItemClick("SYS_RECIP");
    auto* s = static_cast<frmSysRecipients*>(w.screen(frmSysRecipients::ScreenId));
    ASSERT_TRUE(s);
    s->SelectFormTab("1099-MISC");
    s->cmdNew_Click();
    irsfPanel* p = s->currentPanel();
    for (QLineEdit* box : {FormBox(p, "StateIncome"), RecipBox(p, "TaxID"), FormBox(p, "StateIncome")}) {
        ASSERT_TRUE(box);
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
        const QRect r(box->mapTo(area->viewport(), QPoint()), box->size());
        EXPECT_GE(r.top(), 0) << box->objectName().toStdString();
        EXPECT_LE(r.bottom(), area->viewport()->height()) << box->objectName().toStdString();
    }
    s->cmdCancel_Click();
}

TEST(AdvancedRecipients, ShowsTheGridWithThe1098ColumnsOnce)
{
    frmSysAdvRecipients screen;
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, frmSysAdvRecipients::ScreenId);
    const int columns = screen.grid()->tdbRecipData->columnCount();
    EXPECT_GT(columns, 0);
    EXPECT_EQ(screen.grid()->tdbRecipData->rowCount(), 0);
    screen.activateScreen();
    EXPECT_EQ(screen.grid()->tdbRecipData->columnCount(), columns);
}

INSTANTIATE_TEST_SUITE_P(SQLite, Modes, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace

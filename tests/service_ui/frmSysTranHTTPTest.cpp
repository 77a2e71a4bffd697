/*
 * Runs the transfer window through ServiceCall sends to a fake service, and directly through
 * begin, its timer step and end. Installing the window for an owner makes it the current
 * TransferProgress, so a call shows it without being handed it, and deleting it ends that. The
 * window's state during a call has to be read while Send is still waiting, so the tests look at it
 * from the fake's handler or from a timer.
 */
#include "service/ui/frmSysTranHTTP.h"

#include "service/ServiceCall.h"
#include "support/CaptionFit.h"
#include "support/FakeProcessingService.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// While a request runs the window is shown over its owner with its bar running; afterwards it
// is hidden and stopped.
TEST(frmSysTranHTTP, ShownWhileARequestRuns)
{
    QMainWindow owner;
    owner.resize(800, 600);
    owner.show();
    frmSysTranHTTP* window = frmSysTranHTTP::installFor(&owner);
    ASSERT_EQ(&TransferProgress::current(), window);

    FakeProcessingService fake;
    fake.use();
    TestPrompter prompter;
    bool shownDuringRequest = false;
    bool animatingDuringRequest = false;
    bool pictureSaved = false;
    // Runs inside Send, so the state is recorded here and asserted once the call has returned.
    fake.setHandler("CalcAmtDue", [&](const FakeProcessingService::Request&) {
        shownDuringRequest = window->isVisible();
        animatingDuringRequest = window->animating();
        pictureSaved = window->grab().save(QDir(TARNWICK_TEST_BUILD_DIR).filePath("transfer-window.png"));
        return QByteArray("<TWKDoc><Order><AMTDUE>1.00</AMTDUE></Order></TWKDoc>");
    });
    ServiceCall call("CalcAmtDue", "Calculating Amount Due...");
    EXPECT_TRUE(call.Send("<Order></Order>"));

    EXPECT_TRUE(shownDuringRequest);
    EXPECT_TRUE(animatingDuringRequest);
    EXPECT_TRUE(pictureSaved);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->animating());
    EXPECT_EQ(window->pbGenRep()->format(), "Transmitting to Tarnwick...");
    delete window;
    // Compared by address alone, as the window is gone; if it stayed current, the next call would
    // use a deleted object.
    EXPECT_NE(&TransferProgress::current(), static_cast<TransferProgress*>(window));
}

// While the main window is disabled for the call, the transfer window's Cancel still takes a mouse
// click, and the call ends at once with its reason.
TEST(frmSysTranHTTP, CancelWorksWhileTheMainWindowIsDisabled)
{
    QMainWindow owner;
    owner.show();
    frmSysTranHTTP* window = frmSysTranHTTP::installFor(&owner);
    FakeProcessingService fake;
    fake.use();
    fake.setFault(FakeProcessingService::Fault::Timeout);
    TestPrompter prompter;
    // Qt passes a disabled state down to child widgets but not to child windows, so Cancel depends
    // on the transfer window being a window of its own.
    owner.setEnabled(false);
    bool enabled = false;
    // Started before Send, which blocks; it fires only because events are still handled during the
    // call.
    QTimer::singleShot(300, window, [&] {
        enabled = window->cmdCancel()->isEnabled() && window->cmdCancel()->isVisible();
        QTest::mouseClick(window->cmdCancel(), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    ServiceCall call("CalcAmtDue", "Calculating Amount Due...");
    EXPECT_FALSE(call.Send("<Order></Order>"));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(call.Cancelled());
    EXPECT_TRUE(call.Message().contains("The request was cancelled.")) << call.Message().toStdString();
    EXPECT_FALSE(window->isVisible());
    delete window;
}

// The bar steps 0, 1, ..., 100 and starts again at 0.
TEST(frmSysTranHTTP, BarLoops)
{
    QWidget owner;
    frmSysTranHTTP window(&owner);
    window.begin();
    QList<int> values;
    // 103 steps reach the wrap from either start: 0 to 100, then 0, 1; or 1 to 100, then 0, 1, 2.
    for (int i = 0; i < 103; ++i) {
        window.tmMoveProgress_Timer();
        values << window.pbGenRep()->value();
    }
    window.end();
    // The window's own timer may have stepped it once while begin() let the events run.
    ASSERT_LE(values.first(), 1);
    for (int i = 1; i < values.size(); ++i)
        EXPECT_EQ(values[i], values[i - 1] == 100 ? 0 : values[i - 1] + 1) << "step " << i;
    EXPECT_TRUE(values.contains(100));
}

TEST(frmSysTranHTTP, CaptionFitsAtALargeFont)
{
    QFont saved = QApplication::font();
    QFont large = saved;
    large.setPointSizeF(saved.pointSizeF() * 2);
    QApplication::setFont(large);
    {
        // The inner block destroys the window before the font is restored, which matters to later
        // tests because the font belongs to the whole application.
        QWidget owner;
        frmSysTranHTTP window(&owner);
        window.begin();
        const int need = window.pbGenRep()->fontMetrics().horizontalAdvance(frmSysTranHTTP::kCaption);
        EXPECT_GE(window.pbGenRep()->width(), need);
        window.end();
    }
    QApplication::setFont(saved);
}

} // namespace

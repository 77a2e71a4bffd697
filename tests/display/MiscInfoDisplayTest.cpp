#include "app/Prompter.h"
#include "data/ui/frmSysRecipientsAddlInfo.h"
#include "support/HeardBoxes.h"
#include "support/RealDisplay.h"
#include "widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

using namespace RealDisplay;

namespace {

bool IsMessageBox(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w) != nullptr;
}

// Every message box the step brings up answered with Enter, once each, and the dialog active
// again afterwards.
void Answered(QWidget* dialog, const std::function<void()>& step)
{
    QList<QPointer<QWidget>> answered;
    QTimer answer;
    answer.setInterval(100);
    const QDeadlineTimer deadline(30000);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* active = QApplication::activeWindow();
        if (IsMessageBox(active) && !answered.contains(active)) {
            answered << active;
            Keys({QStringLiteral("Return")});
        }
        // A box no key reaches (one over another) is closed, and the test fails, rather than wait.
        if (deadline.hasExpired())
            for (QWidget* w : QApplication::topLevelWidgets())
                if (IsMessageBox(w) && w->isVisible()) {
                    ADD_FAILURE() << "a message box still up: " << static_cast<QMessageBox*>(w)->text().toStdString();
                    w->close();
                }
    });
    answer.start();
    step();
    const auto back = [&] { return !answered.isEmpty() && QApplication::activeWindow() == dialog; };
    ASSERT_TRUE(WaitUntil(back, 30000)) << "active: "
                                        << (QApplication::activeWindow()
                                                   ? QApplication::activeWindow()->windowTitle().toStdString()
                                                   : "none");
    Settle(1000); // a second box, if the first brought one, comes up and is answered meanwhile
    ASSERT_TRUE(WaitUntil(back, 30000));
}

} // namespace

// Misc Info on a real window system, where a message box is a window of its own: a paste its
// amount box refuses, and an amount left with a second point, are each said once in a box that
// Enter closes; the dialog is active again, the box holds what it held and has the focus.
TEST(MiscInfoOnDisplay, ARefusedPasteAndAnAmountKeptAsTypedAreSaidOnce)
{
    if (!Available())
        GTEST_SKIP() << Why();
    QWidget main; // stands for the main window: the boxes' owner
    main.setWindowTitle(QStringLiteral("Manage Recipients"));
    main.resize(900, 600);
    main.show();
    MessageBoxPrompter boxes(&main);
    Prompter::install(&boxes);
    const struct Restore
    {
        ~Restore() { Prompter::install(nullptr); }
    } restore;
    HeardBoxes heard;
    frmSysRecipientsAddlInfo dialog(&main);
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &dialog; }));
    QLineEdit* amount = dialog.box(QStringLiteral("Amt1"));
    ASSERT_TRUE(amount);
    amount->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitUntil([amount] { return amount->hasFocus(); }));

    QGuiApplication::clipboard()->setText(QStringLiteral("1.234,56"));
    Answered(&dialog, [] { Keys({QStringLiteral("ctrl+v")}); });
    ASSERT_EQ(heard.said.size(), 1);
    EXPECT_TRUE(heard.said.first().startsWith("\"1.234,56\" was not pasted: it is not an amount"))
        << heard.said.first().toStdString();
    EXPECT_EQ(amount->text(), QString());
    EXPECT_TRUE(amount->hasFocus());

    heard.said.clear();
    Type(QStringLiteral("1.234.56"));
    ASSERT_TRUE(WaitUntil([amount] { return amount->text() == QLatin1String("1.234.56"); }));
    Answered(&dialog, [] { Keys({QStringLiteral("Tab")}); });
    EXPECT_EQ(heard.said,
        QStringList {"\"1.234.56\" is not an amount this box can take. Please type an amount such "
                     "as 1234.56 or 1,234.56, with one point at most."});
    EXPECT_EQ(amount->text(), QStringLiteral("1.234.56"));
    EXPECT_EQ(dialog.box(QStringLiteral("Date2"))->text(), QString());

    // Back in the box that kept it, a refused paste is said alone: the message box coming up is
    // no leaving of the box.
    heard.said.clear();
    Keys({QStringLiteral("shift+Tab")});
    ASSERT_TRUE(WaitUntil([amount] { return amount->hasFocus(); }));
    Answered(&dialog, [] { Keys({QStringLiteral("ctrl+v")}); });
    ASSERT_EQ(heard.said.size(), 1) << heard.said.join('\n').toStdString();
    EXPECT_TRUE(heard.said.first().startsWith("\"1.234,56\" was not pasted")) << heard.said.first().toStdString();
    EXPECT_EQ(amount->text(), QStringLiteral("1.234.56"));
    dialog.hide();
}

#include "StandInScreens.h"
#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestSeams.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands in for the recipients screen: records what its hot keys asked of it.
class FakeRecipients : public TwkScreen, public HotKeyTarget
{
public:
    explicit FakeRecipients(QWidget* parent)
        : TwkScreen(Screens::SysRecipients, parent)
    { }
    QStringList calls;
    void editRecip(int index) override { calls << QStringLiteral("new%1").arg(index); }
    void cmdPrintRecip_Click() override { calls << "print"; }
    void cmdSave_Click() override { calls << "save"; }
};

class HotKeys : public ::testing::Test
{
protected:
    HotKeys()
        : w(data, table())
    {
        iEditMode = EditModeBrowse;
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.xpbMainMenu_ItemClick("SYS_RECIP");
        w.setHotKeysActive(true);
        recipients = static_cast<FakeRecipients*>(w.screen(9));
    }

    static NavigationTable table()
    {
        return WithStandIns({{"SYS_RECIP", [](QWidget* p, int) -> TwkScreen* { return new FakeRecipients(p); }}});
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(&w, key, modifiers);
    }

    BasicStartupData data;
    mfrmTarnwick w;
    FakeRecipients* recipients = nullptr;
};

} // namespace

TEST_F(HotKeys, EachKeyActsOnlyInTheEditStateThatAllowsIt)
{
    const struct
    {
        int mode;
        Qt::Key key;
        QStringList calls;
    } cases[] = {
        {EditModeBrowse, Qt::Key_N, {"new0"}},
        {EditModeBrowse, Qt::Key_P, {"print"}},
        {EditModeBrowse, Qt::Key_S, {}},
        {EditModeEdit, Qt::Key_N, {}},
        {EditModeEdit, Qt::Key_P, {}},
        {EditModeEdit, Qt::Key_S, {"save"}},
        {EditModeNew, Qt::Key_S, {"save"}},
        {EditModeCorrection, Qt::Key_S, {}},
    };
    for (const auto& c : cases) {
        recipients->calls.clear();
        iEditMode = c.mode;
        press(c.key);
        EXPECT_EQ(recipients->calls, c.calls) << int(c.mode) << " " << c.key;
    }
    for (const Qt::KeyboardModifiers m : {Qt::ControlModifier | Qt::ShiftModifier,
             Qt::ControlModifier | Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier}) {
        iEditMode = EditModeBrowse;
        recipients->calls.clear();
        press(Qt::Key_N, m);
        EXPECT_EQ(recipients->calls, QStringList({"new0"})) << "Shift or Alt does not stop a hot key: " << int(m);
    }
}

TEST_F(HotKeys, AKeyHeldDownActsOnce)
{
    iEditMode = EditModeBrowse;
    QTest::sendKeyEvent(QTest::Press, &w, Qt::Key_Control, QString(), Qt::NoModifier);
    QTest::simulateEvent(&w, true, Qt::Key_P, Qt::ControlModifier, QString(), false);
    for (int i = 0; i < 5; ++i)
        QTest::simulateEvent(&w, true, Qt::Key_P, Qt::ControlModifier, QString(), true);
    QTest::simulateEvent(&w, false, Qt::Key_P, Qt::ControlModifier, QString(), false);
    EXPECT_EQ(recipients->calls, QStringList({"print"}));
}

TEST_F(HotKeys, SilentWhenSwitchedOffElsewhereOrUnderAModalWindow)
{
    iEditMode = EditModeBrowse;
    w.setHotKeysActive(false);
    press(Qt::Key_N);
    EXPECT_TRUE(recipients->calls.isEmpty());

    w.setHotKeysActive(true);
    QDialog modal(&w);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    press(Qt::Key_N);
    modal.close();
    EXPECT_TRUE(recipients->calls.isEmpty());

    // Away from the recipients screen the keys switch themselves off.
    w.xpbMainMenu_ItemClick("GEN_SUPPORT");
    press(Qt::Key_N);
    EXPECT_FALSE(w.hotKeysActive());
    w.xpbMainMenu_ItemClick("SYS_RECIP");
    press(Qt::Key_N);
    EXPECT_TRUE(recipients->calls.isEmpty()) << "the recipients screen switches them on again, not navigation";
}

#include "shell/LockKeyPanels.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

// The panels show what the reader says: dark for a locked key, grey for one that is not, and
// nothing at all where the windowing system does not tell.
TEST(LockKeyPanels, ShowTheLightsTheReaderGivesAndHideWhenItCannotTell)
{
    std::optional<LockKeys> lights = LockKeys {true, false, true};
    QStatusBar bar;
    bar.show();
    LockKeyPanels panels(&bar, [&lights] { return lights; });
    EXPECT_EQ(bar.findChild<QLabel*>("sbCaps"), panels.caps());
    EXPECT_EQ(panels.caps()->text(), "CAPS");
    EXPECT_EQ(panels.num()->text(), "NUM");
    EXPECT_EQ(panels.scroll()->text(), "SCRL");

    const auto states = [&panels] {
        QList<std::pair<bool, bool>> s; // visible, dark
        for (QLabel* l : {panels.caps(), panels.num(), panels.scroll()})
            s.append({l->isVisible(), l->isEnabled()});
        return s;
    };
    using S = QList<std::pair<bool, bool>>;
    EXPECT_EQ(states(), S({{true, true}, {true, false}, {true, true}}));

    lights = LockKeys {false, true, false};
    panels.Refresh();
    EXPECT_EQ(states(), S({{true, false}, {true, true}, {true, false}}));

    lights.reset();
    panels.Refresh();
    for (auto [visible, dark] : states())
        EXPECT_FALSE(visible);
}

// Releasing a lock key in any of the program's boxes reads the lights again; other keys do not.
TEST(LockKeyPanels, ALockKeyReleasedInABoxReadsTheLightsAgain)
{
    int reads = 0;
    QStatusBar bar;
    LockKeyPanels panels(&bar, [&reads] {
        ++reads;
        return std::optional<LockKeys>(LockKeys {});
    });
    QLineEdit box;
    box.show();
    const int before = reads;
    QTest::keyRelease(&box, Qt::Key_A);
    EXPECT_EQ(reads, before);
    QTest::keyRelease(&box, Qt::Key_CapsLock);
    EXPECT_GT(reads, before);
    const int afterCaps = reads;
    QTest::keyRelease(&box, Qt::Key_NumLock);
    EXPECT_GT(reads, afterCaps);
}

// Under the offscreen platform of the tests no lights can be read, so the real reader says so.
TEST(LockKeyPanels, TheRealReaderKnowsNothingWithoutAnXServer)
{
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "runs under the offscreen platform only";
    EXPECT_FALSE(LockKeyPanels::ReadLockKeys().has_value());
}

#include "shell/FormPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarnwick", "Tarnwick");
}

std::unique_ptr<QWidget> Window()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName("frmPositionTest");
    w->setGeometry(60, 50, 300, 200);
    return w;
}

TEST(FormPosition, AWindowComesBackWhereItWasLeft)
{
    Store().remove("FormPosition/frmPositionTest");
    auto first = Window();
    EXPECT_FALSE(FormPosition::LoadFormPosition(first.get(), 100, 100)) << "nothing kept yet";
    first->show();
    first->setGeometry(120, 90, 420, 310);
    FormPosition::SaveFormPosition(first.get());

    auto next = Window();
    EXPECT_TRUE(FormPosition::LoadFormPosition(next.get(), 100, 100));
    EXPECT_EQ(next->geometry(), QRect(120, 90, 420, 310));

    // Maximised: only that is kept; the normal place stays the earlier one.
    first->showMaximized();
    FormPosition::SaveFormPosition(first.get());
    EXPECT_EQ(Store().value("FormPosition/frmPositionTest/Maximised").toString(), "1");
    EXPECT_EQ(Store().value("FormPosition/frmPositionTest/Width").toString(), "420");
}

TEST(FormPosition, StoredPlacesAreKeptOnTheScreenAndAboveTheMinimum)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *left, *top, *width, *height;
        QRect expected;
    } cases[] = {
        // Off the right and bottom edges: moved back inside, 4 pixels from the edge.
        {"50000", "40000", "300", "200", QRect(area.right() + 1 - 4 - 300, area.bottom() + 1 - 4 - 200, 300, 200)},
        // Larger than the screen: made smaller.
        {"0", "0", "90000", "200", QRect(area.left() + 4, area.top() + 4, area.width() - 8, 200)},
        // Below the minimum: raised; a value that is no number keeps the window's own.
        {"70", "x", "10", "", QRect(70, 50, 250, 200)},
    };
    for (const auto& c : cases) {
        QSettings s = Store();
        s.remove("FormPosition/frmPositionTest");
        s.beginGroup("FormPosition/frmPositionTest");
        s.setValue("Left", c.left);
        s.setValue("Top", c.top);
        s.setValue("Width", c.width);
        s.setValue("Height", c.height);
        s.setValue("Maximised", "0");
        s.endGroup();
        s.sync();
        auto w = Window();
        FormPosition::LoadFormPosition(w.get(), 250, 150);
        EXPECT_EQ(w->geometry(), c.expected) << c.left << " " << c.width;
    }
}

} // namespace

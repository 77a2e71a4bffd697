#include "shell/FormPosition.h"

#include "app/UserSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

constexpr int kEdge = 4;

QSettings Store()
{
    return UserSettings();
}

QString Group(const QWidget* w)
{
    return QStringLiteral("FormPosition/") + w->objectName();
}

int Read(const QSettings& s, const QString& key, int fallback)
{
    bool ok = false;
    const int value = s.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

namespace FormPosition {

void SaveFormPosition(const QWidget* frmThis)
{
    if (!frmThis || frmThis->objectName().isEmpty() || frmThis->isMinimized())
        return;
    QSettings s = Store();
    s.beginGroup(Group(frmThis));
    s.setValue(QStringLiteral("Maximised"), frmThis->isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
    if (!frmThis->isMaximized() && !frmThis->isFullScreen()) {
        const QRect r = frmThis->geometry();
        s.setValue(QStringLiteral("Left"), QString::number(r.x()));
        s.setValue(QStringLiteral("Top"), QString::number(r.y()));
        s.setValue(QStringLiteral("Width"), QString::number(r.width()));
        s.setValue(QStringLiteral("Height"), QString::number(r.height()));
    }
}

bool LoadFormPosition(QWidget* frmThis, int lMinWidth, int lMinHeight)
{
    if (!frmThis || frmThis->objectName().isEmpty())
        return false;
    QSettings s = Store();
    s.beginGroup(Group(frmThis));
    if (s.childKeys().isEmpty())
        return false;
    const QRect now = frmThis->geometry();
    QRect r(Read(s, QStringLiteral("Left"), now.x()), Read(s, QStringLiteral("Top"), now.y()),
        std::max(Read(s, QStringLiteral("Width"), now.width()), lMinWidth),
        std::max(Read(s, QStringLiteral("Height"), now.height()), lMinHeight));

    const QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = frmThis->screen() ? frmThis->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry().adjusted(kEdge, kEdge, -kEdge, -kEdge);
        r.setWidth(std::min(r.width(), area.width()));
        r.setHeight(std::min(r.height(), area.height()));
        r.moveLeft(std::clamp(r.x(), area.left(), area.right() + 1 - r.width()));
        r.moveTop(std::clamp(r.y(), area.top(), area.bottom() + 1 - r.height()));
    }
    if (r.width() >= lMinWidth && r.height() >= lMinHeight) {
        frmThis->resize(r.size());
        frmThis->move(r.topLeft());
    }
    if (Read(s, QStringLiteral("Maximised"), 0) != 0)
        frmThis->setWindowState(frmThis->windowState() | Qt::WindowMaximized);
    return true;
}

} // namespace FormPosition

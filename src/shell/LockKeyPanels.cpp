#include "shell/LockKeyPanels.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace {

QLabel* panel(const char* objectName, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setObjectName(QLatin1String(objectName));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // As wide as the widest of the three, so the bar does not shift when a light changes.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
    label->setVisible(false);
    return label;
}

bool isLockKey(int key)
{
    return key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock;
}

} // namespace

LockKeyPanels::LockKeyPanels(QStatusBar* bar, Reader reader)
    : QObject(bar)
    , reader_(std::move(reader))
    , caps_(panel("sbCaps", "CAPS"))
    , num_(panel("sbNum", "NUM"))
    , scroll_(panel("sbScrl", "SCRL"))
{
    for (QLabel* label : {caps_, num_, scroll_})
        bar->addPermanentWidget(label);
    // Another program may have changed a lock while this one was in the background.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            Refresh();
    });
    qApp->installEventFilter(this);
    Refresh();
}

void LockKeyPanels::Refresh()
{
    const std::optional<LockKeys> keys = reader_ ? reader_() : std::nullopt;
    const std::pair<QLabel*, bool> panels[]
        = {{caps_, keys && keys->caps}, {num_, keys && keys->num}, {scroll_, keys && keys->scroll}};
    for (auto [label, locked] : panels) {
        label->setVisible(keys.has_value());
        label->setEnabled(locked);
    }
}

bool LockKeyPanels::eventFilter(QObject* watched, QEvent* event)
{
    // A release, not a press: the keyboard's light has changed by the time the key comes up.
    if (event->type() == QEvent::KeyRelease && isLockKey(static_cast<QKeyEvent*>(event)->key()))
        Refresh();
    return QObject::eventFilter(watched, event);
}

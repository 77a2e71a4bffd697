#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// The tests of the display folder run on an X server of their own with a window manager, started
// by tools/x-session (the one tools/xvfb-walk uses), which names it in TARNWICK_X_SESSION, or says
// "none: " and why where none could be started. Keys and clicks go through xdotool to whatever
// window the window manager made active, as a user's do.
namespace RealDisplay {

inline bool Available()
{
    const QString session = qEnvironmentVariable("TARNWICK_X_SESSION");
    return !session.isEmpty() && !session.startsWith(QLatin1String("none"));
}

inline std::string Why()
{
    return "No X server could be started for this test ("
        + qEnvironmentVariable("TARNWICK_X_SESSION", QStringLiteral("not run through tools/x-session")).toStdString()
        + ")";
}

// Runs the event loop until done() holds or the time is up; says whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Lets the events of the last step arrive (the window manager's focus changes come late).
inline void Settle(int ms = 600)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

inline void Xdotool(const QStringList& args)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    if (!xdotool.waitForFinished(20000) || xdotool.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << args.join(u' ').toStdString() << ": "
                      << xdotool.readAllStandardError().toStdString();
}

inline void Keys(const QStringList& keys)
{
    Xdotool(QStringList {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

inline void Type(const QString& text)
{
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// A left click in the middle of the widget, where the window manager placed its window.
inline void Click(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
        QStringLiteral("1")});
}

// The window manager asked to make the widget's window the active one.
inline void Activate(QWidget* widget)
{
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(widget->window()->winId())});
}

// Once a window that matches is the active one, act() is run; a modal window still up after
// the time is up is closed, and the test fails. For the modal windows a step opens: the step's
// call returns only when they close.
inline void WhenActive(const std::function<bool(QWidget*)>& matches, const std::function<void()>& act, int ms = 20000)
{
    auto* timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(ms);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* active = QApplication::activeWindow();
        if (active && matches(active)) {
            timer->stop();
            timer->deleteLater();
            act();
            return;
        }
        if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            QWidget* modal = QApplication::activeModalWidget();
            ADD_FAILURE() << "No matching window became active; active: "
                          << (active ? active->windowTitle().toStdString() : std::string("none"));
            if (modal)
                modal->close();
        }
    });
    timer->start();
}

} // namespace RealDisplay

#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QLabel;
class QStatusBar;

// The states of the three lock keys, as the keyboard's lights show them.
struct LockKeys
{
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The CAPS, NUM and SCRL panels at the right of the main window's status bar. A panel's text is
// dark while its key is locked and grey while it is not. Where the windowing system does not tell
// a program the lock keys' states (Wayland, the offscreen platform), the panels stay hidden
// rather than show a state that may be wrong.
class LockKeyPanels : public QObject
{
public:
    using Reader = std::function<std::optional<LockKeys>()>;

    // The panels join the status bar as permanent widgets, after those already there.
    explicit LockKeyPanels(QStatusBar* bar, Reader reader = ReadLockKeys);

    // Reads the states again and shows them. Runs when the program becomes active and when a lock
    // key is released in one of its windows.
    void Refresh();

    QLabel* caps() const { return caps_; }
    QLabel* num() const { return num_; }
    QLabel* scroll() const { return scroll_; }

    // The lock keys from the X server's keyboard lights; nothing on any other windowing system.
    static std::optional<LockKeys> ReadLockKeys();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Reader reader_;
    QLabel* caps_;
    QLabel* num_;
    QLabel* scroll_;
};

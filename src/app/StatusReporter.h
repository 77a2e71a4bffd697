#pragma once

#include "app/Seam.h"

#include <QString>

// The status bar text and the busy state of the main window. Core code reports progress through
// the current reporter; the main window implements it, tests record it.
class StatusReporter : public Seam<StatusReporter>
{
public:
    virtual ~StatusReporter() = default;
    virtual void SetStatusText(const QString& text) = 0;
    // False disables the main window and shows the busy pointer; True undoes it.
    virtual void EnableMainForm(bool enabled) = 0;
    // Lets the window system handle pending events between units of long work.
    virtual void ProcessEvents() { }
    // Optional progress bar: maximum <= 0 hides it.
    virtual void SetProgress(int value, int maximum)
    {
        (void)value;
        (void)maximum;
    }

    // A silent one, while no other is installed.
    static StatusReporter& fallback();
};

// Busy for the lifetime of the guard: disables the main window on construction and restores it
// with an empty status text on destruction, on error paths too. Guards nest: the outermost one
// decides when the window is usable again.
class BusyGuard
{
public:
    explicit BusyGuard(const QString& text = {});
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    void status(const QString& text);
};

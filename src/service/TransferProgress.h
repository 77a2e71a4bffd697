#pragma once

#include <QString>

// What the user sees while a request to the processing service runs. The transport reports
// through the current one; the program installs its transfer window, everything else (tests,
// runs without a screen) gets a silent one.
class TransferProgress
{
public:
    virtual ~TransferProgress() = default;
    // A request starts: show the window and start its animation.
    virtual void begin() { }
    // The transfer's state in words ("Connecting to ...", "Sending request...").
    virtual void state(const QString& text) { (void)text; }
    // The request ended, however it ended: stop and hide.
    virtual void end() { }

    // The one in force; never null.
    static TransferProgress& current();
    // Installs one (not owned); nullptr restores the silent default.
    static void install(TransferProgress* progress);
};

#pragma once

#include "app/Seam.h"

#include <QString>
#include <functional>

// What the user sees while a request to the processing service runs. The transport reports
// through the current one; the program installs its transfer window, everything else (tests,
// runs without a screen) gets a silent one.
class TransferProgress : public Seam<TransferProgress>
{
public:
    virtual ~TransferProgress() = default;
    // A request starts: show the window and start its animation.
    virtual void begin() { }
    // The transfer's state in words ("Connecting to ...", "Sending request...").
    virtual void state(const QString& text) { (void)text; }
    // The request ended, however it ended: stop and hide.
    virtual void end() { }

    // The user asks to stop the request that runs (the window's Cancel or Esc); nothing happens
    // when none runs.
    void cancel()
    {
        if (cancel_)
            cancel_();
    }
    // What cancel() does while a request runs; the transport sets it for the request's life.
    void setCancelHandler(std::function<void()> handler) { cancel_ = std::move(handler); }
    bool cancellable() const { return bool(cancel_); }

    // A silent one, while no other is installed.
    static TransferProgress& fallback();

private:
    std::function<void()> cancel_;
};

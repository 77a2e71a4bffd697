#pragma once

#include <QElapsedTimer>
#include <chrono>

// The pause a password prompt keeps after a wrong answer, so that passwords cannot be tried at
// full speed: the base delay after the first failure, doubled after each further one, up to eight
// times the base. A right answer ends it. Tests give a zero base.
class RetryPause
{
public:
    using Milliseconds = std::chrono::milliseconds;
    static constexpr Milliseconds kDefaultBase {1000};

    explicit RetryPause(Milliseconds base = kDefaultBase)
        : base_(base)
    { }

    void setBase(Milliseconds base) { base_ = base; }
    // A wrong answer: the pause begins (again, and longer).
    void failed();
    // A right answer: no pause, and the count starts over.
    void passed();
    // What is left of the pause; zero when the next attempt may be taken.
    Milliseconds remaining() const;
    bool ready() const { return remaining() == Milliseconds::zero(); }
    int failures() const { return failures_; }

private:
    Milliseconds current() const;

    Milliseconds base_;
    int failures_ = 0;
    QElapsedTimer since_;
};

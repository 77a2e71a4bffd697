/*
 * Derives the pause still left from the failure count and the time since the last failure.
 */
#include "app/RetryPause.h"

#include <algorithm>

void RetryPause::failed()
{
    ++failures_;
    since_.start();
}

void RetryPause::passed()
{
    failures_ = 0;
    since_.invalidate();
}

RetryPause::Milliseconds RetryPause::current() const
{
    if (failures_ == 0)
        return Milliseconds::zero();
    // With a base of 1000 ms, failures one to four give 1000, 2000, 4000 and 8000; later ones stay
    // there.
    const int doublings = std::min(failures_ - 1, 3);
    return base_ * (1 << doublings);
}

RetryPause::Milliseconds RetryPause::remaining() const
{
    if (failures_ == 0 || !since_.isValid())
        return Milliseconds::zero();
    const Milliseconds left = current() - Milliseconds(since_.elapsed());
    return std::max(left, Milliseconds::zero());
}

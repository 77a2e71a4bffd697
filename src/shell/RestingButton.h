#pragma once

#include "app/RetryPause.h"

class QPushButton;

// After a wrong password the prompt's button rests for what is left of the pause, so that the
// next attempt cannot be taken before it would be checked.
struct RestingButton
{
    static void restDuring(QPushButton* button, const RetryPause& pause);
};

#pragma once

#include "app/RetryPause.h"

class QLabel;
class QPushButton;

// After a wrong password the prompt's button rests for what is left of the pause, so that the
// next attempt cannot be taken before it would be checked. The reason label, when given, tells the
// user why the button waits and counts the seconds down; it is emptied when the rest ends. The
// pause must live as long as the label.
struct RestingButton
{
    static void restDuring(QPushButton* button, const RetryPause& pause, QLabel* reason = nullptr);
    // "Wrong password. Login can be pressed again in 2 seconds; each wrong password makes the wait longer."
    static QString ReasonText(const QString& buttonCaption, RetryPause::Milliseconds left);
};

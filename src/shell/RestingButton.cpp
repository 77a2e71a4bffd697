#include "shell/RestingButton.h"

#include <QPushButton>
#include <QTimer>

void RestingButton::restDuring(QPushButton* button, const RetryPause& pause)
{
    const RetryPause::Milliseconds rest = pause.remaining();
    if (rest.count() <= 0)
        return;
    button->setEnabled(false);
    QTimer::singleShot(rest, button, [button] { button->setEnabled(true); });
}

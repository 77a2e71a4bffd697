#include "widgets/RestingButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

QString RestingButton::ReasonText(const QString& buttonCaption, RetryPause::Milliseconds left)
{
    const qint64 seconds = std::max<qint64>(1, (left.count() + 999) / 1000);
    QString caption = buttonCaption;
    caption.remove(QLatin1Char('&'));
    return QStringLiteral("Wrong password. %1 can be pressed again in %2 second%3; each wrong password makes the "
                          "wait longer.")
        .arg(caption)
        .arg(seconds)
        .arg(seconds == 1 ? QString() : QStringLiteral("s"));
}

void RestingButton::restDuring(QPushButton* button, const RetryPause& pause, QLabel* reason)
{
    const RetryPause::Milliseconds rest = pause.remaining();
    if (rest.count() <= 0)
        return;
    button->setEnabled(false);
    QTimer::singleShot(rest, button, [button] { button->setEnabled(true); });
    if (!reason)
        return;
    // A button that merely greys out looks broken: the label says why, second by second.
    reason->setText(ReasonText(button->text(), rest));
    auto* tick = new QTimer(reason);
    tick->setInterval(200);
    QObject::connect(tick, &QTimer::timeout, reason, [reason, button, tick, &pause] {
        const RetryPause::Milliseconds left = pause.remaining();
        if (left.count() > 0) {
            reason->setText(ReasonText(button->text(), left));
            return;
        }
        reason->clear();
        tick->stop();
        tick->deleteLater();
    });
    tick->start();
}

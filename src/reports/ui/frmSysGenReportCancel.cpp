/*
 * Shows a small modeless box with a moving bar while other code renders. Start and Stop bracket
 * the rendering, a timer drives the bar through Tick, and the button runs the stored callback
 * before it stops the timer and hides the box. The bar shows activity and not a share of work
 * done.
 */
#include "reports/ui/frmSysGenReportCancel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmSysGenReportCancel::frmSysGenReportCancel(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSysGenReportCancel"));
    setWindowTitle(QStringLiteral("Cancel Report"));
    // With CustomizeWindowHint and no close button hint, the title bar offers no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);

    pbGenRep = new QProgressBar(this);
    pbGenRep->setObjectName(QStringLiteral("pbGenRep"));
    pbGenRep->setRange(0, 100);
    pbGenRep->setFormat(QStringLiteral("Report Generation In Progress..."));
    pbGenRep->setTextVisible(true);
    pbGenRep->setMinimumWidth(320);

    cmdCancel = new QPushButton(QStringLiteral("Cancel Report"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    tmMoveProgress = new QTimer(this);
    tmMoveProgress->setObjectName(QStringLiteral("tmMoveProgress"));
    tmMoveProgress->setInterval(10);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pbGenRep);
    layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(tmMoveProgress, &QTimer::timeout, this, &frmSysGenReportCancel::Tick);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // The callback is optional; an empty std::function would throw when called.
        if (onCancel_)
            onCancel_();
        tmMoveProgress->stop();
        hide();
    });
}

void frmSysGenReportCancel::Start()
{
    tmMoveProgress->start();
    pbGenRep->setRange(0, 100);
    lProgressPos = 0;
    show();
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        move(owner.center() - rect().center());
    }
    // Lets the box appear now, before the caller's rendering occupies the thread.
    QCoreApplication::processEvents();
}

void frmSysGenReportCancel::Stop()
{
    tmMoveProgress->stop();
    hide();
}

void frmSysGenReportCancel::Tick()
{
    // Position 100 is still shown and 101 wraps to 0, so a round takes 101 ticks, about a second.
    if (pbGenRep->maximum() < lProgressPos)
        lProgressPos = 0;
    pbGenRep->setValue(int(lProgressPos));
    ++lProgressPos;
    // No event processing here: the rendering's per-row notification does it, and a tick inside a
    // tick would only nest.
}

void frmSysGenReportCancel::closeEvent(QCloseEvent* event)
{
    tmMoveProgress->stop();
    QDialog::closeEvent(event);
}

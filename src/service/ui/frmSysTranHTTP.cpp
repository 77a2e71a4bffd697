#include "service/ui/frmSysTranHTTP.h"

#include "app/Twips.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmSysTranHTTP::frmSysTranHTTP(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
    , pbGenRep_(new QProgressBar)
    , cmdCancel_(new QPushButton(QStringLiteral("&Cancel")))
{
    setObjectName(QStringLiteral("frmSysTranHTTP"));
    setWindowTitle(kCaption);
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("transferFrame"));
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet(QStringLiteral("#transferFrame { background: white; border: 1px solid #7f9db9; }"));
    pbGenRep_->setObjectName(QStringLiteral("pbGenRep"));
    pbGenRep_->setRange(0, 100);
    pbGenRep_->setValue(0);
    pbGenRep_->setTextVisible(true);
    pbGenRep_->setAlignment(Qt::AlignCenter);
    pbGenRep_->setFormat(kCaption);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(12, 12, 12, 12);
    inner->addWidget(pbGenRep_);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setToolTip(QStringLiteral("Stop the transfer; nothing is marked as sent"));
    inner->addWidget(cmdCancel_, 0, Qt::AlignHCenter);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cancel(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    setMinimumSize(Twips::toPixels(4125), Twips::toPixels(1155));

    tmMoveProgress_.setInterval(10);
    connect(&tmMoveProgress_, &QTimer::timeout, this, &frmSysTranHTTP::tmMoveProgress_Timer);
}

frmSysTranHTTP::~frmSysTranHTTP()
{
    if (&TransferProgress::current() == this)
        TransferProgress::install(nullptr);
}

frmSysTranHTTP* frmSysTranHTTP::installFor(QWidget* owner)
{
    auto* window = new frmSysTranHTTP(owner);
    TransferProgress::install(window);
    return window;
}

void frmSysTranHTTP::begin()
{
    // The caption shows whole at any font size: the bar is at least as wide as its text needs.
    pbGenRep_->setMinimumWidth(pbGenRep_->fontMetrics().horizontalAdvance(kCaption) + 24);
    pbGenRep_->setFormat(kCaption);
    pbGenRep_->setRange(0, 100);
    pbGenRep_->setValue(0);
    step_ = 0;
    // The main window is disabled while the request runs; the transfer window, a window of its
    // own, stays usable so that the request can be cancelled.
    setEnabled(true);
    cmdCancel_->setEnabled(true);
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        QPoint at = area.center() - QPoint(width() / 2, height() / 2);
        // Over a small or half-hidden main window the box still shows whole, Cancel included.
        if (const QScreen* screen = owner->screen()) {
            const QRect room = screen->availableGeometry();
            at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width() + 1)));
            at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - height() + 1)));
        }
        move(at);
    }
    show();
    activateWindow();
    cmdCancel_->setFocus();
    tmMoveProgress_.start();
    QApplication::processEvents();
}

void frmSysTranHTTP::state(const QString& text)
{
    // The state texts are for the status bar; the window keeps its caption and says the state to
    // assistive technology.
    pbGenRep_->setAccessibleDescription(text);
}

void frmSysTranHTTP::end()
{
    tmMoveProgress_.stop();
    pbGenRep_->setValue(0);
    pbGenRep_->setMaximum(1);
    hide();
}

void frmSysTranHTTP::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSysTranHTTP::tmMoveProgress_Timer()
{
    if (pbGenRep_->maximum() < step_)
        step_ = 0;
    pbGenRep_->setValue(step_);
    ++step_;
}

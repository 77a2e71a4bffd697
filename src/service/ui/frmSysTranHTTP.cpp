#include "service/ui/frmSysTranHTTP.h"

#include "app/Twips.h"

#include <QApplication>
#include <QFrame>
#include <QProgressBar>
#include <QVBoxLayout>

frmSysTranHTTP::frmSysTranHTTP(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
    , pbGenRep_(new QProgressBar)
{
    setObjectName(QStringLiteral("frmSysTranHTTP"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_ShowWithoutActivating);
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
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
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

void frmSysTranHTTP::tmMoveProgress_Timer()
{
    if (pbGenRep_->maximum() < step_)
        step_ = 0;
    pbGenRep_->setValue(step_);
    ++step_;
}

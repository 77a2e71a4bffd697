#include "shell/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

frmMain::frmMain(StartupData& data, QWidget* parent)
    : QMainWindow(parent), controller_(data, *this), statusText_(new QLabel(this)), progress_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("mfrmTarnwick"));
    statusText_->setObjectName(QStringLiteral("statusText"));
    progress_->setObjectName(QStringLiteral("statusProgress"));
    progress_->setMaximumWidth(200);
    progress_->hide();
    statusBar()->addWidget(statusText_, 1);
    statusBar()->addPermanentWidget(progress_);
    resize(1024, 768);
    StatusReporter::install(this);
}

frmMain::~frmMain()
{
    if (&StatusReporter::current() == this)
        StatusReporter::install(nullptr);
}

StartResult frmMain::Start()
{
    const StartResult result = controller_.StartApplication();
    if (result != StartResult::Ending) {
        setWindowTitle(StartupController::MainCaption(QString(), QString(), QString()));
        show();
    }
    return result;
}

void frmMain::SetStatusText(const QString& text)
{
    statusText_->setText(text);
}

void frmMain::EnableMainForm(bool enabled)
{
    setEnabled(enabled);
    if (enabled)
        QApplication::restoreOverrideCursor();
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void frmMain::ProcessEvents()
{
    QApplication::processEvents();
}

void frmMain::SetProgress(int value, int maximum)
{
    progress_->setVisible(maximum > 0);
    if (maximum > 0) {
        progress_->setMaximum(maximum);
        progress_->setValue(value);
    }
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!released_) {
        controller_.ReleaseDataObjects();
        released_ = true;
    }
    event->accept();
}

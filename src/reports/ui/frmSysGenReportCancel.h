#pragma once

#include <QDialog>
#include <functional>

class QProgressBar;
class QPushButton;
class QTimer;

// The small "Cancel Report" box shown while a report renders into the preview: a marquee that
// runs 0..100 and wraps, and a button that stops the rendering.
class frmSysGenReportCancel : public QDialog
{
    Q_OBJECT
public:
    explicit frmSysGenReportCancel(QWidget* owner = nullptr);

    // Run by the Cancel Report button before the box hides (sets the engine's cancel flag, hides
    // the preview window).
    void SetOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }

    // Starts the marquee and shows the box without waiting.
    void Start();
    // Stops the timer and hides the box.
    void Stop();

    // One tick of the marquee (the timer's 10 ms).
    void Tick();
    long lProgressPos = 0;

    QProgressBar* pbGenRep = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmMoveProgress = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onCancel_;
};

#pragma once

#include "app/StartResult.h"
#include "app/StartupController.h"
#include "app/StartupWindow.h"
#include "app/StatusReporter.h"

#include <QMainWindow>

class QLabel;
class QProgressBar;
class StartupData;

// The main window: caption, status bar and the run's start and end. It is the program's status
// reporter while it lives.
class frmMain : public QMainWindow, public StatusReporter, public StartupWindow
{
    Q_OBJECT

public:
    explicit frmMain(StartupData& data, QWidget* parent = nullptr);
    ~frmMain() override;

    // Runs start-up; on a completed start the caption is set and the window shown.
    StartResult Start();

    StartupController& controller() { return controller_; }

    // StatusReporter
    void SetStatusText(const QString& text) override;
    void EnableMainForm(bool enabled) override;
    void ProcessEvents() override;
    void SetProgress(int value, int maximum) override;

    // StartupWindow
    void Hide() override { hide(); }
    void Show() override { show(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    StartupController controller_;
    QLabel* statusText_;
    QProgressBar* progress_;
    bool released_ = false;
};

#pragma once

#include "service/TransferProgress.h"

#include <QTimer>
#include <QWidget>

class QProgressBar;
class QPushButton;

// The transfer window: a small borderless box centred on the main window while a request to the
// processing service runs, its bar stepping 0 to 100 every 10 ms and starting again, for as long
// as the request lasts, and a Cancel button (Esc does the same) that aborts the request. The
// transport drives it through TransferProgress; the transfer's state texts go to the status bar.
class frmSysTranHTTP : public QWidget, public TransferProgress
{
public:
    explicit frmSysTranHTTP(QWidget* owner);
    ~frmSysTranHTTP() override;

    // Makes a transfer window owned by owner and installs it for the program's requests.
    static frmSysTranHTTP* installFor(QWidget* owner);

    void begin() override;
    void state(const QString& text) override;
    void end() override;

    QProgressBar* pbGenRep() const { return pbGenRep_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    bool animating() const { return tmMoveProgress_.isActive(); }
    // One step of the bar (the 10 ms timer's tick).
    void tmMoveProgress_Timer();
    static inline const QString kCaption = QStringLiteral("Transmitting to Tarnwick...");

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QProgressBar* pbGenRep_;
    QPushButton* cmdCancel_;
    QTimer tmMoveProgress_;
    int step_ = 0;
};

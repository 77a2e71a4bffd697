#pragma once

#include "app/Seam.h"

#include <QString>
#include <QStringList>

// What the program asks of the desktop: ending or restarting the run, opening a web page or a
// document. The real one talks to Qt; tests install one that records the calls.
class Desktop : public Seam<Desktop>
{
public:
    virtual ~Desktop() = default;
    // Ends the program at once (a cancelled login, a start-up error, an accepted update).
    virtual void terminate(int exitCode) = 0;
    // Starts a fresh copy of the program and ends this one.
    virtual void restart() = 0;
    virtual bool openUrl(const QString& url) = 0;
    virtual bool openFile(const QString& path) = 0;

    // The real one, while no other is installed.
    static Desktop& fallback();
};

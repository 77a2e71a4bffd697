#pragma once

#include "startup/StartResult.h"

#include <QString>

class StartupData;
class StartupWindow;

// Begins and ends a run: the data folder (set up silently at the very first start), the
// database, the hand-over to the data layer, login and encryption prompts, and the menus that
// follow the defaults. Messages go through the prompter, the end of the program through the
// desktop seam.
class StartupController
{
public:
    StartupController(StartupData& data, StartupWindow& window);

    StartResult StartApplication();

    // Sets the Config menu's marks from the defaults.
    void ApplyConfigDefaults();

    // Closes the database and drops the data layer's objects.
    void ReleaseDataObjects();

    // Releases everything and ends the program at once.
    void EndApplication(int exitCode = 0);

    // "Tarnwick v<major>.<minor> - <year>", the database mode and the active company.
    static QString MainCaption(const QString& sCompanyID, const QString& sName1, const QString& sName2);

    // The reminder to transmit before printing.
    static void ShowTransmitReminder();

private:
    bool switchOn(const char* defaultId);

    StartupData& data_;
    StartupWindow& window_;
};

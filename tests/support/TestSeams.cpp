/*
 * Redirects the data folder variable and the user's settings path to a temporary folder, and puts
 * both back when the object goes.
 */
#include "support/TestSeams.h"

#include "app/DataFolder.h"

#include <QSettings>
#include <QStandardPaths>

TempDataFolder::TempDataFolder()
{
    hadPrevious_ = qEnvironmentVariableIsSet("TARNWICK_DATA_DIR");
    previous_ = qgetenv("TARNWICK_DATA_DIR");
    qputenv("TARNWICK_DATA_DIR", dir_.path().toUtf8() + "/Tarnwick 2012");
    // The user's own settings (DBLocation) stay out of reach of the test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
}

TempDir::~TempDir()
{
    DataFolder::releaseRun(path());
}

TempDataFolder::~TempDataFolder()
{
    // An unset variable and an empty one both read as empty bytes, so the flag decides between
    // restoring and unsetting.
    if (hadPrevious_)
        qputenv("TARNWICK_DATA_DIR", previous_);
    else
        qunsetenv("TARNWICK_DATA_DIR");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

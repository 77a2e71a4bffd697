#pragma once

#include <QSettings>

// The operator's own settings on this workstation, kept apart from any database: remembered
// folders, window positions, import set-ups, the transmitter's details, the card keys taken.
inline QSettings UserSettings()
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarnwick"), QStringLiteral("Tarnwick"));
}

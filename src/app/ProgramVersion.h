#pragma once

#include <QString>

// The running program's own version: major.minor.revision.
struct ProgramVersion
{
    static constexpr int major = TARNWICK_VERSION_MAJOR;
    static constexpr int minor = TARNWICK_VERSION_MINOR;
    static constexpr int revision = TARNWICK_VERSION_REVISION;

    // "2012.1.0"
    static QString text() { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision); }
};

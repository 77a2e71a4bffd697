#pragma once

#include <QDateTime>

// The program's notion of "now". Tests install a fixed clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    static const Clock& current();
    static void install(const Clock* clock); // not owned; nullptr restores the system clock

    // Local time of the current clock as a row stamp "YYYY-MM-DD hh:nn:ss".
    static QString stamp();
};

#pragma once

#include "app/Seam.h"

#include <QDateTime>

// The program's notion of "now". Tests install a fixed clock.
class Clock : public Seam<const Clock>
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The system clock, while no other is installed.
    static const Clock& fallback();

    // Local time of the current clock as a row stamp "YYYY-MM-DD hh:nn:ss".
    static QString stamp();
};

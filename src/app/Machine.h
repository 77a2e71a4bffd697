#pragma once

#include "app/Seam.h"

#include <QString>

// The machine the program runs on, as other machines know it: its host name. What a run leaves on
// this machine's disks only this machine can see, so a record of such a run says where it ran.
// Tests install one that pretends to be another machine.
class Machine : public Seam<const Machine>
{
public:
    virtual ~Machine() = default;
    // The host name; empty when the system gives none.
    virtual QString name() const = 0;

    // The machine the program runs on, while no other is installed.
    static const Machine& fallback();
};

#pragma once

#include <QGroupBox>

// A frame of a screen that only some users see. The screen asks it to decide again each time the
// screen is activated; the frame decides at its making as well. A screen of a lower layer holds
// such a frame made by a higher one (the operator's "Process As" on the filer screens) without
// knowing its kind.
class AccessFrame : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    // Shows the frame to a user it is meant for, hides it from everyone else.
    virtual void UpdateVisible() = 0;
};

#pragma once

#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class irsfAdvEntryMode;

// Advanced recipient management: the entry grid in a frame of its own. The navigation bar offers
// no item for it; the dispatcher shows it when handed its key.
class frmSysAdvRecipients : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::SysAdvRecipients;

    explicit frmSysAdvRecipients(QWidget* parent = nullptr);

    void activateScreen() override;
    irsfAdvEntryMode* grid() const { return grid_; }

private:
    irsfAdvEntryMode* grid_;
};

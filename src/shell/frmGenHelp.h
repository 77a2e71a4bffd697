#pragma once

#include "shell/RtfTextWindow.h"

// The help document, opened from the Help menu and the support screen.
class frmGenHelp : public RtfTextWindow
{
    Q_OBJECT
public:
    explicit frmGenHelp(const QString& programFolder, QWidget* parent = nullptr);
};

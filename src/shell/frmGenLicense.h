#pragma once

#include "shell/RtfTextWindow.h"

// The licence agreement, opened from the Help menu.
class frmGenLicense : public RtfTextWindow
{
    Q_OBJECT
public:
    explicit frmGenLicense(const QString& programFolder, QWidget* parent = nullptr);
};

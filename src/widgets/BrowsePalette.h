#pragma once

#include <QColor>

class QWidget;

// Screens show a stored record with their boxes disabled (browse) until Edit or New. The style's
// disabled text is too pale to read on the boxes' grey; this text keeps well above 4.5:1 contrast
// on #E0E0E0 and on white.
inline const QColor kBrowseText(0x40, 0x40, 0x40);

// Gives w and the children that take its palette readable disabled text, captions and button
// texts (boxes, check boxes, option buttons, lists).
void KeepReadableWhenBrowsed(QWidget* w);

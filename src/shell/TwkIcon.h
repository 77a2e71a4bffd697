#pragma once

#include <QIcon>
#include <QPixmap>

class QWidget;

// The program's icon ("TWKICO") and logo, drawn rather than loaded so the program carries no
// picture files of its own.
struct TwkIcon
{
    static QIcon icon();
    static QPixmap logo(const QSize& size);
    // Sets the icon on the window and, when setOwner is true, on its top owner.
    static void SetWindowIcons(QWidget* window, bool setOwner);
};

#include "widgets/BrowsePalette.h"

#include <QPalette>
#include <QWidget>

void KeepReadableWhenBrowsed(QWidget* w)
{
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, kBrowseText);
    w->setPalette(pal);
}

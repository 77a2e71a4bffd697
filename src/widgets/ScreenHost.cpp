#include "widgets/ScreenHost.h"

#include <QApplication>
#include <QWidget>

ScreenHost* ScreenHost::Containing(const QWidget* widget)
{
    return dynamic_cast<ScreenHost*>(widget->window());
}

ScreenHost* ScreenHost::Of(const QWidget* widget)
{
    if (ScreenHost* host = Containing(widget))
        return host;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* host = dynamic_cast<ScreenHost*>(top))
            return host;
    return nullptr;
}

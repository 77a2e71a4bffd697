#include "widgets/TwkScreen.h"

#include <QMetaMethod>

bool TwkScreen::focusNextPrevChild(bool next)
{
    // A screen shown by itself keeps the focus among its own controls.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TwkScreen::tabPressed)))
        return QWidget::focusNextPrevChild(next);
    emit tabPressed(next);
    return true;
}

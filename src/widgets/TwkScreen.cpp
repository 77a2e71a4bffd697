#include "widgets/TwkScreen.h"

#include <QMetaMethod>

void TwkScreen::focusFirstControl()
{
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && !w->focusProxy()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus();
}

bool TwkScreen::focusNextPrevChild(bool next)
{
    // A control disabled while it has the focus (a Save that ends an edit disables itself and the
    // boxes) hands it to the screen's first control: it stays on the screen, at a place the user
    // knows, and does not slide from box to box as they are disabled.
    const QWidget* focus = window()->focusWidget();
    if (focus && !focus->isEnabled() && isAncestorOf(focus)) {
        focusFirstControl();
        return true;
    }
    // A screen shown by itself keeps the focus among its own controls.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TwkScreen::tabPressed)))
        return QWidget::focusNextPrevChild(next);
    emit tabPressed(next);
    return true;
}

// The lock keys' lights as the X server keeps them. Kept apart from every other source: the X
// headers define macros (None, Bool, Status, KeyPress) that clash with Qt's names.
#include "shell/LockKeyPanels.h"

#include <QGuiApplication>

#ifdef TARNWICK_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#endif

std::optional<LockKeys> LockKeyPanels::ReadLockKeys()
{
#if defined(TARNWICK_HAVE_X11) && QT_CONFIG(xcb)
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // The lights by name: their positions differ between keyboard maps. A light the map does not
    // have is never lit.
    const auto lit = [display](const char* name) {
        Bool on = False;
        const Atom atom = XInternAtom(display, name, True);
        return atom != 0 && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on == True;
    };
    return LockKeys {lit("Caps Lock"), lit("Num Lock"), lit("Scroll Lock")};
#else
    return std::nullopt;
#endif
}

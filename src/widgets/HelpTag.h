#pragma once

#include <QString>

class QWidget;

// A control's help sentence. When a control that carries one gets the focus, the main window's
// help strip shows it; a control tagged with the empty text empties the strip, and a control with
// no tag at all leaves it as it is.
struct HelpTag
{
    static void set(QWidget* widget, const QString& sentence);
    static bool has(const QWidget* widget);
    static QString of(const QWidget* widget);
};

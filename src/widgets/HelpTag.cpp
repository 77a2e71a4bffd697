#include "widgets/HelpTag.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kProperty = "twkHelpTag";
}

void HelpTag::set(QWidget* widget, const QString& sentence)
{
    widget->setProperty(kProperty, sentence);
}

bool HelpTag::has(const QWidget* widget)
{
    return widget && widget->property(kProperty).isValid();
}

QString HelpTag::of(const QWidget* widget)
{
    return widget ? widget->property(kProperty).toString() : QString();
}

#pragma once

#include <QString>
#include <QStringList>

// What the W-2G and 1098-C form modes ask of the record screens: the recipients screen locks on
// the mode's form tab, the companies screen offers one more filing year. A screen that takes part
// implements the members it has; the others do nothing.
class FormModeTarget
{
public:
    virtual ~FormModeTarget() = default;
    // Recipients screen: brings up the tab whose caption is given ("W-2G", "1098-C").
    virtual void SelectFormTab(const QString& caption) { (void)caption; }
    // Recipients screen: False disables every tab but the current one; True enables all.
    virtual void SetTabActiveState(bool bState) { (void)bState; }
    // Companies screen: the entries of the Filing Year list, newest first.
    virtual void SetFilingYears(const QStringList& years) { (void)years; }
};

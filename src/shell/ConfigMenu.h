#pragma once

#include <QObject>

class DatabaseMenu;
class QAction;
class QMenu;
class QMenuBar;
class mfrmTarnwick;

// The Config menu of the main window: the behaviour switches (ConfigSwitches) with their check
// marks and what each does at once in the window, and the two form modes that narrow the program
// to W-2G or 1098-C entry.
class ConfigMenu : public QObject
{
    Q_OBJECT

public:
    // Adds "&Config" to the menu bar before the menu whose action is `before`.
    ConfigMenu(QMenuBar* bar, QAction* before, mfrmTarnwick* window, DatabaseMenu* database);

    QMenu* menu() const { return menu_; }
    QAction* item(int index) const;
    void SetMark(int index, bool checked);

    void mnuConfigOps_Click(int index);

    // iState 1 narrows the program to the form, 0 widens it again; any other value does nothing.
    void SetGamblingMode(int iState);
    void Set1098CMode(int iState);

private:
    void setFormMode(int iState, const QString& tabCaption);

    QMenu* menu_;
    mfrmTarnwick* window_;
    DatabaseMenu* database_;
};

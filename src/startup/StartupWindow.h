#pragma once

#include <QString>

// What start-up does to the main window: hiding it around the modal prompts, running those
// prompts, and setting the Database and Config menus from the defaults. Every member does nothing
// by default, so a window overrides what it has.
class StartupWindow
{
public:
    // The Database menu's items.
    enum DatabaseItem
    {
        MultiUserSetup = 0,
        RepairAndCompact = 1,
        BackupDatabase = 2,
        DecryptBackup = 3
    };

    virtual ~StartupWindow() = default;
    virtual void Hide() { }
    virtual void Show() { }
    // The login window, modal. False when it was cancelled.
    virtual bool RunLogin() { return true; }
    // The encryption-password window, modal. False when it was cancelled.
    virtual bool RunEncryptPassword() { return true; }
    // Loads the registration details screen and gives it the focus.
    virtual void ShowRegistrationDetails() { }
    // Enables and shows an item of the Database menu (they start hidden).
    virtual void ShowDatabaseItem(DatabaseItem item) { (void)item; }
    // The Checked mark of Config menu item 0..7.
    virtual void SetConfigMark(int index, bool checked)
    {
        (void)index;
        (void)checked;
    }
    virtual void SetGamblingMode(int mode) { (void)mode; }
    virtual void Set1098CMode(int mode) { (void)mode; }
    virtual void ToggleGenUsers(bool show) { (void)show; }
    // The Processing group of the navigation bar (it starts hidden).
    virtual void ShowProcessingGroup(bool show) { (void)show; }
};

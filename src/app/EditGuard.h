#pragma once

#include <QString>

// The record screens keep the user on a record while it is created, edited or corrected: screens
// change, and the menus that act on data run, only while browsing (iEditMode 2).
struct EditGuard
{
    // "...creating or editing a record." and "Please finish your work and try again." on two lines.
    static QString RefusalText();
    // True while browsing; otherwise shows the refusal and gives false.
    static bool CheckBrowsing();
};

#pragma once

#include <QString>
#include <functional>

class QWidget;
class TwkScreen;

// One screen of the navigation: its navigation key leads to one screen id, one screen and one
// location text, and puts an item with its caption into a group of the navigation bar.
struct ScreenRow
{
    QString key; // "GEN_SUPPORT"; compared exactly, case included
    int id = -1; // the screen id (iActiveScreen), one of widgets/ScreenIds.h
    QString location; // "Location: General > Support"; empty leaves the location text as it was
    std::function<TwkScreen*(QWidget* parent)> create;
    QString group {}; // the bar group that shows the item ("GEN"); empty: no item leads here
    QString caption {}; // the item's caption on the bar ("Support")
};

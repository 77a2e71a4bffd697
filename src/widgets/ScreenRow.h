#pragma once

#include <QString>

#include <functional>

class QWidget;
class TwkScreen;

// One screen of the navigation: its navigation key leads to one screen id, one screen and one
// location text.
struct ScreenRow
{
    QString key;      // "GEN_SUPPORT"; compared exactly, case included
    int id = -1;      // the screen id (iActiveScreen)
    QString location; // "Location: General > Support"; empty leaves the location text as it was
    std::function<TwkScreen*(QWidget* parent)> create;
};

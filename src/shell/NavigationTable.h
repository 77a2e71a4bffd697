#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TwkScreen;

// The screen table of the navigation: each navigation key leads to one screen id, one screen and
// one location text. It is the only place that maps keys to screens; a new screen is one row.
struct ScreenRow
{
    QString key;      // "GEN_SUPPORT"; compared exactly, case included
    int id = -1;      // the screen id (iActiveScreen)
    QString location; // "Location: General > Support"; empty leaves the location text as it was
    std::function<TwkScreen*(QWidget* parent)> create;
};

class NavigationTable
{
public:
    // The program's screens.
    static NavigationTable standard();

    void add(ScreenRow row) { rows_.push_back(std::move(row)); }
    const ScreenRow* byKey(const QString& key) const;
    const ScreenRow* byId(int id) const;
    const std::vector<ScreenRow>& rows() const { return rows_; }

private:
    std::vector<ScreenRow> rows_;
};

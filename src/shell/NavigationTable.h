#pragma once

#include "widgets/ScreenRow.h"

#include <vector>

// The screen table of the navigation: each navigation key leads to one screen id, one screen and
// one location text. It is the only place that maps keys to screens; a new screen is one row.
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

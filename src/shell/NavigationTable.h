#pragma once

#include "widgets/ScreenRow.h"

#include <vector>

// A group of the navigation bar: its caption and the line under it.
struct NavigationGroup
{
    QString key; // "GEN"
    QString caption;
    QString description;
};

// The program's one registry of screens: each navigation key leads to one screen id, one screen
// and one location text, and the rows of a group make its items on the navigation bar, in the
// table's order. A new screen is one row here and one id in widgets/ScreenIds.h.
class NavigationTable
{
public:
    // The program's screens.
    static NavigationTable standard();

    void addGroup(NavigationGroup group) { groups_.push_back(std::move(group)); }
    void add(ScreenRow row) { rows_.push_back(std::move(row)); }
    // The first row with the key or the id.
    const ScreenRow* byKey(const QString& key) const;
    const ScreenRow* byId(int id) const;
    const std::vector<NavigationGroup>& groups() const { return groups_; }
    const std::vector<ScreenRow>& rows() const { return rows_; }
    // The rows the group shows as items, in the table's order.
    std::vector<const ScreenRow*> barItems(const QString& groupKey) const;

private:
    std::vector<NavigationGroup> groups_;
    std::vector<ScreenRow> rows_;
};

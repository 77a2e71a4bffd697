#pragma once

#include "shell/NavigationTable.h"

#include <functional>
#include <map>

// The program's navigation table with the screens of some keys made by the test instead. Their rows
// keep their place, id, group and caption, so the bar is the program's own.
inline NavigationTable WithStandIns(const std::map<QString, std::function<TwkScreen*(QWidget*, int id)>>& made)
{
    const NavigationTable standard = NavigationTable::standard();
    NavigationTable table;
    for (const NavigationGroup& g : standard.groups())
        table.addGroup(g);
    for (ScreenRow row : standard.rows()) {
        if (const auto it = made.find(row.key); it != made.end())
            row.create = [make = it->second, id = row.id](QWidget* parent) { return make(parent, id); };
        table.add(std::move(row));
    }
    return table;
}

#pragma once

class NavigationTable;

// The screens of the Processing group of the navigation bar.
namespace ProcessingNavigation {

void AddRows(NavigationTable& table);

} // namespace ProcessingNavigation

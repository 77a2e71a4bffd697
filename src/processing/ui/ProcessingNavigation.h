#pragma once

#include "widgets/ScreenRow.h"

#include <vector>

// The rows of the Processing screens for the navigation table, in the order the bar shows them
// in the group.
namespace ProcessingNavigation {

std::vector<ScreenRow> Rows(const QString& group);

} // namespace ProcessingNavigation

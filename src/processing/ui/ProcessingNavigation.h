#pragma once

#include "widgets/ScreenRow.h"

#include <vector>

// The screens of the Processing group of the navigation bar.
namespace ProcessingNavigation {

std::vector<ScreenRow> Rows();

} // namespace ProcessingNavigation

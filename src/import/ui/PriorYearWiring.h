#pragma once

class mfrmTarnwick;

namespace PriorYearWiring {

// Gives the main window's menus the prior-year import (Database > Recipients and File > Import
// Prior Year Data). After a committed import the companies and recipients screens reload their
// lists at their next activation.
void JoinMenus(mfrmTarnwick& window);

} // namespace PriorYearWiring

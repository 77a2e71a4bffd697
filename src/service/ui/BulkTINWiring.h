#pragma once

class frmSysBulkTINMatch;

namespace BulkTINWiring {

// Joins the Bulk TIN Matching screen to the main window it stands in: the mismatching recipients
// go to the recipients screen for correction, an amount due to the payments screen.
void Join(frmSysBulkTINMatch& screen);

} // namespace BulkTINWiring

#pragma once

// Flags that a processing screen sets for another, read at that screen's next activation.
namespace ProcessingFlags {

// Orders were imported: the order management screen reloads its list.
inline bool ReloadOrders = false;

} // namespace ProcessingFlags

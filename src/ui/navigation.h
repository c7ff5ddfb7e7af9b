// Menu navigation: left/right and up/down over the selection indices, with
// wrap-around and the pause menu's sounds.
#pragma once

#include <cstdint>

extern int32_t g_columnIndex;  // selected column; 0 at start, kept while the menu is closed
extern int32_t g_rowIndex;     // selected row; 0 at start

// Applies this frame's left/right input (none while g_menuInputHeld); maxIndex
// is the highest column.
int32_t navigateColumns(int32_t maxIndex);
// Applies this frame's up/down input (none while g_menuInputHeld); maxIndex is
// the highest row.
int32_t navigateRows(int32_t maxIndex);

// The menu's input gate. While the menu's input is held, the menu pages'
// prompt polls and the navigation functions still make their native calls
// but report nothing completed and nothing pressed. The menu controller holds
// it for the rest of its step once a page has been entered in that step, so
// one press is one action; the vendor's prompt is polled without the gate.
#pragma once

#include <cstdint>

extern bool g_menuInputHeld;  // false at start; set and cleared by the menu controller within its step

// The completion call of a mode A or mode B prompt; false while the menu's
// input is held.
bool isMenuPromptCompletedA(int32_t prompt);
bool isMenuPromptCompletedB(int32_t prompt);

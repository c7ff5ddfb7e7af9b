// The menu's input gate: the polls always reach the game, so a frame makes the
// same native calls whether or not its input is held.
#include "ui/menu_input.h"

#include "host/natives.h"

// Whether the menu's input is held; false at program start and between menu steps.
bool g_menuInputHeld = false;

bool isMenuPromptCompletedA(int32_t prompt) { return isPromptCompletedA(prompt) && !g_menuInputHeld; }

bool isMenuPromptCompletedB(int32_t prompt) { return isPromptCompletedB(prompt) && !g_menuInputHeld; }

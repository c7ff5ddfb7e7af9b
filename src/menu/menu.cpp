// The menu controller.
#include "menu/menu.h"

MenuScreen g_menuScreen = MenuScreen::Closed;

void runMenuScreens(const AbilityCard*, int32_t, MenuState&) {}
void drawWheelOverlay(const AbilityCard*, bool&) {}

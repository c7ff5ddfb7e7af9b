// Menu navigation: one step of the shared selection per press, with
// wrap-around and the pause menu's navigation sound. The decreasing
// direction (left, up) plays "NAV_RIGHT" and the increasing one (right,
// down) "NAV_LEFT". Left is read with the disabled-control query because
// navigateColumns has just disabled it; the other directions with the plain
// query. Controls are hashed at each use. A press query reports a press in
// one frame only, so there is no repeat delay here. While the menu's input
// is held the queries are still made, but no step is taken.
#include "ui/navigation.h"


#include "host/natives.h"
#include "ui/menu_input.h"

// Selected column of the open menu page; 0 at program start, kept between frames.
int32_t g_columnIndex = 0;
// Selected row of the open menu page; 0 at program start, kept between frames.
int32_t g_rowIndex = 0;

namespace {

// A press reported by the game, unless the menu's input is held.
bool takePress(bool pressed) { return pressed && !g_menuInputHeld; }

// Controls navigateColumns turns off for the frame, in this order.
constexpr const char* kLeftControl = "INPUT_FRONTEND_LEFT";  // read in its disabled form
constexpr const char* kColumnDisabledControls[] = {
    kLeftControl,
    "INPUT_OPEN_JOURNAL",
    "INPUT_OPEN_SATCHEL_MENU",
    "INPUT_REVEAL_HUD",
};

constexpr const char* kNavigationSoundSet = "PAUSE_MENU_SOUNDSET";
constexpr const char* kStepBackSound = "NAV_RIGHT";  // left and up
constexpr const char* kStepOnSound = "NAV_LEFT";     // right and down

// One step towards 0; below 0 wraps to maxIndex. An index above maxIndex
// only decrements.
void stepBack(int32_t& index, int32_t maxIndex) {
    playSoundFrontend(kStepBackSound, kNavigationSoundSet);
    index = index <= 0 ? maxIndex : index - 1;
}

// One step away from 0; past maxIndex wraps to 0.
void stepOn(int32_t& index, int32_t maxIndex) {
    playSoundFrontend(kStepOnSound, kNavigationSoundSet);
    index = index >= maxIndex ? 0 : index + 1;
}

}  // namespace

int32_t navigateColumns(int32_t maxIndex) {
    for (const char* control : kColumnDisabledControls) disableControl(hashName(control));
    if (takePress(isDisabledControlJustPressed(hashName(kLeftControl)))) stepBack(g_columnIndex, maxIndex);
    if (takePress(isControlJustPressed(hashName("INPUT_FRONTEND_RIGHT")))) stepOn(g_columnIndex, maxIndex);
    return g_columnIndex;
}

int32_t navigateRows(int32_t maxIndex) {
    if (takePress(isControlJustPressed(hashName("INPUT_FRONTEND_UP")))) stepBack(g_rowIndex, maxIndex);
    if (takePress(isControlJustPressed(hashName("INPUT_FRONTEND_DOWN")))) stepOn(g_rowIndex, maxIndex);
    return g_rowIndex;
}

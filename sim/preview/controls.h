// The game controls that the prompt bar shows and that the browser page
// plays with, in one table: the control's name in the game, the glyph the
// prompt bar draws for it, and the key of a browser's keyboard that stands
// for it (KeyboardEvent.key). The preview's prompt bar and the page's key
// handling and legend both read this table, so a key the picture shows is
// the key that works.
//
// The weapon wheel (held) and the world's events (a hit, mounting, ...) are
// not prompt-bar controls; the page keeps those keys itself.
#pragma once

#include <string>

namespace sim {

struct ControlKey {
    const char* control;  // the game's control name, hashed like every name
    const char* glyph;    // what the prompt bar shows for it after a key (UTF-8)
    const char* domKey;   // KeyboardEvent.key of the browser key that presses it
    int padButton;        // the gamepad button that presses it (the Gamepad API's standard mapping)
    const char* padGlyph; // what the prompt bar shows for it after a pad button
};

// Buttons of the Gamepad API's standard mapping (an Xbox-style pad).
enum PadButton : int {
    kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3, kPadLB = 4, kPadRB = 5, kPadLT = 6, kPadRT = 7,
    kPadUp = 12, kPadDown = 13, kPadLeft = 14, kPadRight = 15,
};

// A pad button may serve two controls that are never offered together (Y
// opens the menu at the vendor and removes a card inside it); the page
// presses the one whose prompt is shown.
constexpr ControlKey kControlKeys[] = {
    {"INPUT_FRONTEND_ACCEPT", "Enter", "Enter", kPadA, "A"},
    {"INPUT_FRONTEND_CANCEL", "Esc", "Escape", kPadB, "B"},
    {"INPUT_JUMP", "Space", " ", kPadX, "X"},
    {"INPUT_SHOP_BUY", "F", "f", kPadY, "Y"},
    {"INPUT_SHOP_SELL", "G", "g", kPadY, "Y"},
    {"INPUT_GAME_MENU_TAB_RIGHT", "E", "e", kPadRB, "RB"},
    {"INPUT_GAME_MENU_TAB_LEFT", "Q", "q", kPadLB, "LB"},
    {"INPUT_FRONTEND_UP", "\xE2\x86\x91", "ArrowUp", kPadUp, "\xE2\x86\x91"},        // ↑
    {"INPUT_FRONTEND_DOWN", "\xE2\x86\x93", "ArrowDown", kPadDown, "\xE2\x86\x93"},  // ↓
    {"INPUT_FRONTEND_LEFT", "\xE2\x86\x90", "ArrowLeft", kPadLeft, "\xE2\x86\x90"},  // ←
    {"INPUT_FRONTEND_RIGHT", "\xE2\x86\x92", "ArrowRight", kPadRight, "\xE2\x86\x92"},  // →
};

// The weapon wheel: held open on its key or pad button (LB outside the
// menu, as in the game; inside it LB is the previous tab). Not the game's
// Tab: in the page Tab moves the focus on to the page's buttons.
constexpr ControlKey kWheelControl = {"INPUT_OPEN_WHEEL_MENU", "W", "w", kPadLB, "LB"};

// The table as a JSON array of {"control", "glyph", "key", "pad",
// "padGlyph"} objects, in the table's order, for the page's legend, keys and
// pad.
std::string controlKeysJson();

}  // namespace sim

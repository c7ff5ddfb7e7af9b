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
    const char* glyph;    // what the prompt bar shows for it (UTF-8)
    const char* domKey;   // KeyboardEvent.key of the browser key that presses it
};

constexpr ControlKey kControlKeys[] = {
    {"INPUT_FRONTEND_ACCEPT", "Enter", "Enter"},
    {"INPUT_FRONTEND_CANCEL", "Esc", "Escape"},
    {"INPUT_JUMP", "Space", " "},
    {"INPUT_SHOP_BUY", "F", "f"},
    {"INPUT_SHOP_SELL", "G", "g"},
    {"INPUT_GAME_MENU_TAB_RIGHT", "E", "e"},
    {"INPUT_GAME_MENU_TAB_LEFT", "Q", "q"},
    {"INPUT_FRONTEND_UP", "\xE2\x86\x91", "ArrowUp"},        // ↑
    {"INPUT_FRONTEND_DOWN", "\xE2\x86\x93", "ArrowDown"},    // ↓
    {"INPUT_FRONTEND_LEFT", "\xE2\x86\x90", "ArrowLeft"},    // ←
    {"INPUT_FRONTEND_RIGHT", "\xE2\x86\x92", "ArrowRight"},  // →
};

// The table as a JSON array of {"control", "glyph", "key"} objects, in the
// table's order, for the page's legend and key handling.
std::string controlKeysJson();

}  // namespace sim

// What the browser page adds to the prompt bar's controls (controls.h): the
// use its legend gives each control, the weapon wheel's use, and the world's
// events its buttons and keys make happen. web_main.cpp hands these to the
// page; the docs' tables of keys and events are made from them
// (abilitycards-docs).
//
// Index:
//   [SECTION] The page's legend
//   [SECTION] The world's events
//   [SECTION] Checks: every control has one use, no key serves two things
#pragma once

#include <iterator>

#include "controls.h"
#include "world.h"

namespace sim {

// [SECTION] The page's legend
// What each control of the prompt bar does in the page, one line per use in
// the legend's order (controls with the same use share a line). The controls'
// keys and glyphs are the prompt bar's table (controls.h); every control
// there has exactly one use here.

struct ControlUse {
    const char* control;  // a name of kControlKeys
    const char* use;
};

constexpr ControlUse kControlUses[] = {
    {"INPUT_SHOP_SELL", "Ability Cards (Madam Nazar)"},
    {"INPUT_FRONTEND_UP", "Move the selection"},
    {"INPUT_FRONTEND_DOWN", "Move the selection"},
    {"INPUT_FRONTEND_LEFT", "Move the selection"},
    {"INPUT_FRONTEND_RIGHT", "Move the selection"},
    {"INPUT_FRONTEND_ACCEPT", "Select, buy, upgrade"},
    {"INPUT_FRONTEND_CANCEL", "Back"},
    {"INPUT_JUMP", "Upgrade (the card's tiers)"},
    {"INPUT_SHOP_BUY", "Remove the card"},
    {"INPUT_GAME_MENU_TAB_LEFT", "Previous tab"},
    {"INPUT_GAME_MENU_TAB_RIGHT", "Next tab"},
};

// The weapon wheel: held open while its key or button is down; not a prompt-bar control.
constexpr const char* kWheelUse = "Weapon wheel, while held";

// [SECTION] The world's events
// What the panel's buttons (and their keys) make happen in the world between
// two frames, for the plug-in's effect pass to react to. Toggles flip a state
// the world keeps; a hit or a shot lasts as the world says (a hit stays on
// the damage record until the plug-in clears it, a shot is one frame).

struct WorldEvent {
    const char* name;   // window.abilityCards.event(name)
    const char* label;  // the button's label
    const char* domKey; // KeyboardEvent.key of its key (lower case)
    void (*apply)(World& world);
};

constexpr WorldEvent kWorldEvents[] = {
    {"hit", "Take a hit", "h", [](World& w) { hitPlayer(w, kDefaultHitDamage); }},
    {"shoot", "Land a hit", "j", [](World& w) { landHit(w, kDefaultLandedDamage); }},
    {"horsehit", "Horse is hit", "k", [](World& w) { hitHorse(w, kDefaultHorseHitDamage); }},
    {"mount", "Mount", "m", [](World& w) { setMounted(w, !w.mounted); }},
    {"deadeye", "Dead Eye", "v", [](World& w) { setDeadEyeActive(w, !w.deadEyeActive); }},
    {"cover", "Cover", "c", [](World& w) { setInCover(w, !w.inCover); }},
    {"sprint", "Sprint", "x", [](World& w) { setSprinting(w, !w.sprinting); }},
};

// [SECTION] Checks: every control has one use, no key serves two things

constexpr bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Two keys as the page tells them apart: a one-character key in either case
// (Shift held) is the same key, a named key ("Enter", "Tab") is its name.
constexpr bool sameKey(const char* a, const char* b) {
    if (a[0] != '\0' && a[1] == '\0' && b[0] != '\0' && b[1] == '\0') return lowerAscii(a[0]) == lowerAscii(b[0]);
    return sameText(a, b);
}

constexpr bool everyControlHasOneUse() {
    if (std::size(kControlUses) != std::size(kControlKeys)) return false;
    for (const ControlKey& key : kControlKeys) {
        int uses = 0;
        for (const ControlUse& use : kControlUses) uses += sameText(key.control, use.control) ? 1 : 0;
        if (uses != 1) return false;
    }
    return true;
}
static_assert(everyControlHasOneUse(), "each control of the prompt bar has one use in the legend");

// A key presses one thing: no event's key is a control's key or the wheel's,
// and no two events share a key.
constexpr bool noEventKeyIsTaken() {
    for (const WorldEvent& event : kWorldEvents) {
        if (sameKey(event.domKey, kWheelControl.domKey)) return false;
        for (const ControlKey& control : kControlKeys)
            if (sameKey(event.domKey, control.domKey)) return false;
        int same = 0;
        for (const WorldEvent& other : kWorldEvents) same += sameKey(event.domKey, other.domKey) ? 1 : 0;
        if (same != 1) return false;
    }
    return true;
}
static_assert(noEventKeyIsTaken(),
              "a page event's key is already a control's key, the weapon wheel's or another event's (controls.h)");

}  // namespace sim

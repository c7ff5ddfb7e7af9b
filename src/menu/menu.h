// The ability menu: the page controller, its pages and the weapon-wheel
// overlay of the loadout.
#pragma once

#include <cstdint>

#include "cards/cards.h"

// The prices the menu asks, in cents (the docs' price table is made from them).
constexpr int32_t kCardPrice = 5000;        // a card at tier I, on the lists
constexpr int32_t kTierTwoPrice = 35000;    // tier II, on CARD TIERS and the lists' offer line
constexpr int32_t kTierThreePrice = 50000;  // tier III, the same

enum class MenuScreen : int32_t { Closed = 0, Loadout = 1, DeadEyeList = 2, CardTiers = 3, PassiveList = 4 };

// The tabs of the passive list, in the order Next steps through them.
enum class PassiveTab : int32_t { Combat = 0, Recovery = 1, Defense = 2, Count = 3 };

extern MenuScreen g_menuScreen;  // the page shown; Closed at start, never saved

// State the pages share, kept for the life of the script (it survives closing
// and reopening the menu).
struct MenuState {
    int32_t editSlot = 0;           // loadout slot whose Select opened the list
    PassiveTab passiveTab = PassiveTab::Combat;  // the tab the passive list shows
    CardId selectedCard = 0;        // card highlighted on a list; CARD TIERS shows it
    int32_t tiersReturnColumn = 0;  // list column restored when CARD TIERS is left
    int32_t backReadyTime = 0;      // game ms; Back on lists and CARD TIERS only after it
    int32_t menuSessionHandle = 0;  // taken when the vendor opens the menu, 0 when none
};

// The menu step of the frame: runs the page named by g_menuScreen (and a later
// page it switches to, in the same frame). While the collection is not being
// saved, the page shown says so, and why; otherwise, once a copy of
// "Cards.dat" was kept aside in this run, it names that copy.
// With the menu closed, the line why the collection is not being saved is
// drawn at the top of the screen for 10 s of game time after each failed
// save of a change, and, while saving fails, whenever the weapon-wheel
// overlay is shown (`wheelOverlayShown`).
void runMenuScreens(const AbilityCard* catalogue, int32_t playerPed, const AutosaveState& autosave, MenuState& menu,
                    bool wheelOverlayShown);

// The weapon-wheel overlay step of the frame; returns whether the overlay
// was drawn.
bool drawWheelOverlay(const AbilityCard* catalogue, bool& wheelOverlayHidden);

// The ten button prompts of the vendor and the menu: created once at start-up,
// disabled and hidden at the start of every frame, turned on by whoever
// offers them in that frame.
#pragma once

#include <cstdint>

// Prompt handles, written once by createMenuPrompts and never freed.
extern int32_t g_promptVendor;      // "Ability Cards", mode A
extern int32_t g_promptNext;        // "Next", mode B
extern int32_t g_promptPrevious;    // "Previous", mode B
extern int32_t g_promptUpgrade;     // "Upgrade" (buys a tier), mode A
extern int32_t g_promptBuy;         // "Buy", mode A
extern int32_t g_promptSelectSlot;  // "Select" on the loadout, mode B
extern int32_t g_promptSelectCard;  // "Select" on a list, mode B
extern int32_t g_promptOpenTiers;   // "Upgrade" (opens CARD TIERS), mode B
extern int32_t g_promptRemove;      // "Remove", mode B
extern int32_t g_promptBack;        // "Back", mode B

void createMenuPrompts();
// The per-frame reset: every prompt disabled, then hidden.
void resetMenuPrompts();

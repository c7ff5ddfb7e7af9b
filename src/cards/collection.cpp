// The player's collection: the tier at which each card is owned and the four
// loadout slots. The menu pages write them, loading "Cards.dat" overwrites
// them at start-up (save_file.cpp), and the effect pass, the overlay, the
// pages and the autosave read them.
#include "cards/cards.h"

// [SECTION] Globals

// Owned tier by CardId (0 not owned, 1..3 tier I..III); entries 34..39 belong
// to no card. Persistent for the life of the script; all 0 at program start.
CardTier g_cardTier[kCatalogueSize] = {};
// Equipped CardId per slot (slot 0 Dead Eye, slots 1..3 passive; 0 empty).
// Persistent for the life of the script; all 0 at program start.
CardId g_loadout[kLoadoutSlots] = {};

// Set by the pages' every equip and removal; only a new run clears it.
bool g_loadoutChangedThisRun = false;

// [SECTION] Queries

CardTier tierOf(CardId id) { return id >= 0 && id < kCatalogueSize ? g_cardTier[id] : 0; }

bool isCardEquipped(CardId id) {
    for (CardId slot : g_loadout)
        if (slot == id) return true;
    return false;
}

void setLoadoutSlot(int32_t slot, CardId id) {
    if (!isLoadoutSlot(slot)) return;
    g_loadout[slot] = id;
    g_loadoutChangedThisRun = true;
}

void resetCollection() {
    for (CardTier& tier : g_cardTier) tier = 0;
    for (CardId& slot : g_loadout) slot = 0;
    g_loadoutChangedThisRun = false;
}

// The player's collection: owned tiers and the loadout.
#include "cards/cards.h"

CardTier g_cardTier[kCatalogueSize] = {};
CardId g_loadout[kLoadoutSlots] = {};

CardTier tierOf(CardId id) { return id >= 0 && id < kCatalogueSize ? g_cardTier[id] : 0; }

bool isCardEquipped(int32_t n) {
    for (CardId slot : g_loadout)
        if (slot == n + 1) return true;
    return false;
}

void resetCollection() {
    for (CardTier& tier : g_cardTier) tier = 0;
    for (CardId& slot : g_loadout) slot = 0;
}

void saveCards() {}
void loadCards() {}
void autosaveCards(int32_t& /*nextSaveTime*/) {}

// Tier marks: the tinted frame behind a card by category and tier, and the
// tier numeral on a card.
#pragma once

#include <cstdint>

#include "cards/cards.h"

struct TierTint {
    int32_t red, green, blue;  // alpha is always 255
};

// The tint of a card frame for a category and tier, or null when the pair has
// none (category None, or a tier outside 1..3).
const TierTint* findTierTint(CardCategory category, CardTier tier);

// "I", "II", "III" for tiers 1..3, null for any other tier.
const char* tierNumeralText(CardTier tier);

// The frame behind the card of loadout slot `slot`, in loadout column `column`.
void drawSlotTierMarks(const AbilityCard* catalogue, int32_t slot, int32_t column);
// The numeral of the card of loadout slot `slot`, in loadout column `column`.
void drawSlotTierNumeral(int32_t slot, int32_t column);
// The three tier frames of `card` on the CARD TIERS page.
void drawCardTierMarks(const AbilityCard* catalogue, CardId card);

// The card catalogue.
#include "cards/cards.h"

const AbilityCard kCardCatalogue[kCardCount] = {
    {"Empty", "", "", "", "", "", "", CardCategory::None, "ability_cards", "ability_card_back"},
};

static const AbilityCard kEmptyRecord = {"", "", "", "", "", "", "", CardCategory::None, "", ""};

void buildWorkingCatalogue(AbilityCard (&catalogue)[kCatalogueSize]) {
    for (int id = 0; id < kCatalogueSize; ++id) catalogue[id] = id < kCardCount ? kCardCatalogue[id] : kEmptyRecord;
}

const AbilityCard& cardAt(const AbilityCard* catalogue, CardId id) {
    return id >= 0 && id < kCatalogueSize ? catalogue[id] : catalogue[0];
}

const char* longTextForTier(const AbilityCard& card, CardTier tier) {
    const char* texts[] = {"", card.longText1, card.longText2, card.longText3};
    return tier >= 1 && tier <= kMaxTier ? texts[tier] : "";
}

const char* shortTextForTier(const AbilityCard& card, CardTier tier) {
    const char* texts[] = {"", card.shortText1, card.shortText2, card.shortText3};
    return tier >= 1 && tier <= kMaxTier ? texts[tier] : "";
}

// Card tier marks: the tinted frame "ability_card_no_color" behind a card,
// coloured by the card's category and a tier, and the Roman numeral of the
// tier printed on a loadout card. Categories outside DeadEye..Defense, tiers
// outside 1..3 and slots outside the loadout have no mark and draw nothing.
//
// Index: [SECTION] Tints and numerals, [SECTION] Loadout slot marks,
//        [SECTION] CARD TIERS marks
#include "ui/tier_marks.h"

#include <iterator>

#include "ui/menu_geometry.h"
#include "ui/sprite.h"
#include "ui/text.h"

// [SECTION] Tints and numerals

namespace {

constexpr int kTintedCategories = 4;  // DeadEye (1) to Defense (4)

// Frame colour by category (DeadEye first) and tier (I first); alpha is 255.
constexpr TierTint kTierTints[kTintedCategories][kMaxTier] = {
    {{222, 168, 166}, {215, 131, 131}, {204, 80, 80}},   // DeadEye
    {{245, 226, 183}, {247, 214, 148}, {246, 194, 93}},  // Combat
    {{189, 209, 158}, {113, 180, 125}, {74, 154, 93}},   // Recovery
    {{143, 183, 193}, {36, 137, 157}, {10, 101, 122}},   // Defense
};
static_assert(std::size(kTierTints) == kTintedCategories && std::size(kTierTints[0]) == kMaxTier,
              "one tint per category and tier");

constexpr const char* kTierNumerals[kMaxTier] = {"I", "II", "III"};
static_assert(std::size(kTierNumerals) == kMaxTier, "one numeral per tier");

}  // namespace

const TierTint* findTierTint(CardCategory category, CardTier tier) {
    const int row = static_cast<int>(category) - static_cast<int>(CardCategory::DeadEye);
    if (row < 0 || row >= kTintedCategories || tier < 1 || tier > kMaxTier) return nullptr;
    return &kTierTints[row][tier - 1];
}

const char* tierNumeralText(CardTier tier) { return tier >= 1 && tier <= kMaxTier ? kTierNumerals[tier - 1] : nullptr; }

namespace {

constexpr const char* kFrameDictionary = "ability_cards";
constexpr const char* kFrameTexture = "ability_card_no_color";

// Draws the tier frame of the card column moved `dx` right of the loadout's
// column 0, in `tint` (none: nothing).
void drawTierFrame(float dx, const TierTint* tint) {
    if (!tint) return;
    const Box& frame = kCardColumns.tierFrame;
    drawSprite(kFrameDictionary, kFrameTexture, frame.x + dx, frame.y, frame.width, frame.height, 0.0f, tint->red,
               tint->green, tint->blue, 255);
}

}  // namespace

// [SECTION] Loadout slot marks

void drawSlotTierMarks(const AbilityCard* catalogue, int32_t slot, int32_t column) {
    if (!isLoadoutSlot(slot)) return;
    const CardId card = g_loadout[slot];
    const CardCategory category = cardAt(catalogue, card).category;
    // The Dead Eye slot's frame is the loadout page's own.
    if (category == CardCategory::DeadEye) return;
    drawTierFrame(loadoutColumnDx(column), findTierTint(category, tierOf(card)));
}

void drawSlotTierNumeral(int32_t slot, int32_t column) {
    if (!isLoadoutSlot(slot)) return;
    const char* numeral = tierNumeralText(tierOf(g_loadout[slot]));
    if (!numeral) return;
    const CardColumnGeometry& g = kCardColumns;
    drawTitleText(numeral, g.numeralX + loadoutColumnDx(column), g.numeralY, 0, 0, 0, 255, true, g.numeralScale,
                  g.numeralScale);
}

// [SECTION] CARD TIERS marks

void drawCardTierMarks(const AbilityCard* catalogue, CardId card) {
    const CardCategory category = cardAt(catalogue, card).category;
    const CardTier tier = tierOf(card);
    if (!findTierTint(category, 1)) return;
    // Each frame in its own column's tint: the row shows the tiers reached.
    drawTierFrame(cardTiersColumnDx(0), findTierTint(category, 1));
    if (tier >= 2) drawTierFrame(cardTiersColumnDx(1), findTierTint(category, 2));
    if (tier == 3) drawTierFrame(cardTiersColumnDx(2), findTierTint(category, 3));
}

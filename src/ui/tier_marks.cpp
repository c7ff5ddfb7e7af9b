// Card tier marks: the tinted frame "ability_card_no_color" behind a card,
// coloured by the card's category and a tier, and the Roman numeral of the
// tier printed on a loadout card. Categories outside DeadEye..Defense, tiers
// outside 1..3 and slots outside the loadout have no mark and draw nothing.
//
// Index: [SECTION] Tints and numerals, [SECTION] Loadout slot marks,
//        [SECTION] CARD TIERS marks
#include "ui/tier_marks.h"

#include <iterator>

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

// A tier frame's top and size; its left edge depends on the page and column.
struct TierFrameGeometry {
    float top, width, height;
};
constexpr TierFrameGeometry kTierFrame = {0.204f, 0.163f, 0.463f};
constexpr float kColumnSpacing = 0.179f;  // between tier columns on both pages

// Draws the tier frame with its left edge at x, in `tint` (none: nothing).
void drawTierFrame(float x, const TierTint* tint) {
    if (!tint) return;
    drawSprite(kFrameDictionary, kFrameTexture, x, kTierFrame.top, kTierFrame.width, kTierFrame.height, 0.0f,
               tint->red, tint->green, tint->blue, 255);
}

}  // namespace

// [SECTION] Loadout slot marks

namespace {

constexpr float kSlotFrameLeft = 0.133f;  // frame of column 0

struct NumeralPlacement {
    float left, top, scale;
    int32_t red, green, blue, alpha;
};
constexpr NumeralPlacement kSlotNumeral = {0.2155f, 0.58f, 0.4f, 0, 0, 0, 255};

}  // namespace

void drawSlotTierMarks(const AbilityCard* catalogue, int32_t slot, int32_t column) {
    if (!isLoadoutSlot(slot)) return;
    const CardId card = g_loadout[slot];
    const CardCategory category = cardAt(catalogue, card).category;
    // The Dead Eye slot's frame is the loadout page's own.
    if (category == CardCategory::DeadEye) return;
    drawTierFrame(kSlotFrameLeft + kColumnSpacing * column, findTierTint(category, tierOf(card)));
}

void tierNumeral(int32_t slot, int32_t column) {
    if (!isLoadoutSlot(slot)) return;
    const char* numeral = tierNumeralText(tierOf(g_loadout[slot]));
    if (!numeral) return;
    const NumeralPlacement& n = kSlotNumeral;
    drawTitleText(numeral, n.left + kColumnSpacing * column, n.top, n.red, n.green, n.blue, n.alpha, true, n.scale,
                  n.scale);
}

// [SECTION] CARD TIERS marks

namespace {

// Left edges of the tier I, II and III frames.
constexpr float kCardTierFrameLeft[kMaxTier] = {0.223f, 0.402f, 0.581f};
static_assert(std::size(kCardTierFrameLeft) == kMaxTier, "one frame per tier column");

}  // namespace

void drawCardTierMarks(const AbilityCard* catalogue, CardId card) {
    const CardCategory category = cardAt(catalogue, card).category;
    const CardTier tier = tierOf(card);
    if (!findTierTint(category, 1)) return;
    // Each frame in its own column's tint: the row shows the tiers reached.
    drawTierFrame(kCardTierFrameLeft[0], findTierTint(category, 1));
    if (tier >= 2) drawTierFrame(kCardTierFrameLeft[1], findTierTint(category, 2));
    if (tier == 3) drawTierFrame(kCardTierFrameLeft[2], findTierTint(category, 3));
}

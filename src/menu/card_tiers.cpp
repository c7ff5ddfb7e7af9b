// The CARD TIERS page: the three tiers of one owned card side by side, a red
// frame the player moves over them, the long description of the tier under
// the frame, and the offer of the next tier ("$350" for II, "$500" for III).
//
// It works on the card a list's Upgrade opened it for (selectedCard) and
// returns to that list with Back: the Dead Eye list for CardIds 1..6, the
// passive list for the others, with the list's column restored.
#include "host/natives.h"
#include "menu/menu_pages.h"
#include "ui/navigation.h"
#include "ui/prompts.h"
#include "ui/sprite.h"
#include "ui/text.h"
#include "ui/tier_marks.h"

// [SECTION] Constants

constexpr int32_t kTierColumns = 3;  // Tier I, II, III
constexpr float kTierColumnStep = 0.179f;

// [SECTION] Geometry
//
//   CARD TIERS (0.09, 0.058)
//   ──────────────────────────────────────────────────────── y 0.1
//              Tier I          Tier II         Tier III          y 0.165
//           ┌─────────┐     ┌─────────┐     ┌─────────┐
//           │ x 0.22  │     │ x 0.399 │     │ x 0.578 │         top 0.2, 0.17 by 0.47
//           │    I    │     │   II    │     │   III   │         numerals y 0.58
//           └─────────┘     └─────────┘     └─────────┘
//                       name line (0.49, 0.685)
//                       description (0.49, 0.72)
//                   ────────── (0.39, 0.82)
//                   Upgrade (0.39, 0.844)   $350 (0.555, 0.844)
//   ──────────────────────────────────────────────────────── y 0.88
//             help line (0.175, 0.92)

constexpr PageText kTiersTitle = {"CARD TIERS", 0.09f, 0.058f, 0.55f, 255, 255, 255, 255, true};
constexpr PageText kTiersHelp = {"Upgrade an Ability Card to increase its effects", 0.175f, 0.92f, 0.4f,
                                 255, 255, 255, 255, true};
constexpr PageSprite kTiersLines[] = {
    {"pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.1f, 0.9f, 0.02f, 255, 255, 255, 255},
    {"pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.88f, 0.9f, 0.02f, 255, 255, 255, 255},
};
static_assert(sizeof kTiersLines / sizeof kTiersLines[0] == 2, "two separator lines");
constexpr PageSprite kUpperTierBacks[] = {
    {"ability_cards", "ability_card_back", 0.4f, 0.2f, 0.17f, 0.47f, 255, 255, 255, 255},
    {"ability_cards", "ability_card_back", 0.58f, 0.2f, 0.17f, 0.47f, 255, 255, 255, 255},
};
static_assert(sizeof kUpperTierBacks / sizeof kUpperTierBacks[0] == kTierColumns - 1, "backs of Tier II and III");

constexpr PageText kTierDescription = {nullptr, 0.49f, 0.72f, 0.4f, 255, 255, 255, 255, true};
constexpr PageText kTierNameLine = {nullptr, 0.49f, 0.685f, 0.5f, 255, 255, 255, 255, true};

// One tier column: its label, its card (drawn once the tier is owned) with
// the numeral on it, and the glint over it while it is the next to buy.
struct TierColumnLayout {
    const char* label;
    float labelX;
    float cardX;
    float numeralX;
    float glintX;  // unused for Tier I, which is never sold here
};
constexpr TierColumnLayout kTierColumnLayouts[] = {
    {"Tier I", 0.307f, 0.22f, 0.3055f, 0.0f},
    {"Tier II", 0.486f, 0.399f, 0.4845f, 0.403f},
    {"Tier III", 0.665f, 0.578f, 0.6635f, 0.582f},
};
static_assert(sizeof kTierColumnLayouts / sizeof kTierColumnLayouts[0] == kTierColumns, "one layout per tier");
constexpr float kTierLabelY = 0.165f, kTierLabelScale = 0.4f;
constexpr int32_t kTierLabelAlpha = 50;
constexpr float kTierCardTop = 0.2f, kTierCardWidth = 0.17f, kTierCardHeight = 0.47f;
constexpr float kTierNumeralY = 0.58f, kTierNumeralScale = 0.4f;
constexpr float kGlintY = 0.21f, kGlintWidth = 0.165f, kGlintHeight = 0.456f;

// The offer of each column: made only while the card is at the tier just
// below it. Tier I is bought on the lists, never here.
struct TierOffer {
    CardTier ownedTier;     // the offer stands while the card is at this tier; 0 never
    int32_t price;          // cents
    const char* priceText;  // drawn beside "Upgrade"
};
constexpr TierOffer kTierOffers[] = {
    {0, 0, nullptr},
    {1, kTierTwoPrice, "$350"},
    {2, kTierThreePrice, "$500"},
};
static_assert(sizeof kTierOffers / sizeof kTierOffers[0] == kTierColumns, "one offer per tier column");

constexpr PageSprite kOfferLine = {
    "pausemenu_textures", "pause_scroller_line_left", 0.39f, 0.82f, 0.2f, 0.02f, 255, 255, 255, 255};
constexpr PageText kOfferLabel = {"Upgrade", 0.39f, 0.844f, 0.5f, 255, 255, 255, 255, false};
constexpr PageText kOfferPrice = {nullptr, 0.555f, 0.844f, 0.5f, 255, 255, 255, 255, false};

constexpr FramePiece kTiersSelectionFrame[4] = {
    {"crafting_highlight_l", 0.212f, 0.2035f, 0.015f, 0.47f},
    {"crafting_highlight_r", 0.383f, 0.204f, 0.015f, 0.47f},
    {"crafting_highlight_t", 0.219f, 0.1935f, 0.172f, 0.03f},
    {"crafting_highlight_b", 0.2185f, 0.65f, 0.1728f, 0.03f},
};

// [SECTION] Page

// The offer of the tier under the frame: Upgrade enabled only while the
// player's money exceeds the price; a completed Upgrade takes the price and
// raises the card one tier. The price line is drawn either way.
static void runTierOffer(const TierOffer& offer, CardId card) {
    if (offerPurchase(g_promptUpgrade, offer.price)) {
        chargePurchase(offer.price);
        // The offer stands only at tier 1 or 2, so the card rises to II or III.
        g_cardTier[card] = offer.ownedTier + 1;
    }
    drawPageSprite(kOfferLine);
    drawPageText(kOfferLabel);
    drawPageText(kOfferPrice, offer.priceText);
}

// Description, offer and name line of the tier under the frame.
static void drawTierUnderFrame(const AbilityCard& card, CardId id, int32_t column) {
    if (column < 0 || column >= kTierColumns) return;
    const CardTier shownTier = column + 1;
    drawPageBody(kTierDescription, longTextForTier(card, shownTier));
    const TierOffer& offer = kTierOffers[column];
    // tierOf gives 0 for an id outside the collection, which no offer matches.
    if (offer.priceText && tierOf(id) == offer.ownedTier) runTierOffer(offer, id);
    char nameLine[kNameLineSize];
    composeNameLine(nameLine, card.name, " ", tierNumeralText(shownTier));
    drawPageText(kTierNameLine, nameLine);
}

static void drawTierCard(const AbilityCard& card, const TierColumnLayout& layout, CardTier tier) {
    drawSprite(card.textureDictionary, card.textureName, layout.cardX, kTierCardTop, kTierCardWidth, kTierCardHeight,
               0.0f, 255, 255, 255, 255);
    drawTitleText(tierNumeralText(tier), layout.numeralX, kTierNumeralY, 0, 0, 0, 255, true, kTierNumeralScale,
                  kTierNumeralScale);
}

void runCardTiersPage(const AbilityCard* catalogue, MenuState& menu) {
    offerPrompt(g_promptBack);
    beginMenuPageFrame();
    drawMenuBackground();
    drawPageText(kTiersTitle);
    drawPageBody(kTiersHelp);
    for (const PageSprite& line : kTiersLines) drawPageSprite(line);

    const int32_t column = navigateColumns(kTierColumns - 1);
    for (const PageSprite& back : kUpperTierBacks) drawPageSprite(back);
    disablePlayerMenu();
    drawCardTierMarks(catalogue, menu.selectedCard);

    const AbilityCard& card = cardAt(catalogue, menu.selectedCard);
    drawTierUnderFrame(card, menu.selectedCard, column);

    for (const TierColumnLayout& layout : kTierColumnLayouts)
        drawTitleText(layout.label, layout.labelX, kTierLabelY, 255, 255, 255, kTierLabelAlpha, true, kTierLabelScale,
                      kTierLabelScale);

    // The tiers owned, read again: an upgrade bought above already shows.
    const CardTier owned = tierOf(menu.selectedCard);
    drawTierCard(card, kTierColumnLayouts[0], 1);
    if (owned == 1 || owned == 2)
        drawSprite(kAbilityCardsDict, "ability_card_glint", kTierColumnLayouts[owned].glintX, kGlintY, kGlintWidth,
                   kGlintHeight, 0.0f, 255, 255, 255, 255);
    if (owned >= 2) drawTierCard(card, kTierColumnLayouts[1], 2);
    if (owned == 3) drawTierCard(card, kTierColumnLayouts[2], 3);

    drawSelectionFrame(kTiersSelectionFrame, kTierColumnStep * static_cast<float>(column), 0.0f);

    // Back returns to the list the card came from, on the column it was left on.
    if (takeGuardedBack(menu.backReadyTime)) {
        g_menuScreen = menu.selectedCard <= kLastDeadEyeCard ? MenuScreen::DeadEyeList : MenuScreen::PassiveList;
        g_columnIndex = menu.tiersReturnColumn;
    }
}

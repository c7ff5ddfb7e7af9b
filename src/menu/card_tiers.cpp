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
//
// The tier columns are the menu's card columns (ui/menu_geometry.h), the
// loadout's moved kCardTiersShift to the right.

constexpr PageText kTiersTitle = {"CARD TIERS", 0.09f, 0.058f, 0.55f, 255, 255, 255, 255, true};
constexpr PageText kTiersHelp = {"Upgrade an Ability Card to increase its effects", 0.175f, 0.92f, 0.4f,
                                 255, 255, 255, 255, true};

constexpr PageText kTierDescription = {nullptr, 0.49f, 0.72f, 0.4f, 255, 255, 255, 255, true};
constexpr PageText kTierNameLine = {nullptr, 0.49f, 0.685f, 0.5f, 255, 255, 255, 255, true};

constexpr const char* kTierLabels[] = {"Tier I", "Tier II", "Tier III"};
static_assert(sizeof kTierLabels / sizeof kTierLabels[0] == kTierColumns, "one label per tier");

// The glint over the next tier to buy, placed against that tier's card.
constexpr Box kGlint = {0.004f, 0.21f, 0.165f, 0.456f};  // x: right of the card's left edge

// The offer of each column: made only while the card is at the tier just
// below it. Tier I is bought on the lists, never here.
struct TierOffer {
    CardTier ownedTier;     // the offer stands while the card is at this tier; 0 never
    int32_t price;          // cents
    const char* priceText;  // drawn beside "Upgrade"
};
constexpr TierOffer kTierOffers[] = {
    {0, 0, nullptr},
    {1, kTierTwoPrice, kTierTwoPriceText.text},
    {2, kTierThreePrice, kTierThreePriceText.text},
};
static_assert(sizeof kTierOffers / sizeof kTierOffers[0] == kTierColumns, "one offer per tier column");

constexpr PageSprite kOfferLine = {
    "pausemenu_textures", "pause_scroller_line_left", 0.39f, 0.82f, 0.2f, 0.02f, 255, 255, 255, 255};
constexpr PageText kOfferLabel = {"Upgrade", 0.39f, 0.844f, 0.5f, 255, 255, 255, 255, false};
constexpr PageText kOfferPrice = {nullptr, 0.555f, 0.844f, 0.5f, 255, 255, 255, 255, false};

// [SECTION] Page

// The left edge of the card in tier column `column`.
static float tierCardLeft(int32_t column) { return kCardColumns.card.x + cardTiersColumnDx(column); }

// Upgrade on the offer of the tier under the frame, enabled only while the
// player's money exceeds the price: a completed Upgrade takes the price and
// raises the card one tier.
static void buyTierOnUpgrade(const TierOffer& offer, CardId card) {
    if (offerPurchase(g_promptUpgrade, offer.price)) {
        chargePurchase(offer.price);
        // The offer stands only at tier 1 or 2, so the card rises to II or III.
        g_cardTier[card] = offer.ownedTier + 1;
    }
}

// The offer line, drawn whether or not the player can pay.
static void drawTierOffer(const TierOffer& offer) {
    drawPageSprite(kOfferLine);
    drawPageText(kOfferLabel);
    drawPageText(kOfferPrice, offer.priceText);
}

// Description, offer (where the player may buy the tier) and name line of
// the tier under the frame.
static void runTierUnderFrame(const AbilityCard& card, CardId id, int32_t column) {
    if (column < 0 || column >= kTierColumns) return;
    const CardTier shownTier = column + 1;
    drawPageBody(kTierDescription, longTextForTier(card, shownTier));
    const TierOffer& offer = kTierOffers[column];
    // tierOf gives 0 for an id outside the collection, which no offer matches.
    if (offer.priceText && tierOf(id) == offer.ownedTier) {
        buyTierOnUpgrade(offer, id);
        drawTierOffer(offer);
    }
    char nameLine[kNameLineSize];
    composeNameLine(nameLine, card.name, " ", tierNumeralText(shownTier));
    drawPageText(kTierNameLine, nameLine);
}

// The page's frame before the tiers: background, title, help line, separators.
static void drawTiersHeader() {
    drawMenuBackground();
    drawPageText(kTiersTitle);
    drawPageBody(kTiersHelp);
    for (const PageSprite& line : kFullWidthLines) drawPageSprite(line);
}

// The backs of Tier II and III, which stay until the tier is owned.
static void drawUpperTierBacks() {
    const Box& box = kCardColumns.card;
    for (int32_t column = 1; column < kTierColumns; ++column)
        drawSprite(kAbilityCardsDict, kCardBackTexture, kCardBackLeft[column - 1] + kCardTiersShift, box.y, box.width,
                   box.height, 0.0f, 255, 255, 255, 255);
}

static void drawTierLabels() {
    const CardColumnGeometry& g = kCardColumns;
    for (int32_t column = 0; column < kTierColumns; ++column)
        drawTitleText(kTierLabels[column], g.labelX + cardTiersColumnDx(column), g.labelY, 255, 255, 255,
                      g.labelAlpha, true, g.labelScale, g.labelScale);
}

// The card in its tier's column, with the tier's numeral on it.
static void drawTierCard(const AbilityCard& card, CardTier tier) {
    const CardColumnGeometry& g = kCardColumns;
    const int32_t column = tier - 1;
    drawSprite(card.textureDictionary, card.textureName, tierCardLeft(column), g.card.y, g.card.width,
               g.card.height, 0.0f, 255, 255, 255, 255);
    drawTitleText(tierNumeralText(tier), g.numeralX + cardTiersColumnDx(column), g.numeralY, 0, 0, 0, 255, true,
                  g.numeralScale, g.numeralScale);
}

// The cards of the tiers owned, and the glint over the next one to buy.
static void drawOwnedTiers(const AbilityCard& card, CardTier owned) {
    drawTierCard(card, 1);
    if (owned == 1 || owned == 2)
        drawSprite(kAbilityCardsDict, "ability_card_glint", tierCardLeft(owned) + kGlint.x, kGlint.y, kGlint.width,
                   kGlint.height, 0.0f, 255, 255, 255, 255);
    if (owned >= 2) drawTierCard(card, 2);
    if (owned == 3) drawTierCard(card, 3);
}

void runCardTiersPage(const AbilityCard* catalogue, MenuState& menu) {
    offerPrompt(g_promptBack);
    beginMenuPageFrame();
    drawTiersHeader();

    const int32_t column = navigateColumns(kTierColumns - 1);
    drawUpperTierBacks();
    disablePlayerMenu();
    drawCardTierMarks(catalogue, menu.selectedCard);

    const AbilityCard& card = cardAt(catalogue, menu.selectedCard);
    runTierUnderFrame(card, menu.selectedCard, column);
    drawTierLabels();
    // The tiers owned, read again: an upgrade bought above already shows.
    drawOwnedTiers(card, tierOf(menu.selectedCard));
    drawSelectionFrame(kCardColumns.selectionFrame, cardTiersColumnDx(column), 0.0f);

    // Back returns to the list the card came from, on the column it was left on.
    if (takeGuardedBack(menu.backReadyTime)) {
        g_menuScreen = menu.selectedCard <= kLastDeadEyeCard ? MenuScreen::DeadEyeList : MenuScreen::PassiveList;
        g_columnIndex = menu.tiersReturnColumn;
    }
}

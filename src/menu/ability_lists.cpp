// The list pages: DEAD EYE ABILITIES (one row of the six Dead Eye cards) and
// the passive list, whose three tabs (COMBAT, RECOVERY, DEFENSE ABILITIES)
// are grids of two rows. The left of the page is a detail panel for the
// highlighted card (large image, name with numeral, description, offer
// line); the right is the grid with the red selection frame.
//
// On a list the player buys a card not yet owned ("$50"), opens CARD TIERS
// for an owned card and equips an owned card into the loadout slot whose
// Select opened the list (editSlot). The detail panel and its prompts are
// prepared for the card highlighted before this frame's navigation; Select
// and Upgrade act on the card under the selection frame after it. A cell
// (column c, row r) of a tab shows the CardId of its first card + c + 6r.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Tabs
//   [SECTION] Geometry
//   [SECTION] Grid
//   [SECTION] Detail panel and card text
//   [SECTION] Dead Eye list
//   [SECTION] Passive list
#include "host/natives.h"
#include "menu/menu_pages.h"
#include "ui/menu_input.h"
#include "ui/navigation.h"
#include "ui/prompts.h"
#include "ui/sprite.h"
#include "ui/text.h"
#include "ui/tier_marks.h"

// [SECTION] Constants

constexpr int32_t kGridColumns = 6;  // cells on row 0 of every tab

// [SECTION] Tabs

// One list of cards: its title and the catalogue's run of cards it shows,
// six to a row.
struct ListTab {
    const char* title;
    CardId firstCard;
    CardId lastCard;
};

constexpr ListTab kDeadEyeTab = {"DEAD EYE ABILITIES", kFirstDeadEyeCard, kLastDeadEyeCard};
// By PassiveTab.
constexpr ListTab kPassiveTabs[] = {
    {"COMBAT ABILITIES", kFirstCombatCard, kLastCombatCard},
    {"RECOVERY ABILITIES", kFirstRecoveryCard, kLastRecoveryCard},
    {"DEFENSE ABILITIES", kFirstDefenseCard, kLastDefenseCard},
};
constexpr int32_t kPassiveTabCount = static_cast<int32_t>(PassiveTab::Count);
static_assert(sizeof kPassiveTabs / sizeof kPassiveTabs[0] == kPassiveTabCount, "one list per PassiveTab");

// The cells of a tab's second row (none on the Dead Eye list).
constexpr int32_t rowOneCells(const ListTab& tab) { return tab.lastCard - tab.firstCard + 1 - kGridColumns; }
static_assert(kDeadEyeTab.lastCard - kDeadEyeTab.firstCard + 1 == kGridColumns, "the Dead Eye list is one row");
static_assert(rowOneCells(kPassiveTabs[0]) > 0 && rowOneCells(kPassiveTabs[0]) <= kGridColumns &&
                  rowOneCells(kPassiveTabs[1]) > 0 && rowOneCells(kPassiveTabs[1]) <= kGridColumns &&
                  rowOneCells(kPassiveTabs[2]) > 0 && rowOneCells(kPassiveTabs[2]) <= kGridColumns,
              "every passive list is two rows");

static int32_t tabIndex(PassiveTab tab) { return static_cast<int32_t>(tab); }

static const ListTab& passiveTabAt(PassiveTab passiveTab) {
    const int32_t index = tabIndex(passiveTab);
    return index >= 0 && index < kPassiveTabCount ? kPassiveTabs[index] : kPassiveTabs[0];
}

static CardId cellCard(const ListTab& tab, int32_t column, int32_t row) {
    return tab.firstCard + column + kGridColumns * row;
}

// True when `id` is one of the tab's cards.
static bool isTabCard(const ListTab& tab, CardId id) { return id >= tab.firstCard && id <= tab.lastCard; }

// True when `id` is one of the tab's cards and owned: Select and Upgrade act
// only on such a card.
static bool isOwnedTabCard(const ListTab& tab, CardId id) { return isTabCard(tab, id) && tierOf(id) >= 1; }

// [SECTION] Geometry
//
//   TITLE                         (icons)
//   ────────────── (L1)    ─────────────────────────────────────── (L2)  y 0.1
//    ┌──────┐               [0.419] [0.509] [0.599] ... 6 cells           row 0, top 0.144
//    │ card │               [     ] [     ] ...                           row 1, top 0.344
//    └──────┘ (0.083, 0.14)
//     name line (0.145, 0.51)
//     description (0.15, 0.55)
//   ────────────── (L3, y 0.82, only below tier III)
//   Buy / Upgrade   $50 / $350 / $500   (y 0.844)
//   ────────────── (L4)    ─────────────────────────────────────── (L5)  y 0.88
//     help line (0.147, 0.92)

constexpr PageText kDeadEyeTitle = {"DEAD EYE ABILITIES", 0.12f, 0.058f, 0.55f, 255, 255, 255, 255, true};
constexpr PageText kPassiveTitle = {nullptr, 0.04f, 0.058f, 0.55f, 255, 255, 255, 255, false};
constexpr PageText kListHelp = {"An Ability Card grants its effects while equipped", 0.147f, 0.92f, 0.3f,
                                255, 255, 255, 255, true};
// L1, L2, L4, L5.
constexpr PageSprite kListLines[] = {
    {"pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.1f, 0.2f, 0.02f, 255, 255, 255, 255},
    {"pausemenu_textures", "pause_scroller_line_left", 0.4f, 0.1f, 0.55f, 0.02f, 255, 255, 255, 255},
    {"pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.88f, 0.2f, 0.02f, 255, 255, 255, 255},
    {"pausemenu_textures", "pause_scroller_line_left", 0.4f, 0.88f, 0.55f, 0.02f, 255, 255, 255, 255},
};

// The tab icons, by PassiveTab.
struct TabIcon {
    const char* texture;  // from "ability_cards"
    float x;
};
constexpr TabIcon kTabIcons[] = {
    {"menu_icon_ability_combat", 0.42f},
    {"menu_icon_ability_recovery", 0.44f},
    {"menu_icon_ability_defense", 0.46f},
};
static_assert(sizeof kTabIcons / sizeof kTabIcons[0] == kPassiveTabCount, "one icon per PassiveTab");
constexpr float kTabIconY = 0.066f, kTabIconWidth = 0.018f, kTabIconHeight = 0.03f;
constexpr int32_t kCurrentTabAlpha = 255, kOtherTabAlpha = 100;

// A grid cell at column 0, row 0; other cells are moved by the steps above.
constexpr PageSprite kCellBackdrop = {"generic_textures", "inkroller_1a", 0.401f, 0.132f, 0.085f, 0.18f,
                                      255, 255, 255, 30};
constexpr Box kCellFrame = {0.421f, 0.147f, 0.047f, 0.125f};  // tinted, owned cards only
constexpr Box kCellCard = {0.419f, 0.144f, 0.05f, 0.14f};
constexpr PageText kCellNumeral = {nullptr, 0.4441f, 0.257f, 0.12f, 0, 0, 0, 255, true};
constexpr PageSprite kEquippedBox = {"ability_cards", "corner_bg", 0.402f, 0.133f, 0.025f, 0.03f, 0, 0, 0, 160};
constexpr PageSprite kEquippedTick = {"generic_textures", "tick", 0.407f, 0.133f, 0.01f, 0.017f, 255, 255, 255, 160};

// The cells' steps and the selection frame are the list grid of the menu's
// geometry (ui/menu_geometry.h).

// The detail panel.
constexpr PageSprite kOfferSeparator = {
    "pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.82f, 0.2f, 0.02f, 255, 255, 255, 255};  // L3
constexpr Box kDetailFrame = {0.089f, 0.144f, 0.112f, 0.32f};  // tinted, owned cards only
constexpr Box kDetailCard = {0.083f, 0.14f, 0.12f, 0.36f};

// The offer line by the card's tier: Buy for a card not owned, the next
// tier's price for tiers I and II, nothing at tier III.
struct DetailOffer {
    const char* label;  // null: no offer line
    const char* price;
    float priceX;
};
constexpr DetailOffer kDetailOffers[] = {
    {"Buy", kCardPriceText.text, 0.21f},
    {"Upgrade", kTierTwoPriceText.text, 0.205f},
    {"Upgrade", kTierThreePriceText.text, 0.205f},
    {nullptr, nullptr, 0.0f},
};
static_assert(sizeof kDetailOffers / sizeof kDetailOffers[0] == kMaxTier + 1, "one offer per tier 0..3");
constexpr float kOfferLabelX = 0.04f, kOfferY = 0.844f, kOfferScale = 0.5f;

constexpr PageText kCardTextNumeral = {nullptr, 0.1435f, 0.431f, 0.3f, 0, 0, 0, 255, true};
constexpr PageText kCardTextDescription = {nullptr, 0.15f, 0.55f, 0.4f, 255, 255, 255, 255, true};
constexpr PageText kCardTextName = {nullptr, 0.145f, 0.51f, 0.5f, 255, 255, 255, 255, true};

// [SECTION] Grid

static float cellDx(int32_t column) { return listColumnDx(column); }
static float cellDy(int32_t row) { return listRowDy(row); }

static void drawCellBackdrop(int32_t column, int32_t row) {
    drawPageSpriteAt(kCellBackdrop, cellDx(column), cellDy(row));
}

static void drawCellFrame(const AbilityCard* catalogue, CardId id, int32_t column, int32_t row) {
    const TierTint* tint = findTierTint(cardAt(catalogue, id).category, tierOf(id));
    if (!tint) return;
    drawSprite(kAbilityCardsDict, kCardFrameTexture, kCellFrame.x + cellDx(column), kCellFrame.y + cellDy(row),
               kCellFrame.width, kCellFrame.height, 0.0f, tint->red, tint->green, tint->blue, 255);
}

static void drawCellCard(const AbilityCard* catalogue, CardId id, int32_t column, int32_t row) {
    const AbilityCard& card = cardAt(catalogue, id);
    const CardTier tier = tierOf(id);
    const float x = kCellCard.x + cellDx(column), y = kCellCard.y + cellDy(row);
    if (tier >= 1)
        drawSprite(card.textureDictionary, card.textureName, x, y, kCellCard.width, kCellCard.height, 0.0f, 255, 255,
                   255, 255);
    else
        drawSprite(kAbilityCardsDict, kCardBackTexture, x, y, kCellCard.width, kCellCard.height, 0.0f, 255, 255, 255,
                   255);
    if (const char* numeral = tierNumeralText(tier)) {
        PageText place = kCellNumeral;
        place.x += cellDx(column);
        place.y += cellDy(row);
        drawPageText(place, numeral);
    }
}

// Row 0: six backdrops, then the frames of the owned cards, then the cards.
static void drawGridRowZero(const AbilityCard* catalogue, const ListTab& tab) {
    for (int32_t column = 0; column < kGridColumns; ++column) drawCellBackdrop(column, 0);
    for (int32_t column = 0; column < kGridColumns; ++column)
        drawCellFrame(catalogue, cellCard(tab, column, 0), column, 0);
    for (int32_t column = 0; column < kGridColumns; ++column)
        drawCellCard(catalogue, cellCard(tab, column, 0), column, 0);
}

// Row 1: each of its cells in turn, backdrop, frame and card.
static void drawGridRowOne(const AbilityCard* catalogue, const ListTab& tab) {
    for (int32_t column = 0; column < rowOneCells(tab); ++column) {
        const CardId id = cellCard(tab, column, 1);
        drawCellBackdrop(column, 1);
        drawCellFrame(catalogue, id, column, 1);
        drawCellCard(catalogue, id, column, 1);
    }
}

static void drawEquippedMark(int32_t column, int32_t row) {
    drawPageSpriteAt(kEquippedBox, cellDx(column), cellDy(row));
    drawPageSpriteAt(kEquippedTick, cellDx(column), cellDy(row));
}

// [SECTION] Detail panel and card text

// The offer separator (below tier III only) and the tinted frame of an owned card.
static void drawDetailFrame(const AbilityCard& card, CardTier tier) {
    if (tier < kMaxTier) drawPageSprite(kOfferSeparator);
    if (const TierTint* tint = findTierTint(card.category, tier))
        drawSprite(kAbilityCardsDict, kCardFrameTexture, kDetailFrame.x, kDetailFrame.y, kDetailFrame.width,
                   kDetailFrame.height, 0.0f, tint->red, tint->green, tint->blue, 255);
}

// The large card: its picture once owned, its back before.
static void drawDetailCard(const AbilityCard& card, bool owned) {
    const char* dictionary = owned ? card.textureDictionary : kAbilityCardsDict;
    const char* texture = owned ? card.textureName : kCardBackTexture;
    drawSprite(dictionary, texture, kDetailCard.x, kDetailCard.y, kDetailCard.width, kDetailCard.height, 0.0f, 255,
               255, 255, 255);
}

// Buy on a card not owned, enabled only while the player's money exceeds
// the price: a completed Buy takes the price and makes the card tier I.
static void buyCardOnBuy(const ListTab& tab, CardId id) {
    if (offerPurchase(g_promptBuy, kCardPrice) && isTabCard(tab, id)) {
        g_cardTier[id] = 1;
        chargePurchase(kCardPrice);
    }
}

// The offer line by tier: Buy and the card's price, Upgrade and the next
// tier's, nothing at tier III.
static void drawDetailOffer(CardTier tier) {
    if (tier < 0 || tier > kMaxTier || !kDetailOffers[tier].label) return;
    const DetailOffer& offer = kDetailOffers[tier];
    drawTitleText(offer.label, kOfferLabelX, kOfferY, 255, 255, 255, 255, false, kOfferScale, kOfferScale);
    drawTitleText(offer.price, offer.priceX, kOfferY, 255, 255, 255, 255, false, kOfferScale, kOfferScale);
}

// The detail panel of the highlighted card, with its prompts: Select and
// Upgrade (CARD TIERS) for an owned card, Buy for one not owned, which the
// player may buy here at once. Returns whether the card was owned when the
// panel was prepared, that is, whether Select and Upgrade were offered.
static bool runDetailPanel(const AbilityCard* catalogue, const ListTab& tab, CardId id) {
    const AbilityCard& card = cardAt(catalogue, id);
    const CardTier tier = tierOf(id);
    drawDetailFrame(card, tier);
    const bool owned = tier >= 1;
    if (owned) {
        offerPrompt(g_promptSelectCard);
        offerPrompt(g_promptOpenTiers);
        drawDetailCard(card, true);
    } else {
        drawDetailCard(card, false);
        buyCardOnBuy(tab, id);
    }
    drawDetailOffer(tier);
    return owned;
}

// Numeral on the large card, short description and name line of the card,
// at its tier as it stands now (a card bought this frame already shows it).
static void drawCardText(const AbilityCard* catalogue, CardId id) {
    const AbilityCard& card = cardAt(catalogue, id);
    const CardTier tier = tierOf(id);
    const char* numeral = tierNumeralText(tier);
    char nameLine[kNameLineSize];
    composeNameLine(nameLine, card.name, numeral ? " " : "", numeral);
    if (numeral) drawPageText(kCardTextNumeral, numeral);
    // A card not owned is described at tier I.
    drawPageBody(kCardTextDescription, shortTextForTier(card, numeral ? tier : 1));
    drawPageText(kCardTextName, nameLine);
}

// Upgrade on an owned card: CARD TIERS opens on Tier I for that card, and
// Back there brings the list back on this column.
static void openCardTiers(MenuState& menu, CardId card) {
    menu.selectedCard = card;
    menu.tiersReturnColumn = g_columnIndex;
    g_columnIndex = 0;
    g_menuScreen = MenuScreen::CardTiers;
}

static void drawListHeader() {
    beginMenuPageFrame();
    drawMenuBackground();
}

// [SECTION] Dead Eye list

void runDeadEyeListPage(const AbilityCard* catalogue, MenuState& menu) {
    offerPrompt(g_promptBack);
    // Back leaves for the loadout; the rest of the page still runs this frame.
    if (takeGuardedBack(menu.backReadyTime)) {
        g_menuScreen = MenuScreen::Loadout;
        g_columnIndex = menu.editSlot;
    }
    drawListHeader();
    drawPageText(kDeadEyeTitle);
    drawPageBody(kListHelp);
    for (const PageSprite& line : kListLines) drawPageSprite(line);

    menu.selectedCard = cellCard(kDeadEyeTab, g_columnIndex, 0);
    const bool owned = runDetailPanel(catalogue, kDeadEyeTab, menu.selectedCard);
    drawGridRowZero(catalogue, kDeadEyeTab);
    if (g_loadout[0] != kEmptyCard) drawEquippedMark(g_loadout[0] - kDeadEyeTab.firstCard, 0);
    drawCardText(catalogue, menu.selectedCard);

    const int32_t column = navigateColumns(kGridColumns - 1);
    disablePlayerMenu();
    drawSelectionFrame(kListSelectionFrame, cellDx(column), 0.0f);

    // Upgrade and Select act on the card under the frame, and only when their
    // prompts were offered (for an owned card) and that card is owned too.
    const CardId framed = cellCard(kDeadEyeTab, column, 0);
    const bool actionable = owned && isOwnedTabCard(kDeadEyeTab, framed);
    if (isMenuPromptCompletedB(g_promptOpenTiers) && actionable) openCardTiers(menu, framed);
    if (isMenuPromptCompletedB(g_promptSelectCard) && actionable) setLoadoutSlot(0, framed);
}

// [SECTION] Passive list

// True when `id` is in one of the passive slots.
static bool isInPassiveSlot(CardId id) {
    for (int32_t slot = 1; slot < kLoadoutSlots; ++slot)
        if (g_loadout[slot] == id) return true;
    return false;
}

// Ticks on the cells of the passive cards equipped from this tab only.
static void drawPassiveEquippedMarks(const ListTab& tab) {
    for (int32_t slot = 1; slot < kLoadoutSlots; ++slot) {
        if (!isTabCard(tab, g_loadout[slot])) continue;
        const int32_t cell = g_loadout[slot] - tab.firstCard;
        drawEquippedMark(cell % kGridColumns, cell / kGridColumns);
    }
}

static void drawTabIcons(PassiveTab passiveTab) {
    for (int32_t tab = 0; tab < kPassiveTabCount; ++tab)
        drawSprite(kAbilityCardsDict, kTabIcons[tab].texture, kTabIcons[tab].x, kTabIconY, kTabIconWidth,
                   kTabIconHeight, 0.0f, 255, 255, 255,
                   tab == tabIndex(passiveTab) ? kCurrentTabAlpha : kOtherTabAlpha);
}

// The tab after `tab` (step 1) or before it (step -1), round the three.
static PassiveTab stepTab(PassiveTab tab, int32_t step) {
    const int32_t index = tabIndex(tab) + step;
    return static_cast<PassiveTab>((index + kPassiveTabCount) % kPassiveTabCount);
}

void runPassiveListPage(const AbilityCard* catalogue, MenuState& menu) {
    offerPrompt(g_promptBack);
    // The tabs switch with their controls; the prompt bar does not list them.
    setPromptEnabled(g_promptNext, true);
    setPromptVisible(g_promptNext, false);
    setPromptEnabled(g_promptPrevious, true);
    setPromptVisible(g_promptPrevious, false);
    drawListHeader();
    drawPageBody(kListHelp);
    for (const PageSprite& line : kListLines) drawPageSprite(line);

    if (isMenuPromptCompletedB(g_promptNext)) {
        g_columnIndex = 0;
        g_rowIndex = 0;
        menu.passiveTab = stepTab(menu.passiveTab, 1);
    }
    if (isMenuPromptCompletedB(g_promptPrevious)) {
        g_columnIndex = 0;
        g_rowIndex = 0;
        menu.passiveTab = stepTab(menu.passiveTab, -1);
    }
    const ListTab& tab = passiveTabAt(menu.passiveTab);
    drawPageText(kPassiveTitle, tab.title);
    drawTabIcons(menu.passiveTab);

    menu.selectedCard = cellCard(tab, g_columnIndex, g_rowIndex);
    const bool owned = runDetailPanel(catalogue, tab, menu.selectedCard);
    bool selectOffered = owned;
    drawGridRowZero(catalogue, tab);
    drawGridRowOne(catalogue, tab);
    drawPassiveEquippedMarks(tab);
    // A passive card goes into one passive slot only.
    if (isInPassiveSlot(menu.selectedCard)) {
        setPromptEnabled(g_promptSelectCard, false);
        setPromptVisible(g_promptSelectCard, false);
        selectOffered = false;
    }
    drawCardText(catalogue, menu.selectedCard);

    // Row 1 exists only under its first rowOneCells columns.
    const int32_t lastRowOneColumn = rowOneCells(tab) - 1;
    const int32_t column = navigateColumns(g_rowIndex == 0 ? kGridColumns - 1 : lastRowOneColumn);
    const int32_t row = navigateRows(g_columnIndex <= lastRowOneColumn ? 1 : 0);
    disablePlayerMenu();
    drawSelectionFrame(kListSelectionFrame, cellDx(column), cellDy(row));

    // As on the Dead Eye list, Upgrade and Select act on the card under the
    // frame; Select only when that card is in no passive slot either.
    // editSlot is a passive slot whenever this page is open.
    const CardId framed = cellCard(tab, column, row);
    const bool actionable = owned && isOwnedTabCard(tab, framed);
    if (isMenuPromptCompletedB(g_promptOpenTiers) && actionable) openCardTiers(menu, framed);
    const bool passiveSlot = menu.editSlot >= 1 && menu.editSlot < kLoadoutSlots;
    if (isMenuPromptCompletedB(g_promptSelectCard) && selectOffered && actionable && passiveSlot &&
        !isInPassiveSlot(framed))
        setLoadoutSlot(menu.editSlot, framed);

    if (takeGuardedBack(menu.backReadyTime)) {
        g_menuScreen = MenuScreen::Loadout;
        g_columnIndex = menu.editSlot;
        g_rowIndex = 0;
    }
}

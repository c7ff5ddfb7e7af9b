// The ability menu's controller and its first page, ABILITY LOADOUT.
//
// g_menuScreen names the page shown. Once per frame the menu step tests it
// four times, in a fixed order (Loadout, CardTiers, DeadEyeList,
// PassiveList), reading it afresh each time: a page that switches to a page
// tested later runs that page in the same frame, one tested earlier runs
// from the next frame. The vendor opens the menu on Loadout; only Loadout's
// Back closes it, giving back the session handle the vendor took.
//
// While the collection is not being saved, or once a copy of "Cards.dat" was
// kept aside, every page draws one more line, the save notice, after
// everything else it draws.
//
// One press is one action: a page entered during the menu step (a list,
// from the loadout or from CARD TIERS) draws itself and offers its prompts
// in that frame, but the menu's input is held (ui/menu_input.h), so it acts
// on no prompt and no navigation control before the next frame.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Globals
//   [SECTION] Controller
//   [SECTION] Save notice
//   [SECTION] Work common to every page
//   [SECTION] Loadout page
#include <cstdio>

#include "host/natives.h"
#include "menu/menu.h"
#include "menu/menu_pages.h"
#include "ui/menu_input.h"
#include "ui/navigation.h"
#include "ui/prompts.h"
#include "ui/sprite.h"
#include "ui/text.h"
#include "ui/tier_marks.h"

// [SECTION] Constants

constexpr Hash kMenuSceneHash = 0x1C43984Eu;  // every menu frame, and once more when the menu closes
constexpr Hash kMenuFrameHash = 0x727F2897u;  // every menu frame, right after kMenuSceneHash
constexpr const char* kPlayerMenuControl = "INPUT_PLAYER_MENU";

constexpr int32_t kSelectionRed = 255, kSelectionGreen = 0, kSelectionBlue = 0, kSelectionAlpha = 250;

constexpr int32_t kLoadoutLastColumn = 3;  // the Dead Eye slot and three passive slots
constexpr int32_t kDeadEyeSlot = 0;

// [SECTION] Globals

// The page shown; Closed at program start, set to Loadout by the vendor, by
// the pages otherwise.
MenuScreen g_menuScreen = MenuScreen::Closed;

// [SECTION] Controller

// True when `page` is the page shown now. Once the page shown is no longer
// `stepPage`, the one shown when the step began, the menu's input is held
// for the rest of the step.
static bool isPageToRun(MenuScreen page, MenuScreen stepPage) {
    if (g_menuScreen != stepPage) g_menuInputHeld = true;
    return g_menuScreen == page;
}

static void drawSaveNotice(const AutosaveState& autosave);

void runMenuScreens(const AbilityCard* catalogue, int32_t playerPed, const AutosaveState& autosave, MenuState& menu) {
    const MenuScreen stepPage = g_menuScreen;
    if (isPageToRun(MenuScreen::Loadout, stepPage)) runLoadoutPage(catalogue, playerPed, menu);
    if (isPageToRun(MenuScreen::CardTiers, stepPage)) runCardTiersPage(catalogue, menu);
    if (isPageToRun(MenuScreen::DeadEyeList, stepPage)) runDeadEyeListPage(catalogue, menu);
    if (isPageToRun(MenuScreen::PassiveList, stepPage)) runPassiveListPage(catalogue, menu);
    g_menuInputHeld = false;
    // A page ran in this frame (the one that closes the menu included).
    if (stepPage != MenuScreen::Closed) drawSaveNotice(autosave);
}

// [SECTION] Save notice
//
//   ABILITY LOADOUT                 Cards.dat: cards are not being saved (...)
//   ──────────────────────────────────────────────────────────────── y 0.1
//
// One line in the body face, centred in the band right of every page's title
// and tab icons, above the top separator line, where no page draws.

constexpr PageText kSaveNotice = {nullptr, 0.72f, 0.062f, 0.35f, 255, 255, 255, 255, true};

// The line by SaveProblem; none while saving works.
constexpr const char* kSaveNoticeTexts[] = {
    nullptr,
    "Cards.dat: cards are not being saved (another program has the file open)",
    "Cards.dat: cards are not being saved (the file is read-only)",
    "Cards.dat: cards are not being saved (the game folder cannot be written)",
    "Cards.dat: cards are not being saved (the disk is full)",
    "Cards.dat: cards are not being saved (a folder named Cards.dat is in the way)",
    "Cards.dat: cards are not being saved (a folder named Cards.dat.tmp is in the way)",
    "Cards.dat: cards are not being saved (the file could not be read)",
    "Cards.dat: cards are not being saved (the system refused to write it)",
    "Cards.dat: cards are not being saved (Cards.dat.bad to .bad9 are all taken)",
};
static_assert(sizeof kSaveNoticeTexts / sizeof kSaveNoticeTexts[0] == static_cast<size_t>(SaveProblem::Count),
              "one line per SaveProblem");

// The line by KeptAsideReason, completed with the name of the copy kept.
constexpr const char* kKeptAsideNoticeTexts[] = {
    nullptr,
    "Cards.dat could not be read whole: that copy is kept as %s",
    "Cards.dat was changed outside the game: that copy is kept as %s",
};
static_assert(sizeof kKeptAsideNoticeTexts / sizeof kKeptAsideNoticeTexts[0] == static_cast<size_t>(KeptAsideReason::Count),
              "one line per KeptAsideReason");

static void drawSaveNotice(const AutosaveState& autosave) {
    const auto problem = static_cast<size_t>(autosave.problem);
    if (problem > 0 && problem < static_cast<size_t>(SaveProblem::Count)) {
        drawPageBody(kSaveNotice, kSaveNoticeTexts[problem]);
        return;
    }
    const auto reason = static_cast<size_t>(autosave.keptAsideReason);
    if (reason == 0 || reason >= static_cast<size_t>(KeptAsideReason::Count) || !autosave.keptAs) return;
    char line[128];
    std::snprintf(line, sizeof line, kKeptAsideNoticeTexts[reason], autosave.keptAs);
    drawPageBody(kSaveNotice, line);
}

// [SECTION] Work common to every page

void beginMenuPageFrame() {
    native4CC5F2FC(kMenuSceneHash);
    native8BC7C1F9(kMenuFrameHash);
}

constexpr PageSprite kMenuBackground = {"credits", "credit_background", 0.0f, 0.0f, 1.0f, 1.0f, 255, 255, 255, 255};

void drawMenuBackground() { drawPageSprite(kMenuBackground); }

void disablePlayerMenu() { disableControl(hashName(kPlayerMenuControl)); }

void offerPrompt(int32_t prompt) {
    setPromptEnabled(prompt, true);
    setPromptVisible(prompt, true);
}

void drawPageSprite(const PageSprite& sprite) { drawPageSpriteAt(sprite, 0.0f, 0.0f); }

void drawPageSpriteAt(const PageSprite& sprite, float dx, float dy) {
    drawSprite(sprite.dictionary, sprite.texture, sprite.x + dx, sprite.y + dy, sprite.width, sprite.height, 0.0f,
               sprite.red, sprite.green, sprite.blue, sprite.alpha);
}

void drawPageText(const PageText& place, const char* text) {
    drawTitleText(text ? text : place.text, place.x, place.y, place.red, place.green, place.blue, place.alpha,
                  place.centred, place.scale, place.scale);
}

void drawPageBody(const PageText& place, const char* text) {
    drawBodyText(text ? text : place.text, place.x, place.y, place.red, place.green, place.blue, place.alpha,
                 place.centred, place.scale, place.scale);
}

void drawSelectionFrame(const FramePiece (&pieces)[4], float dx, float dy) {
    for (const FramePiece& piece : pieces)
        drawSprite(kMenuTexturesDict, piece.texture, piece.x + dx, piece.y + dy, piece.width, piece.height, 0.0f,
                   kSelectionRed, kSelectionGreen, kSelectionBlue, kSelectionAlpha);
}

bool offerPurchase(int32_t prompt, int32_t price) {
    const bool affordable = getPlayerMoney() > price;
    setPromptEnabled(prompt, affordable);
    setPromptVisible(prompt, true);
    // The prompt is polled either way; a completion is honoured only when the
    // prompt was enabled in this frame, so money is never taken otherwise.
    const bool completed = isMenuPromptCompletedA(prompt);
    return affordable && completed;
}

void chargePurchase(int32_t price) {
    removePlayerMoney(price);
    playSoundFrontend("PURCHASE", "Ledger_Sounds");
}

bool takeGuardedBack(int32_t& backReadyTime) {
    if (!(backReadyTime < getGameTimer())) return false;
    if (!isMenuPromptCompletedB(g_promptBack)) return false;
    // Re-armed from the game time read again, added without signed overflow:
    // at the top of the timer's range the guard wraps round with it.
    backReadyTime = static_cast<int32_t>(static_cast<uint32_t>(getGameTimer()) + kBackGuardMs);
    return true;
}

void composeNameLine(char (&out)[kNameLineSize], const char* name, const char* separator, const char* numeral) {
    std::snprintf(out, sizeof out, "%s%s%s", name ? name : "", separator ? separator : "", numeral ? numeral : "");
}

// [SECTION] Loadout page
//
//   ABILITY LOADOUT
//   ──────────────────────────────────────────────────────── y 0.1
//     Dead Eye     1st Passive    2nd Passive    3rd Passive     y 0.165
//   ┌─────────┐   ┌─────────┐    ┌─────────┐    ┌─────────┐
//   │ x 0.13  │   │ x 0.309 │    │ x 0.488 │    │ x 0.667 │      top 0.2, 0.17 by 0.47
//   └─────────┘   └─────────┘    └─────────┘    └─────────┘
//                       name line (0.49, 0.685)
//                       description (0.49, 0.72)
//   ──────────────────────────────────────────────────────── y 0.88
//   help line (0.04, 0.92)
//
// The slots stand 0.179 apart, which is also the step of the selection frame.

constexpr float kLoadoutColumnStep = 0.179f;

constexpr PageText kLoadoutTitle = {"ABILITY LOADOUT", 0.11f, 0.058f, 0.55f, 255, 255, 255, 255, true};
constexpr PageText kLoadoutHelpDeadEye = {
    "Your Active Ability Card is activated while in Dead Eye", 0.04f, 0.92f, 0.4f, 255, 255, 255, 255, false};
constexpr PageText kLoadoutHelpPassive = {
    "You can have up to 3 Passive Ability Cards active at the same time", 0.04f, 0.92f, 0.4f, 255, 255, 255, 255,
    false};
constexpr PageSprite kLoadoutLines[] = {
    {"pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.1f, 0.9f, 0.02f, 255, 255, 255, 255},
    {"pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.88f, 0.9f, 0.02f, 255, 255, 255, 255},
};
static_assert(sizeof kLoadoutLines / sizeof kLoadoutLines[0] == 2, "two separator lines");

constexpr PageText kDeadEyeSlotLabel = {"Dead Eye", 0.217f, 0.165f, 0.4f, 255, 255, 255, 50, true};
constexpr Box kDeadEyeSlotFrame = {0.133f, 0.204f, 0.163f, 0.463f};  // tinted by the card's tier
constexpr Box kDeadEyeSlotCard = {0.13f, 0.2f, 0.17f, 0.47f};
constexpr PageText kLoadoutNameLine = {nullptr, 0.49f, 0.685f, 0.5f, 255, 255, 255, 255, true};
constexpr PageText kLoadoutDescription = {nullptr, 0.49f, 0.72f, 0.4f, 255, 255, 255, 255, true};

// One passive slot's group: label over the slot, card back, frame (drawn by
// the tier marks), card, numeral.
struct PassiveSlotLayout {
    const char* label;
    float labelX;
    float backX;  // left of the card back
    float cardX;  // left of the card drawn over it
};
constexpr PassiveSlotLayout kPassiveSlotLayouts[] = {
    {"1st Passive", 0.396f, 0.31f, 0.309f},
    {"2nd Passive", 0.575f, 0.49f, 0.488f},
    {"3rd Passive", 0.754f, 0.67f, 0.667f},
};
static_assert(sizeof kPassiveSlotLayouts / sizeof kPassiveSlotLayouts[0] == kLoadoutSlots - 1,
              "one layout per passive slot");
constexpr float kPassiveLabelY = 0.165f;
constexpr int32_t kPassiveLabelAlpha = 50;
constexpr float kPassiveLabelScale = 0.4f;
constexpr float kSlotCardTop = 0.2f, kSlotCardWidth = 0.17f, kSlotCardHeight = 0.47f;

constexpr FramePiece kLoadoutSelectionFrame[4] = {
    {"crafting_highlight_l", 0.122f, 0.2035f, 0.015f, 0.47f},
    {"crafting_highlight_r", 0.293f, 0.204f, 0.015f, 0.47f},
    {"crafting_highlight_t", 0.129f, 0.1935f, 0.172f, 0.03f},
    {"crafting_highlight_b", 0.1285f, 0.65f, 0.1728f, 0.03f},
};

// The list tab a passive slot's Select opens, by the category of its card:
// Combat 1, Recovery 2, Defense 3; an empty slot (or any other) Recovery.
constexpr int32_t kTabForCategory[] = {2, 2, 1, 2, 3};
static_assert(sizeof kTabForCategory / sizeof kTabForCategory[0] == 5, "one tab per CardCategory");

// The card in the slot under `column`; the empty card for a column that is no
// slot (the vendor may reopen the menu while a list left a wider column).
static CardId loadoutCardAt(int32_t column) { return isLoadoutSlot(column) ? g_loadout[column] : 0; }

static void closeMenu(int32_t playerPed, MenuState& menu) {
    g_menuScreen = MenuScreen::Closed;
    releaseMenuSessionHandle(menu.menuSessionHandle);
    menu.menuSessionHandle = 0;
    clearPedTasks(playerPed);
    native8BC7C1F9(kMenuSceneHash);
}

// Select on the slot under the frame: the Dead Eye list for slot 0, the
// passive list on the tab of the slot's card for slots 1..3. The column
// stays, so the list opens on the slot's column, on row 0.
static void openListForSlot(const AbilityCard* catalogue, MenuState& menu) {
    if (g_columnIndex == kDeadEyeSlot) {
        menu.editSlot = kDeadEyeSlot;
        g_menuScreen = MenuScreen::DeadEyeList;
    } else if (isLoadoutSlot(g_columnIndex)) {
        menu.editSlot = g_columnIndex;
        const int32_t category = static_cast<int32_t>(cardAt(catalogue, g_loadout[g_columnIndex]).category);
        menu.passiveTab = category >= 0 && category < 5 ? kTabForCategory[category] : 2;
        // A row left over from a list (when the vendor reopened the menu over
        // it) would put the cursor on a cell outside the tab.
        g_rowIndex = 0;
        g_menuScreen = MenuScreen::PassiveList;
    }
}

static void drawPassiveSlotGroup(const AbilityCard* catalogue, int32_t slot) {
    const PassiveSlotLayout& layout = kPassiveSlotLayouts[slot - 1];
    drawTitleText(layout.label, layout.labelX, kPassiveLabelY, 255, 255, 255, kPassiveLabelAlpha, true,
                  kPassiveLabelScale, kPassiveLabelScale);
    drawSprite(kAbilityCardsDict, kCardBackTexture, layout.backX, kSlotCardTop, kSlotCardWidth, kSlotCardHeight, 0.0f,
               255, 255, 255, 255);
    drawSlotTierMarks(catalogue, slot, slot);
    const AbilityCard& card = cardAt(catalogue, g_loadout[slot]);
    drawSprite(card.textureDictionary, card.textureName, layout.cardX, kSlotCardTop, kSlotCardWidth, kSlotCardHeight,
               0.0f, 255, 255, 255, 255);
    tierNumeral(slot, slot);
}

static void drawLoadoutPage(const AbilityCard* catalogue) {
    drawMenuBackground();
    drawPageText(kLoadoutTitle);
    // The help line follows the column as it was before this frame's input.
    drawPageBody(g_columnIndex == kDeadEyeSlot ? kLoadoutHelpDeadEye : kLoadoutHelpPassive);
    drawPageSprite(kLoadoutLines[0]);
    drawPageSprite(kLoadoutLines[1]);
    const int32_t column = navigateColumns(kLoadoutLastColumn);

    // The Dead Eye slot.
    drawPageText(kDeadEyeSlotLabel);
    const CardId deadEyeId = g_loadout[kDeadEyeSlot];
    const AbilityCard& deadEyeCard = cardAt(catalogue, deadEyeId);
    if (deadEyeCard.category == CardCategory::DeadEye) {
        if (const TierTint* tint = findTierTint(CardCategory::DeadEye, tierOf(deadEyeId)))
            drawSprite(kAbilityCardsDict, kCardFrameTexture, kDeadEyeSlotFrame.x, kDeadEyeSlotFrame.y,
                       kDeadEyeSlotFrame.width, kDeadEyeSlotFrame.height, 0.0f, tint->red, tint->green, tint->blue,
                       255);
    }
    drawSprite(deadEyeCard.textureDictionary, deadEyeCard.textureName, kDeadEyeSlotCard.x, kDeadEyeSlotCard.y,
               kDeadEyeSlotCard.width, kDeadEyeSlotCard.height, 0.0f, 255, 255, 255, 255);
    tierNumeral(kDeadEyeSlot, kDeadEyeSlot);

    // Name and description of the card under the frame, as this frame's input left it.
    const CardId shownId = loadoutCardAt(g_columnIndex);
    const AbilityCard& shown = cardAt(catalogue, shownId);
    const CardTier shownTier = tierOf(shownId);
    char nameLine[kNameLineSize];
    composeNameLine(nameLine, shown.name, " ", shownId != 0 ? tierNumeralText(shownTier) : nullptr);
    drawPageText(kLoadoutNameLine, nameLine);
    if (shownTier >= 1 && shownTier <= kMaxTier) drawPageBody(kLoadoutDescription, longTextForTier(shown, shownTier));
    disablePlayerMenu();

    for (int32_t slot = 1; slot < kLoadoutSlots; ++slot) drawPassiveSlotGroup(catalogue, slot);

    // The frame moves in the same frame as the input.
    drawSelectionFrame(kLoadoutSelectionFrame, kLoadoutColumnStep * static_cast<float>(column), 0.0f);
}

void runLoadoutPage(const AbilityCard* catalogue, int32_t playerPed, MenuState& menu) {
    offerPrompt(g_promptSelectSlot);
    offerPrompt(g_promptRemove);
    offerPrompt(g_promptBack);
    beginMenuPageFrame();

    // Back has no time guard here; the rest of the page still runs this frame.
    if (isMenuPromptCompletedB(g_promptBack)) closeMenu(playerPed, menu);
    if (isMenuPromptCompletedB(g_promptSelectSlot)) openListForSlot(catalogue, menu);
    // Remove empties the slot at once (the Dead Eye slot too); the autosave
    // carries it to "Cards.dat".
    if (isMenuPromptCompletedB(g_promptRemove) && isLoadoutSlot(g_columnIndex)) g_loadout[g_columnIndex] = 0;

    drawLoadoutPage(catalogue);
}

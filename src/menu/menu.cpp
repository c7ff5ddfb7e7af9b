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
static void drawSaveLineOutsideMenu(const AutosaveState& autosave);

void runMenuScreens(const AbilityCard* catalogue, int32_t playerPed, const AutosaveState& autosave, MenuState& menu,
                    bool wheelOverlayShown) {
    const MenuScreen stepPage = g_menuScreen;
    if (isPageToRun(MenuScreen::Loadout, stepPage)) runLoadoutPage(catalogue, playerPed, menu);
    if (isPageToRun(MenuScreen::CardTiers, stepPage)) runCardTiersPage(catalogue, menu);
    if (isPageToRun(MenuScreen::DeadEyeList, stepPage)) runDeadEyeListPage(catalogue, menu);
    if (isPageToRun(MenuScreen::PassiveList, stepPage)) runPassiveListPage(catalogue, menu);
    g_menuInputHeld = false;
    // A page ran in this frame (the one that closes the menu included).
    if (stepPage != MenuScreen::Closed) drawSaveNotice(autosave);
    else if (autosave.lineOutsideMenu || (wheelOverlayShown && autosave.changeNotSaved))
        drawSaveLineOutsideMenu(autosave);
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
    "Cards.dat: cards are not being saved (other programs have Cards.dat.tmp and .tmp2 open)",
    "Cards.dat: cards are not being saved (the file is read-only)",
    "Cards.dat: cards are not being saved (Cards.dat.tmp is read-only, hidden or system)",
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
    "Cards.dat was not found: the newest copy kept aside is %s",
    "A copy kept aside earlier holds cards at a higher tier than Cards.dat: %s",
};
static_assert(sizeof kKeptAsideNoticeTexts / sizeof kKeptAsideNoticeTexts[0] == static_cast<size_t>(KeptAsideReason::Count),
              "one line per KeptAsideReason");

// Outside the menu the same line stands at the top edge of the screen,
// centred, on a dark band: the game's HUD keeps that edge free (its radar
// and cores are bottom left, help texts top left, prompts bottom right,
// subtitles and objectives bottom centre), and the weapon-wheel overlay
// (top right, from x 0.73) and the wheel itself (the middle) leave it free too.
//
//            ┌──────────────────────────────────────┐  y 0.003
//            │ Cards.dat: cards are not being saved │  centred on x 0.5
//            └──────────────────────────────────────┘  0.44 by 0.03
constexpr PageText kSaveLineOutsideMenu = {nullptr, 0.5f, 0.008f, 0.28f, 255, 255, 255, 255, true};
constexpr float kSaveLineBandCentreX = 0.5f, kSaveLineBandCentreY = 0.018f;
constexpr float kSaveLineBandWidth = 0.44f, kSaveLineBandHeight = 0.03f;
constexpr int32_t kSaveLineBandAlpha = 200;

static const char* saveProblemLine(const AutosaveState& autosave) {
    const auto problem = static_cast<size_t>(autosave.problem);
    return problem > 0 && problem < static_cast<size_t>(SaveProblem::Count) ? kSaveNoticeTexts[problem] : nullptr;
}

static void drawSaveLineOutsideMenu(const AutosaveState& autosave) {
    const char* line = saveProblemLine(autosave);
    if (!line) return;
    drawSpriteByCentre(kFeedsDict, kHelpTextBackgroundTexture, kSaveLineBandCentreX, kSaveLineBandCentreY,
                       kSaveLineBandWidth, kSaveLineBandHeight, 0.0f, 0, 0, 0, kSaveLineBandAlpha);
    drawPageBody(kSaveLineOutsideMenu, line);
}

static void drawSaveNotice(const AutosaveState& autosave) {
    if (const char* line = saveProblemLine(autosave)) {
        drawPageBody(kSaveNotice, line);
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
// The slots are the card columns of the menu's geometry (ui/menu_geometry.h).

constexpr PageText kLoadoutTitle = {"ABILITY LOADOUT", 0.11f, 0.058f, 0.55f, 255, 255, 255, 255, true};
constexpr PageText kLoadoutHelpDeadEye = {
    "Your Active Ability Card is activated while in Dead Eye", 0.04f, 0.92f, 0.4f, 255, 255, 255, 255, false};
constexpr PageText kLoadoutHelpPassive = {
    "You can have up to 3 Passive Ability Cards active at the same time", 0.04f, 0.92f, 0.4f, 255, 255, 255, 255,
    false};
constexpr PageText kLoadoutNameLine = {nullptr, 0.49f, 0.685f, 0.5f, 255, 255, 255, 255, true};
constexpr PageText kLoadoutDescription = {nullptr, 0.49f, 0.72f, 0.4f, 255, 255, 255, 255, true};

// The label over each slot, by slot.
constexpr const char* kSlotLabels[] = {"Dead Eye", "1st Passive", "2nd Passive", "3rd Passive"};
static_assert(sizeof kSlotLabels / sizeof kSlotLabels[0] == kLoadoutSlots, "one label per slot");
static_assert(sizeof kCardBackLeft / sizeof kCardBackLeft[0] == kLoadoutSlots - 1, "one back per passive slot");

// The list tab a passive slot's Select opens, by the category of its card;
// an empty slot (or any other) opens Recovery.
constexpr PassiveTab kTabForCategory[] = {
    PassiveTab::Recovery,  // None
    PassiveTab::Recovery,  // DeadEye
    PassiveTab::Combat,    // Combat
    PassiveTab::Recovery,  // Recovery
    PassiveTab::Defense,   // Defense
};
static_assert(sizeof kTabForCategory / sizeof kTabForCategory[0] == static_cast<int>(CardCategory::Defense) + 1,
              "one tab per CardCategory");

static CardId loadoutCardAt(int32_t column) { return isLoadoutSlot(column) ? g_loadout[column] : kEmptyCard; }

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
        const int32_t tabs = sizeof kTabForCategory / sizeof kTabForCategory[0];
        menu.passiveTab = category >= 0 && category < tabs ? kTabForCategory[category] : PassiveTab::Recovery;
        // A row left over from a list (when the vendor reopened the menu over
        // it) would put the cursor on a cell outside the tab.
        g_rowIndex = 0;
        g_menuScreen = MenuScreen::PassiveList;
    }
}

// The label over the slot in `column`.
static void drawSlotLabel(int32_t column) {
    const CardColumnGeometry& g = kCardColumns;
    drawTitleText(kSlotLabels[column], g.labelX + loadoutColumnDx(column), g.labelY, 255, 255, 255, g.labelAlpha,
                  true, g.labelScale, g.labelScale);
}

// The card of `id` in the slot of `column`.
static void drawSlotCard(const AbilityCard& card, int32_t column) {
    const Box& box = kCardColumns.card;
    drawSprite(card.textureDictionary, card.textureName, box.x + loadoutColumnDx(column), box.y, box.width,
               box.height, 0.0f, 255, 255, 255, 255);
}

// Background, title, help line and separators.
static void drawLoadoutHeader(bool helpForDeadEye) {
    drawMenuBackground();
    drawPageText(kLoadoutTitle);
    drawPageBody(helpForDeadEye ? kLoadoutHelpDeadEye : kLoadoutHelpPassive);
    for (const PageSprite& line : kFullWidthLines) drawPageSprite(line);
}

// The Dead Eye slot: label, the frame of a Dead Eye card at its tier, card, numeral.
static void drawDeadEyeSlot(const AbilityCard* catalogue) {
    drawSlotLabel(kDeadEyeSlot);
    const CardId id = g_loadout[kDeadEyeSlot];
    const AbilityCard& card = cardAt(catalogue, id);
    if (card.category == CardCategory::DeadEye) {
        const Box& frame = kCardColumns.tierFrame;
        if (const TierTint* tint = findTierTint(CardCategory::DeadEye, tierOf(id)))
            drawSprite(kAbilityCardsDict, kCardFrameTexture, frame.x, frame.y, frame.width, frame.height, 0.0f,
                       tint->red, tint->green, tint->blue, 255);
    }
    drawSlotCard(card, kDeadEyeSlot);
    drawSlotTierNumeral(kDeadEyeSlot, kDeadEyeSlot);
}

// A passive slot: label, card back, frame (drawn by the tier marks), card, numeral.
static void drawPassiveSlot(const AbilityCard* catalogue, int32_t slot) {
    const Box& box = kCardColumns.card;
    drawSlotLabel(slot);
    drawSprite(kAbilityCardsDict, kCardBackTexture, kCardBackLeft[slot - 1], box.y, box.width, box.height, 0.0f, 255,
               255, 255, 255);
    drawSlotTierMarks(catalogue, slot, slot);
    drawSlotCard(cardAt(catalogue, g_loadout[slot]), slot);
    drawSlotTierNumeral(slot, slot);
}

// Name line and description of the card in the slot under the frame.
static void drawShownCard(const AbilityCard* catalogue, CardId id) {
    const AbilityCard& card = cardAt(catalogue, id);
    const CardTier tier = tierOf(id);
    char nameLine[kNameLineSize];
    composeNameLine(nameLine, card.name, " ", id != kEmptyCard ? tierNumeralText(tier) : nullptr);
    drawPageText(kLoadoutNameLine, nameLine);
    if (tier >= 1 && tier <= kMaxTier) drawPageBody(kLoadoutDescription, longTextForTier(card, tier));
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
    if (isMenuPromptCompletedB(g_promptRemove) && isLoadoutSlot(g_columnIndex)) setLoadoutSlot(g_columnIndex, kEmptyCard);

    // The help line follows the column as it was before this frame's input.
    drawLoadoutHeader(g_columnIndex == kDeadEyeSlot);
    const int32_t column = navigateColumns(kLoadoutLastColumn);
    drawDeadEyeSlot(catalogue);
    // The card under the frame, as this frame's input left it.
    drawShownCard(catalogue, loadoutCardAt(column));
    disablePlayerMenu();
    for (int32_t slot = 1; slot < kLoadoutSlots; ++slot) drawPassiveSlot(catalogue, slot);
    // The frame moves in the same frame as the input.
    drawSelectionFrame(kCardColumns.selectionFrame, loadoutColumnDx(column), 0.0f);
}

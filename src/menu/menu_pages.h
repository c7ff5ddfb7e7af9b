// What the menu pages share among themselves: the pages the controller
// dispatches, the work every page does each frame it runs, the red selection
// frame, the purchase of a card or a tier, and the guarded Back.
//
// Only src/menu includes this header; the rest of the plug-in sees menu.h.
#pragma once

#include <cstdint>

#include "cards/cards.h"
#include "menu/menu.h"
#include "ui/menu_geometry.h"

// [SECTION] Constants

constexpr int32_t kBackGuardMs = 1000;  // ms; a Back honoured on a list or CARD TIERS blocks the next for this long

constexpr int kNameLineSize = 128;  // bytes; a card's name, a space and a numeral, with room to spare

// Dictionaries and textures the pages draw from.
constexpr const char* kAbilityCardsDict = "ability_cards";
constexpr const char* kCardBackTexture = "ability_card_back";
constexpr const char* kCardFrameTexture = "ability_card_no_color";
constexpr const char* kMenuTexturesDict = "menu_textures";
// The game's dark band behind help texts: the wheel overlay's backdrop and
// the save line's outside the menu.
constexpr const char* kFeedsDict = "feeds";
constexpr const char* kHelpTextBackgroundTexture = "help_text_bg";

// [SECTION] Price texts

// A price as the pages show it: "$" and whole dollars ("$50" for 5000 cents).
struct PriceText {
    char text[16];
};
constexpr PriceText priceText(int32_t cents) {
    PriceText price{};
    char digits[12] = {};
    int count = 0;
    for (int32_t dollars = cents / 100; count == 0 || dollars > 0; dollars /= 10)
        digits[count++] = static_cast<char>('0' + dollars % 10);
    price.text[0] = '$';
    for (int i = 0; i < count; ++i) price.text[1 + i] = digits[count - 1 - i];
    return price;
}
static_assert(kCardPrice % 100 == 0 && kTierTwoPrice % 100 == 0 && kTierThreePrice % 100 == 0,
              "the prices are whole dollars, as their texts show them");

constexpr PriceText kCardPriceText = priceText(kCardPrice);
constexpr PriceText kTierTwoPriceText = priceText(kTierTwoPrice);
constexpr PriceText kTierThreePriceText = priceText(kTierThreePrice);

// [SECTION] Plain geometry types

// One sprite of a page: dictionary, texture, top-left corner, size, colour.
struct PageSprite {
    const char* dictionary;
    const char* texture;
    float x, y, width, height;
    int32_t red, green, blue, alpha;
};

// One text of a page, drawn at a point with one scale for both values.
struct PageText {
    const char* text;
    float x, y;
    float scale;
    int32_t red, green, blue, alpha;
    bool centred;
};

// The two separator lines across ABILITY LOADOUT and CARD TIERS, under the
// title and over the help line.
constexpr PageSprite kFullWidthLines[] = {
    {"pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.1f, 0.9f, 0.02f, 255, 255, 255, 255},
    {"pausemenu_textures", "pause_scroller_line_left", 0.04f, 0.88f, 0.9f, 0.02f, 255, 255, 255, 255},
};

// [SECTION] Pages (each one step of the menu's frame)

void runLoadoutPage(const AbilityCard* catalogue, int32_t playerPed, MenuState& menu);
void runCardTiersPage(const AbilityCard* catalogue, MenuState& menu);
void runDeadEyeListPage(const AbilityCard* catalogue, MenuState& menu);
void runPassiveListPage(const AbilityCard* catalogue, MenuState& menu);

// [SECTION] Work common to every page

// The two calls every page makes before drawing its background.
void beginMenuPageFrame();
// The full-screen background, the first sprite of every page.
void drawMenuBackground();
// The player-menu control does nothing in this frame.
void disablePlayerMenu();
// Enables and shows a prompt for this frame.
void offerPrompt(int32_t prompt);

void drawPageSprite(const PageSprite& sprite);
// A text of a page in the title face; `text` replaces the table's text when given.
void drawPageText(const PageText& place, const char* text = nullptr);
// The same in the body face (help lines and card descriptions).
void drawPageBody(const PageText& place, const char* text = nullptr);
// A sprite of a page moved by (dx, dy).
void drawPageSpriteAt(const PageSprite& sprite, float dx, float dy);

// The four sides of a selection frame in 255, 0, 0, 250, moved by (dx, dy).
void drawSelectionFrame(const FramePiece (&pieces)[4], float dx, float dy);

// Offers a purchase on `prompt` (mode A): enabled only while the player's
// money exceeds `price`, shown either way. True when the player completed it
// while it was enabled in this frame; the caller then charges the price.
bool offerPurchase(int32_t prompt, int32_t price);
// Takes `price` from the player and plays the purchase sound.
void chargePurchase(int32_t price);

// True when Back is honoured on a guarded page: the guard time has passed
// (tested before the prompt is polled) and Back completed. Moves the guard
// 1000 ms past the game time, read again for it.
bool takeGuardedBack(int32_t& backReadyTime);

// Writes name, separator and numeral one after the other into `out`, on the
// caller's stack; a null numeral adds nothing. Cut short, never overrun.
void composeNameLine(char (&out)[kNameLineSize], const char* name, const char* separator, const char* numeral);

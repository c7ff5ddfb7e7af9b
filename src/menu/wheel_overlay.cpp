// The loadout overlay on the weapon wheel: while the player holds the wheel
// open, the four loadout slots are shown side by side in the top-right
// corner, each as a small card with its tier frame and numeral, on a dark
// backdrop. Switching the wheel to its next page hides the overlay until
// the wheel is closed. It runs every frame, whether the menu is open or not.
//
// The backdrop, the back of an empty Dead Eye slot and that slot's tier I
// and tier II frames are drawn by their centres (drawSpriteByCentre);
// everything else goes through drawSprite by its top-left corner.
// Both give the same picture.
#include "host/natives.h"
#include "menu/menu.h"
#include "menu/menu_pages.h"
#include "ui/sprite.h"
#include "ui/text.h"
#include "ui/tier_marks.h"

// [SECTION] Constants

constexpr const char* kNextWheelControl = "INPUT_SELECT_NEXT_WHEEL";
constexpr const char* kOpenWheelControl = "INPUT_OPEN_WHEEL_MENU";
constexpr const char* kWheelUiState = "WheelHUDIn";

constexpr float kOverlaySlotStep = 0.06f;  // screen width between two slots

// [SECTION] Geometry
//
//   (0.73, 0.023) ┌──────────────────────────────────┐
//                 │ [DE] [1st] [2nd] [3rd]           │  cards from x 0.74, 0.06 apart
//                 │  III   I                         │  numerals y 0.1563
//                 └──────────────────────────────────┘  0.26 by 0.17

// The backdrop, by its centre (top-left corner 0.73, 0.023).
constexpr float kBackdropCentreX = 0.86f, kBackdropCentreY = 0.108f;
constexpr float kBackdropWidth = 0.26f, kBackdropHeight = 0.17f;
constexpr int32_t kBackdropRed = 0, kBackdropGreen = 0, kBackdropBlue = 0, kBackdropAlpha = 230;

// Slot 0; slot s stands kOverlaySlotStep * s further right.
constexpr Box kOverlayCard = {0.74f, 0.03f, 0.0566667f, 0.1566667f};
constexpr Box kOverlayFrame = {0.743f, 0.035f, 0.0509091f, 0.1454545f};
constexpr PageText kOverlayNumeral = {nullptr, 0.7685f, 0.1563f, 0.15f, 0, 0, 0, 255, true};

// The same rectangles of slot 0 by their centres, for the direct draws.
constexpr float kDeadEyeBackCentreX = 0.7683333f, kDeadEyeBackCentreY = 0.1083333f;
constexpr float kDeadEyeFrameCentreX = 0.7684546f, kDeadEyeFrameCentreY = 0.1077273f;

// Which tiers of the Dead Eye slot's frame are drawn by centre (tier III,
// like the other slots' frames, goes through drawSprite).
constexpr bool kDeadEyeFrameByCentre[] = {false, true, true, false};
static_assert(sizeof kDeadEyeFrameByCentre / sizeof kDeadEyeFrameByCentre[0] == kMaxTier + 1, "one per tier 0..3");

// [SECTION] Drawing

static void drawOverlaySlot(const AbilityCard* catalogue, int32_t slot) {
    const float dx = kOverlaySlotStep * static_cast<float>(slot);
    const CardId id = g_loadout[slot];
    if (id == 0) {
        if (slot == 0)
            drawSpriteByCentre(kAbilityCardsDict, kCardBackTexture, kDeadEyeBackCentreX, kDeadEyeBackCentreY,
                               kOverlayCard.width, kOverlayCard.height, 0.0f, 255, 255, 255, 255);
        else
            drawSprite(kAbilityCardsDict, kCardBackTexture, kOverlayCard.x + dx, kOverlayCard.y, kOverlayCard.width,
                       kOverlayCard.height, 0.0f, 255, 255, 255, 255);
        return;
    }

    const AbilityCard& card = cardAt(catalogue, id);
    const CardTier tier = tierOf(id);
    // The Dead Eye slot always takes the Dead Eye tints; the passive slots
    // take their card's category, which has no tint unless it is passive.
    const bool passive = card.category == CardCategory::Combat || card.category == CardCategory::Recovery ||
                         card.category == CardCategory::Defense;
    const TierTint* tint = slot == 0 ? findTierTint(CardCategory::DeadEye, tier)
                                     : (passive ? findTierTint(card.category, tier) : nullptr);
    if (tint) {
        if (slot == 0 && kDeadEyeFrameByCentre[tier])
            drawSpriteByCentre(kAbilityCardsDict, kCardFrameTexture, kDeadEyeFrameCentreX, kDeadEyeFrameCentreY,
                               kOverlayFrame.width, kOverlayFrame.height, 0.0f, tint->red, tint->green, tint->blue, 255);
        else
            drawSprite(kAbilityCardsDict, kCardFrameTexture, kOverlayFrame.x + dx, kOverlayFrame.y,
                       kOverlayFrame.width, kOverlayFrame.height, 0.0f, tint->red, tint->green, tint->blue, 255);
    }
    drawSprite(card.textureDictionary, card.textureName, kOverlayCard.x + dx, kOverlayCard.y, kOverlayCard.width,
               kOverlayCard.height, 0.0f, 255, 255, 255, 255);
    if (const char* numeral = tierNumeralText(tier)) {
        PageText place = kOverlayNumeral;
        place.x += dx;
        drawPageText(place, numeral);
    }
}

bool drawWheelOverlay(const AbilityCard* catalogue, bool& wheelOverlayHidden) {
    if (isControlActive(hashName(kNextWheelControl))) wheelOverlayHidden = true;
    // Read after the next-page control, so a report of it while the wheel
    // is closed is cleared again in the same frame.
    if (!isControlActive(hashName(kOpenWheelControl)) || !isUiStateActive(kWheelUiState)) {
        wheelOverlayHidden = false;
        return false;
    }
    if (wheelOverlayHidden) return false;

    drawSpriteByCentre(kFeedsDict, kHelpTextBackgroundTexture, kBackdropCentreX, kBackdropCentreY, kBackdropWidth,
                       kBackdropHeight, 0.0f, kBackdropRed, kBackdropGreen, kBackdropBlue, kBackdropAlpha);
    for (int32_t slot = 0; slot < kLoadoutSlots; ++slot) drawOverlaySlot(catalogue, slot);
    return true;
}

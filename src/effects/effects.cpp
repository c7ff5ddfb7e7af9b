// The card effect pass.
//
// Every frame, whatever the menu shows, applyCardEffects runs the block of
// each equipped card in a fixed order (kCardBlocks, at the bottom of the
// file): the Dead Eye blocks, the combat blocks, the recovery blocks, then
// the defense blocks. The blocks turn game switches on and off, heal the
// player and the horse, add Dead Eye, set per-player game values, and build
// up two multipliers: one for the damage the player deals, one for the damage
// the player takes. The pass ends by clearing the player's damage record and
// applying both multipliers, floored so that the game never gets zero or less.
//
// A block reads its values from the tier of the card that switches it on:
// one small table of three entries (tiers I, II, III) per value. A tier
// outside 1..3 skips only the step that needs the value.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Pass values and helpers
//   [SECTION] Dead Eye blocks
//   [SECTION] Combat blocks
//   [SECTION] Recovery blocks
//   [SECTION] Defense blocks
//   [SECTION] The pass
#include "effects/effects.h"

#include <iterator>

#include "cards/cards.h"
#include "host/natives.h"

namespace {

// [SECTION] Constants

constexpr int32_t kRegenPeriodMs = 1000;          // a Dead Eye heal (two cards share it), at most once per period
constexpr int32_t kPatiencePeriodMs = 1000;       // one patience tick per period
constexpr int32_t kPatienceMaxTicks = 15;         // the patience counter stops here
constexpr int32_t kDeadEyeGiftPeriodMs = 15000;   // "Live For The Fight" gift, at most once per period
constexpr int32_t kHitStreakLifetimeMs = 10000;   // a hit streak lapses this long after its last hit
constexpr int32_t kMaxHitStreak = 10;             // hits counted at most

constexpr int32_t kClearedSwitch = 14;            // turned off at the start of every pass
constexpr int32_t kLassoSwitch = 20;              // "Hangman"
constexpr int32_t kSinglePurposeSwitch = 1;       // "Of Single Purpose"
constexpr float kSlipperyValueInDeadEye = 0.3f;   // "Slippery Bastard" while Dead Eye is active
constexpr float kSlipperyValueOutside = 1.0f;     // "Slippery Bastard" otherwise
constexpr float kLowHealth = 20.0f;               // "Necessity Breeds" acts below this health reading
constexpr float kHighStamina = 75.0f;             // "Iron Lung" and "Peak Condition" act above this stamina reading
constexpr float kIronLungValue = 2.0f;            // per-player stamina value while "Iron Lung" is equipped
constexpr float kIronLungValueWithout = 1.0f;     // the same value in every pass without it
constexpr float kGiftOfFocusDealt = 0.9f;         // replaced by the pass's own dealt multiplier at its end
constexpr float kSinglePurposePenalty = 0.1f;     // taken multiplier added when its ped test fails, any tier
constexpr float kMultiplierFloor = 0.1f;          // applied instead of a multiplier at or below zero

// The switches a Dead Eye block sets together, in this order.
constexpr int32_t kDeadEyeSwitchGroup[] = {4, 7, 8, 9, 10, 12, 18, 21, 22};
// Each switch of the group once, and never the one the pass clears first.
constexpr bool isSwitchGroupSound() {
    for (size_t i = 0; i < std::size(kDeadEyeSwitchGroup); ++i) {
        if (kDeadEyeSwitchGroup[i] == kClearedSwitch) return false;
        for (size_t j = i + 1; j < std::size(kDeadEyeSwitchGroup); ++j)
            if (kDeadEyeSwitchGroup[i] == kDeadEyeSwitchGroup[j]) return false;
    }
    return true;
}
static_assert(isSwitchGroupSound(), "the Dead Eye switch group names each switch once");

// Per-tier values, entry 0 for tier I. "Step" tables are magnitudes: the
// block says whether it adds or takes away.
constexpr int32_t kMomentHeal[kMaxTier] = {20, 30, 40};              // health, "A Moment To Recuperate"
constexpr int32_t kInspirationHeal[kMaxTier] = {10, 15, 25};         // health, "Quite An Inspiration"
constexpr float kFocusFireDealt[kMaxTier] = {1.1f, 1.15f, 1.25f};    // dealt multiplier set, "Focus Fire"
constexpr float kSlowAndSteadyTaken[kMaxTier] = {0.8f, 0.7f, 0.5f};  // taken multiplier set, "Slow And Steady"
constexpr float kMultiplierStep[kMaxTier] = {0.1f, 0.15f, 0.25f};    // one condition's raise or cut
constexpr float kPerCountStep[kMaxTier] = {0.02f, 0.03f, 0.04f};     // cut per hit or per group member
constexpr float kPatienceMaxBonus[kMaxTier] = {0.1f, 0.15f, 0.25f};  // bonus after kPatienceMaxTicks ticks
constexpr float kHangmanValue[kMaxTier] = {5.0f, 15.0f, 25.0f};      // lasso value, "Hangman"
constexpr float kDeadEyeGift[kMaxTier] = {5.0f, 10.0f, 15.0f};       // Dead Eye added, "Kick In The Butt" and "Live For The Fight"
constexpr float kHorseStaminaRestore[kMaxTier] = {10.0f, 15.0f, 25.0f};  // "Ride Like The Wind"
constexpr int32_t kHorseHealthRestore[kMaxTier] = {10, 15, 25};           // "Ride Like The Wind"
constexpr float kComeBackStrongerValue[kMaxTier] = {0.8f, 0.6f, 0.4f};    // "Come Back Stronger"
constexpr float kUnblinkingEyeValue[kMaxTier] = {12.0f, 10.0f, 8.0f};      // "The Unblinking Eye", per second

// [SECTION] Pass values and helpers

// What one pass works on; starts afresh in every pass.
struct EffectPass {
    int32_t playerPed;
    int32_t playerMount;
    float dealtMultiplier;  // 1.0 at the start of the pass
    float takenMultiplier;  // 1.0 at the start of the pass
};

// The entry of `table` for the tier at which `card` is owned, or null for a
// tier outside 1..3.
template <typename T>
const T* atTier(const T (&table)[kMaxTier], CardId card) {
    const CardTier tier = tierOf(card);
    return tier >= 1 && tier <= kMaxTier ? &table[tier - 1] : nullptr;
}

// A due time has come when it is strictly before the game time read now.
bool isDue(int32_t dueTime) { return dueTime < getGameTimer(); }

// The game time read now plus `periodMs`. Added as unsigned so that a game
// timer near the top of its range wraps instead of overflowing.
int32_t dueTimeAfter(int32_t periodMs) {
    return static_cast<int32_t>(static_cast<uint32_t>(getGameTimer()) + static_cast<uint32_t>(periodMs));
}

// True when the damage query reports a hit since the record was last cleared.
bool wasHit(int32_t playerPed, CardEffectState& state) {
    return getPedDamageRecord(playerPed, &state.damageDetail) && state.damageDetail != 0;
}

void setDeadEyeSwitchGroup(bool on) {
    for (int32_t number : kDeadEyeSwitchGroup) setAbilitySwitch(number, on);
}

// [SECTION] Dead Eye blocks

// "A Moment To Recuperate": heals while Dead Eye is active, once per period.
void applyMomentToRecuperate(EffectPass&, CardEffectState& state) {
    setAbilitySwitch(kClearedSwitch, true);
    setDeadEyeSwitchGroup(true);
    setDeadEyeModeValue(false);
    if (isDue(state.regenDueTime) && isDeadEyeActive()) {
        if (const int32_t* heal = atTier(kMomentHeal, kMomentToRecuperate)) damagePed(getPlayerPed(), -*heal);
        state.regenDueTime = dueTimeAfter(kRegenPeriodMs);
    }
}

// "Focus Fire": sets the dealt multiplier, in Dead Eye or not.
void applyFocusFire(EffectPass& pass, CardEffectState&) {
    setDeadEyeSwitchGroup(true);
    if (const float* dealt = atTier(kFocusFireDealt, kFocusFire)) pass.dealtMultiplier = *dealt;
    setDeadEyeModeName("focusfire");
    setDeadEyeModeValue(false);
}

// "Paint It Black": switches and mode value only.
void applyPaintItBlack(EffectPass&, CardEffectState&) {
    setDeadEyeSwitchGroup(false);
    setDeadEyeModeValue(true);
}

// "Slow And Steady": less damage taken, and no running, while in Dead Eye.
void applySlowAndSteady(EffectPass& pass, CardEffectState&) {
    setDeadEyeSwitchGroup(true);
    if (isDeadEyeActive()) {
        if (const float* taken = atTier(kSlowAndSteadyTaken, kSlowAndSteady)) pass.takenMultiplier = *taken;
        capPedMoveRate(getPlayerPed());
        setDeadEyeModeValue(false);
    }
}

// "Quite An Inspiration": heals while Dead Eye is active, once per period
// (the same timer as "A Moment To Recuperate").
void applyQuiteAnInspiration(EffectPass&, CardEffectState& state) {
    setDeadEyeSwitchGroup(true);
    setDeadEyeModeValue(false);
    if (isDeadEyeActive() && isDue(state.regenDueTime) && isDeadEyeActive()) {
        if (const int32_t* heal = atTier(kInspirationHeal, kQuiteAnInspiration)) damagePed(getPlayerPed(), -*heal);
        state.regenDueTime = dueTimeAfter(kRegenPeriodMs);
    }
}

// "Slippery Bastard": its value while in Dead Eye, the neutral value outside.
void applySlipperyBastard(EffectPass&, CardEffectState&) {
    setDeadEyeSwitchGroup(false);
    setDeadEyeModeValue(false);
    native9682AF60(isDeadEyeActive() ? kSlipperyValueInDeadEye : kSlipperyValueOutside);
}

// [SECTION] Combat blocks

// Two-weapon block, switched on by "Horseman": both weapon slots hold weapons
// that pass the weapon test.
void applyHorseman(EffectPass& pass, CardEffectState&) {
    Hash first = 0, second = 0;
    getPedWeaponInSlot(pass.playerPed, &first, 0);
    getPedWeaponInSlot(pass.playerPed, &second, 1);
    if (native705BE297(first) && native705BE297(second))
        if (const float* step = atTier(kMultiplierStep, kHorseman)) pass.dealtMultiplier += *step;
}

// Mounted block, switched on by "Sharpshooter".
void applySharpshooter(EffectPass& pass, CardEffectState&) {
    if (isPedMounted(pass.playerPed))
        if (const float* step = atTier(kMultiplierStep, kSharpshooter)) pass.dealtMultiplier += *step;
}

// Low-health block, "Necessity Breeds".
void applyNecessityBreeds(EffectPass& pass, CardEffectState&) {
    if (getPlayerHealth() < kLowHealth)
        if (const float* step = atTier(kMultiplierStep, kNecessityBreeds)) pass.dealtMultiplier += *step;
}

// Patience block, "Landons Patience": once per period a tick counts the time
// since the player last shot and sets the dealt multiplier to 1.0 plus a bonus
// that grows with the count; shooting starts the count again.
void applyLandonsPatience(EffectPass& pass, CardEffectState& state) {
    const int32_t now = getGameTimer();
    int32_t count = state.patienceSeconds;
    if (state.patienceTickTime < now) {
        if (count < kPatienceMaxTicks) ++count;
        if (const float* maxBonus = atTier(kPatienceMaxBonus, kLandonsPatience))
            state.patienceBonus = *maxBonus * static_cast<float>(count) / static_cast<float>(kPatienceMaxTicks);
        // Replaces what the blocks before it gave; the blocks after it add to it.
        pass.dealtMultiplier = state.patienceBonus + 1.0f;
        state.patienceTickTime = dueTimeAfter(kPatiencePeriodMs);
    }
    if (isPedShooting(pass.playerPed)) count = 0;
    state.patienceSeconds = count;
}

// Combat block of "Of Single Purpose" (its defense block runs later).
void applySinglePurposeCombat(EffectPass& pass, CardEffectState&) {
    if (native04D7F336())
        if (const float* step = atTier(kMultiplierStep, kOfSinglePurpose)) pass.dealtMultiplier += *step;
}

// Lasso block, "Hangman".
void applyHangman(EffectPass&, CardEffectState&) {
    setAbilitySwitch(kLassoSwitch, true);
    if (const float* value = atTier(kHangmanValue, kHangman)) native43F50A7C(*value);
}

// [SECTION] Recovery blocks

// "Iron Lung": the stamina value while equipped, and less damage taken while
// the stamina reading is high.
void applyIronLung(EffectPass& pass, CardEffectState&) {
    nativeFECA17CF(kIronLungValue);
    if (getPlayerStamina() > kHighStamina)
        if (const float* step = atTier(kMultiplierStep, kIronLung)) pass.takenMultiplier -= *step;
}

// "Iron Lung" not equipped: its value goes back to neutral in every such pass.
void resetIronLung(EffectPass&, CardEffectState&) { nativeFECA17CF(kIronLungValueWithout); }

// "Kick In The Butt": Dead Eye for a hit.
void applyKickInTheButt(EffectPass& pass, CardEffectState& state) {
    if (wasHit(pass.playerPed, state)) {
        if (const float* gift = atTier(kDeadEyeGift, kKickInTheButt)) addDeadEye(*gift);
        state.damageDetail = 0;
    }
}

// "Live For The Fight": Dead Eye once per period while the ped condition is 0.
void applyLiveForTheFight(EffectPass& pass, CardEffectState& state) {
    if (!native4859F1FC(pass.playerPed) && isDue(state.deadEyeTickTime)) {
        if (const float* gift = atTier(kDeadEyeGift, kLiveForTheFight)) addDeadEye(*gift);
        state.deadEyeTickTime = dueTimeAfter(kDeadEyeGiftPeriodMs);
    }
}

// "Ride Like The Wind": the horse's stamina and health for a hit taken mounted.
void applyRideLikeTheWind(EffectPass& pass, CardEffectState& state) {
    if (isPedMounted(pass.playerPed) && wasHit(pass.playerPed, state)) {
        const float* stamina = atTier(kHorseStaminaRestore, kRideLikeTheWind);
        const int32_t* health = atTier(kHorseHealthRestore, kRideLikeTheWind);
        if (stamina && health) {
            changePedStamina(pass.playerMount, -*stamina);
            damagePed(pass.playerMount, -*health);
        }
        state.damageDetail = 0;
    }
}

// "Come Back Stronger": a per-player value, in every pass.
void applyComeBackStronger(EffectPass&, CardEffectState&) {
    if (const float* value = atTier(kComeBackStrongerValue, kComeBackStronger)) native535ED460(*value);
}

// "Peak Condition": lowers the dealt multiplier while the stamina reading is high.
void applyPeakCondition(EffectPass& pass, CardEffectState&) {
    if (getPlayerStamina() > kHighStamina)
        if (const float* step = atTier(kMultiplierStep, kPeakCondition)) pass.dealtMultiplier -= *step;
}

// "The Gift of Focus": a dealt multiplier that the end of the pass replaces in
// the same frame, so the card leaves no lasting effect.
void applyGiftOfFocus(EffectPass&, CardEffectState&) { setDamageDealtMultiplier(kGiftOfFocusDealt); }

// [SECTION] Defense blocks

// "Fool Me Once": each hit lengthens a streak that cuts the damage taken per
// hit; the streak lapses some time after its last hit.
void applyFoolMeOnce(EffectPass& pass, CardEffectState& state) {
    if (wasHit(pass.playerPed, state)) {
        state.hitStreakExpiry = dueTimeAfter(kHitStreakLifetimeMs);
        state.damageDetail = 0;
        if (state.hitStreak < kMaxHitStreak) ++state.hitStreak;
    }
    if (state.hitStreakExpiry < getGameTimer()) {
        state.hitStreak = 0;
        return;
    }
    if (state.hitStreak > 0)
        if (const float* step = atTier(kPerCountStep, kFoolMeOnce))
            pass.takenMultiplier -= static_cast<float>(state.hitStreak) * *step;
}

// "Friends For Life": less damage taken while mounted.
void applyFriendsForLife(EffectPass& pass, CardEffectState&) {
    if (isPedMounted(pass.playerPed))
        if (const float* step = atTier(kMultiplierStep, kFriendsForLife)) pass.takenMultiplier -= *step;
}

// "Strength in Numbers": less damage taken per member of the player's group.
void applyStrengthInNumbers(EffectPass& pass, CardEffectState&) {
    int32_t firstOut = 0, members = 0;
    getGroupSize(getPlayerGroup(), &firstOut, &members);
    if (members > 0)
        if (const float* step = atTier(kPerCountStep, kStrengthInNumbers))
            pass.takenMultiplier -= static_cast<float>(members) * *step;
}

// "Hunker Down": less damage taken in cover.
void applyHunkerDown(EffectPass& pass, CardEffectState&) {
    if (isPedInCover(pass.playerPed))
        if (const float* step = atTier(kMultiplierStep, kHunkerDown)) pass.takenMultiplier -= *step;
}

// "To Fight Another Day": less damage taken while sprinting (either test).
void applyToFightAnotherDay(EffectPass& pass, CardEffectState&) {
    if (native57E457CD(pass.playerPed) || nativeC5286FFC(pass.playerPed))
        if (const float* step = atTier(kMultiplierStep, kToFightAnotherDay)) pass.takenMultiplier -= *step;
}

// "The Unblinking Eye": the two drain values, in every pass. Both natives
// take a float: a whole number there reaches the game as a float of about
// 1e-44, in effect 0, which is what the game's own scripts pass to clear
// the value again.
void applyUnblinkingEye(EffectPass&, CardEffectState&) {
    if (const float* value = atTier(kUnblinkingEyeValue, kUnblinkingEye)) {
        nativeB783F759(*value);
        nativeE0D6C2A1(*value);
    }
}

// "Take the Pain Away": less damage taken while the held weapon passes its test.
void applyTakeThePainAway(EffectPass& pass, CardEffectState&) {
    Hash weapon = 0;
    getPedWeaponInSlot(pass.playerPed, &weapon);
    if (native959383DC(weapon))
        if (const float* step = atTier(kMultiplierStep, kTakeThePainAway)) pass.takenMultiplier -= *step;
}

// Defense block of "Of Single Purpose": less damage taken while its ped test
// passes, more otherwise.
void applySinglePurposeDefense(EffectPass& pass, CardEffectState&) {
    setAbilitySwitch(kSinglePurposeSwitch, true);
    if (nativeFB4891BD(pass.playerPed)) {
        if (const float* step = atTier(kMultiplierStep, kOfSinglePurpose)) pass.takenMultiplier -= *step;
    } else {
        pass.takenMultiplier += kSinglePurposePenalty;
    }
}

// [SECTION] The pass

using BlockFn = void (*)(EffectPass&, CardEffectState&);

// One block of the pass: it runs when `card` is equipped (whenEquipped) or
// when it is not (whenNotEquipped); a null function does nothing, but the
// equip query is still made.
struct CardBlock {
    CardId card;
    BlockFn whenEquipped;
    BlockFn whenNotEquipped;
};

// The blocks in the order the pass runs them. The card that switches each
// block on is part of the block: "Horseman" switches the two-weapon block,
// "Sharpshooter" the mounted block, "Of Single Purpose" both a combat and a
// defense block.
constexpr CardBlock kCardBlocks[] = {
    // Dead Eye
    {kMomentToRecuperate, applyMomentToRecuperate, nullptr},
    {kFocusFire, applyFocusFire, nullptr},
    {kPaintItBlack, applyPaintItBlack, nullptr},
    {kSlowAndSteady, applySlowAndSteady, nullptr},
    {kQuiteAnInspiration, applyQuiteAnInspiration, nullptr},
    {kSlipperyBastard, applySlipperyBastard, nullptr},
    // Combat
    {kHorseman, applyHorseman, nullptr},
    {kSharpshooter, applySharpshooter, nullptr},
    {kNecessityBreeds, applyNecessityBreeds, nullptr},
    {kLandonsPatience, applyLandonsPatience, nullptr},
    {kOfSinglePurpose, applySinglePurposeCombat, nullptr},
    {kHangman, applyHangman, nullptr},
    // Recovery
    {kIronLung, applyIronLung, resetIronLung},
    {kKickInTheButt, applyKickInTheButt, nullptr},
    {kLiveForTheFight, applyLiveForTheFight, nullptr},
    {kRideLikeTheWind, applyRideLikeTheWind, nullptr},
    {kComeBackStronger, applyComeBackStronger, nullptr},
    {kPeakCondition, applyPeakCondition, nullptr},
    {kGiftOfFocus, applyGiftOfFocus, nullptr},
    {kStrangeMedicine, nullptr, nullptr},
    {kColdBlooded, nullptr, nullptr},
    // Defense
    {kFoolMeOnce, applyFoolMeOnce, nullptr},
    {kFriendsForLife, applyFriendsForLife, nullptr},
    {kStrengthInNumbers, applyStrengthInNumbers, nullptr},
    {kHunkerDown, applyHunkerDown, nullptr},
    {kToFightAnotherDay, applyToFightAnotherDay, nullptr},
    {kUnblinkingEye, applyUnblinkingEye, nullptr},
    {kTakeThePainAway, applyTakeThePainAway, nullptr},
    {kOfSinglePurpose, applySinglePurposeDefense, nullptr},
};
// Every block belongs to a card of the catalogue.
constexpr bool everyBlockHasACard() {
    for (const CardBlock& block : kCardBlocks)
        if (block.card < kFirstDeadEyeCard || block.card > kLastPassiveCard) return false;
    return true;
}
static_assert(everyBlockHasACard(), "each block is switched by a card");

}  // namespace

// A value at or below zero, or not a number, fails the comparison and becomes
// the floor; a positive value stands, however small.
float flooredMultiplier(float multiplier) { return multiplier > 0.0f ? multiplier : kMultiplierFloor; }

void applyCardEffects(int32_t playerPed, int32_t playerMount, CardEffectState& state) {
    setAbilitySwitch(kClearedSwitch, false);
    setDeadEyeModeName("");
    EffectPass pass = {playerPed, playerMount, 1.0f, 1.0f};

    for (const CardBlock& block : kCardBlocks) {
        const BlockFn apply = isCardEquipped(block.card) ? block.whenEquipped : block.whenNotEquipped;
        if (apply) apply(pass, state);
    }

    // The next pass's damage query reports only hits taken after this point.
    clearPedDamageRecord(playerPed);
    const float taken = flooredMultiplier(pass.takenMultiplier);
    const float dealt = flooredMultiplier(pass.dealtMultiplier);
    setDamageTakenMultiplier(taken);
    setDamageDealtMultiplier(dealt);
}

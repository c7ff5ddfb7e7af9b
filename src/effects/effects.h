// The card effect pass: every frame, whatever the menu shows, the equipped
// cards act on the player at their tiers, and the damage multipliers they
// build up are applied at the end of the pass.
#pragma once

#include <cstdint>

// Timers and counters of the effects that span frames. Zeroed when the
// script starts and never reset (removing a card leaves its fields as they are).
struct CardEffectState {
    int32_t regenDueTime;      // game ms; next Dead Eye heal (cards 1 and 5 share it)
    int32_t patienceTickTime;  // game ms; next patience tick (card 11)
    int32_t patienceSeconds;   // ticks since the player last shot, 0..15
    float patienceBonus;       // last patience bonus computed
    int32_t deadEyeTickTime;   // game ms; next Dead Eye gift (card 17)
    int32_t hitStreak;         // hits while the streak lasts, 0..10 (card 25)
    int32_t hitStreakExpiry;   // game ms at which the streak lapses
    int32_t damageDetail;      // out-value of the damage query (cards 16, 18, 25)
};

void applyCardEffects(int32_t playerPed, int32_t playerMount, CardEffectState& state);

// The multiplier the pass hands the game for a built-up value: 0.1 for a value
// at or below zero or not a number, the value itself otherwise.
float flooredMultiplier(float multiplier);

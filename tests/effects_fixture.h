// A fixture for the card effect pass: the plug-in runs in the simulated world
// (tests/world_fixture.h), whose state the test sets between frames (Dead
// Eye, mounted, health, stamina, group size, weapons, ...), with a loadout put
// straight into the collection after the start-up frame. Each pass's two
// multipliers are read from the last calls that apply them in that frame.
//
//   world.deadEyeActive = true;
//   equip({{kFocusFire, 3}});
//   EXPECT_NEAR(dealtIn(runPass()), 1.25f, 1e-6);
#pragma once

#include <vector>

#include "cards/cards.h"
#include "world_fixture.h"

namespace effects_test {

// Weapons by the tests they pass: a sidearm passes the slot weapon test (two
// can be held at once), a melee weapon the held weapon test, a long arm neither.
constexpr const char* kSidearm = "WEAPON_REVOLVER_CATTLEMAN";
constexpr const char* kMelee = "WEAPON_MELEE_KNIFE";
constexpr const char* kLongArm = "WEAPON_RIFLE_VARMINT";

inline sim::WorldWeapon weapon(const char* name) { return {name, sim::nameHash(name)}; }

// The two slot weapons: a sidearm where `passes`, else a long arm.
inline void armSlots(sim::World& w, bool firstPasses, bool secondPasses) {
    w.weaponSlots[0] = weapon(firstPasses ? kSidearm : kLongArm);
    w.weaponSlots[1] = weapon(secondPasses ? kSidearm : kLongArm);
}

// The weapon in hand: a melee weapon where `passes`, else a long arm.
inline void holdWeapon(sim::World& w, bool passes) { w.weaponInHand = weapon(passes ? kMelee : kLongArm); }

inline void setHealth(sim::World& w, float health) { sim::findPed(w, w.playerPed)->health = health; }
inline void setStamina(sim::World& w, float stamina) { sim::findPed(w, w.playerPed)->stamina = stamina; }

// The Dead Eye switch group, in the order the pass sets it.
constexpr int32_t kDeadEyeSwitches[] = {4, 7, 8, 9, 10, 12, 18, 21, 22};

struct Equipped {
    CardId card;
    CardTier tier;
};

class EffectsTest : public WorldTest {
protected:
    // The player is hit (for no health) before every pass while set: the
    // damage record the pass reads, and clears, is set again each frame.
    bool hitEveryPass = false;

    EffectsTest() { resetConditions(); }

    // Every condition a block reads back as a new world has it, the player
    // armed with long arms that pass no weapon test.
    void resetConditions() {
        const sim::World fresh;
        world.deadEyeActive = fresh.deadEyeActive;
        world.mounted = fresh.mounted;
        armSlots(world, false, false);
        holdWeapon(world, false);
        setHealth(world, sim::kPlayerMaxHealth);
        setStamina(world, sim::kMaxStamina);
        world.nextShooting = fresh.nextShooting;
        world.playerCondition = fresh.playerCondition;
        world.pedCondition = fresh.pedCondition;
        world.damageRecord = fresh.damageRecord;
        hitEveryPass = false;
        world.groupMembers = fresh.groupMembers;
        world.inCover = fresh.inCover;
        world.sprinting = fresh.sprinting;
        world.running = fresh.running;
        world.pedTest = fresh.pedTest;
    }

    // Runs the start-up frame if it has not run (start-up clears the
    // collection), then puts `cards` into the loadout slots in order at their
    // tiers; the remaining slots are emptied. The next pass sees the loadout.
    void equip(const std::vector<Equipped>& cards) {
        if (host.frame() == 0) host.runFrames(1);
        for (CardId& slot : g_loadout) slot = 0;
        for (size_t i = 0; i < cards.size() && i < kLoadoutSlots; ++i) {
            g_loadout[i] = cards[i].card;
            g_cardTier[cards[i].card] = cards[i].tier;
        }
    }

    // Runs one frame and returns its index for the call queries.
    int runPass() {
        host.runFrames(1);
        return host.frame() - 1;
    }

    // The multipliers the pass of `frame` applied (the last such calls of it).
    float takenIn(int frame) const { return lastIn(h::setDamageTakenMultiplier, frame)->f(0); }
    float dealtIn(int frame) const { return lastIn(h::setDamageDealtMultiplier, frame)->f(1); }

    const sim::Call* lastIn(uint64_t hash, int frame) const {
        const std::vector<const sim::Call*> calls = host.callsTo(hash, frame);
        if (calls.empty()) {
            ADD_FAILURE() << sim::nativeName(hash) << " not called in frame " << frame;
            static const sim::Call none;
            return &none;
        }
        return calls.back();
    }

    // The state of switch `number` as last set in `frame`: 1 on, 0 off, -1 not set.
    int switchIn(int32_t number, int frame) const {
        int state = -1;
        for (const sim::Call* call : host.callsTo(h::setAbilitySwitch, frame))
            if (call->i(0) == number) state = call->b(1) ? 1 : 0;
        return state;
    }

private:
    void beforeFrame() override {
        if (hitEveryPass) sim::hitPlayer(world, 0);
    }
};

}  // namespace effects_test

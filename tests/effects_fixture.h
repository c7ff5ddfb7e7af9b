// A fixture for the card effect pass: the plug-in runs through the substitute
// host in a world whose answers the test sets (Dead Eye, mounted, hit, stamina,
// group size, ...), with a loadout put straight into the collection after the
// start-up frame. Each pass's two multipliers are read from the last calls
// that apply them in that frame.
#pragma once

#include <vector>

#include "cards/cards.h"
#include "plugin_fixture.h"

namespace effects_test {

constexpr int32_t kPed = 77;    // the player's ped
constexpr int32_t kMount = 88;  // the player's horse
constexpr int32_t kGroup = 55;  // the player's group
// Weapon hashes the weapon queries write: slot 0, slot 1, held in hand.
constexpr uint32_t kSlot0Weapon = 0xA1, kSlot1Weapon = 0xB2, kHeldWeapon = 0xC3;
constexpr int32_t kHitDetail = 7;  // the damage query's out-value for a hit

// What the game answers; a test changes it between frames.
struct World {
    bool deadEye = false;
    bool mounted = false;
    bool firstWeaponPasses = false;   // the weapon test on the slot 0 weapon
    bool secondWeaponPasses = false;  // the weapon test on the slot 1 weapon
    float health = 100.0f;
    bool shooting = false;
    bool playerCondition = false;  // the condition of "Of Single Purpose"'s combat block
    float stamina = 50.0f;
    bool hit = false;  // the damage query reports a hit
    bool liveForTheFightCondition = false;  // non-zero blocks "Live For The Fight"
    int32_t groupMembers = 0;
    bool inCover = false;
    bool firstSprintTest = false;
    bool secondSprintTest = false;
    bool heldWeaponPasses = false;
    bool pedTestPasses = false;  // the ped test of "Of Single Purpose"'s defense block
};

struct Equipped {
    CardId card;
    CardTier tier;
};

class EffectsTest : public PluginTest {
protected:
    World world;

    EffectsTest() {
        using sim::Call;
        using sim::Result;
        host.answer(h::getPlayerPed, Result::ofInt(kPed));
        host.answer(h::getPlayerMount, Result::ofInt(kMount));
        host.answer(h::isDeadEyeActive, [this](const Call&) { return Result::ofBool(world.deadEye); });
        host.answer(h::isPedMounted, [this](const Call& c) { return Result::ofBool(c.i(0) == kPed && world.mounted); });
        host.answer(h::getPedWeaponInSlot, [](const Call& c) {
            // Slot form (ped, out, 1, slot, 1); in-hand form (ped, out, 0, 0, 0).
            const uint32_t weapon = c.i(2) == 1 ? (c.i(3) == 0 ? kSlot0Weapon : kSlot1Weapon) : kHeldWeapon;
            c.writeInt(1, static_cast<int32_t>(weapon));
            return Result::ofBool(true);
        });
        host.answer(h::native705BE297, [this](const Call& c) {
            return Result::ofBool((c.u(0) == kSlot0Weapon && world.firstWeaponPasses) ||
                                  (c.u(0) == kSlot1Weapon && world.secondWeaponPasses));
        });
        host.answer(h::getPlayerHealth, [this](const Call&) { return Result::ofFloat(world.health); });
        host.answer(h::isPedShooting, [this](const Call&) { return Result::ofBool(world.shooting); });
        host.answer(h::native04D7F336, [this](const Call&) { return Result::ofBool(world.playerCondition); });
        host.answer(h::getPlayerStamina, [this](const Call&) { return Result::ofFloat(world.stamina); });
        host.answer(h::getPedDamageRecord, [this](const Call& c) {
            if (world.hit) c.writeInt(1, kHitDetail);
            return Result::ofBool(world.hit);
        });
        host.answer(h::native4859F1FC,
                    [this](const Call&) { return Result::ofBool(world.liveForTheFightCondition); });
        host.answer(h::getPlayerGroup, Result::ofInt(kGroup));
        host.answer(h::getGroupSize, [this](const Call& c) {
            if (c.i(0) == kGroup) {
                c.writeInt(1, 1);
                c.writeInt(2, world.groupMembers);
            }
            return Result::none();
        });
        host.answer(h::isPedInCover, [this](const Call&) { return Result::ofBool(world.inCover); });
        host.answer(h::native57E457CD, [this](const Call&) { return Result::ofBool(world.firstSprintTest); });
        host.answer(h::nativeC5286FFC, [this](const Call&) { return Result::ofBool(world.secondSprintTest); });
        host.answer(h::native959383DC, [this](const Call& c) {
            return Result::ofBool(c.u(0) == kHeldWeapon && world.heldWeaponPasses);
        });
        host.answer(h::nativeFB4891BD, [this](const Call&) { return Result::ofBool(world.pedTestPasses); });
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
};

}  // namespace effects_test

// Every card's block answers to its own card and to no other: each of the 33
// cards is equipped alone at tier III in a world where every condition of
// every block holds, and the pass must make exactly the calls that card
// causes (beyond those of a pass with nothing equipped) and apply the
// multipliers it sets. The cards without effect change nothing. Every call
// of the pass names the player (index 0), the player's ped or the horse, as
// the game must receive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "effects_fixture.h"

namespace effects_test {
namespace {

// [SECTION] The calls of a pass, as text

std::string who(const sim::World& world, int32_t ped) {
    return ped == world.playerPed ? "player" : ped == world.playerHorse ? "horse" : std::to_string(ped);
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The calls of the frame that change the game, each as a line of text; the
// two multipliers applied last are left out (the test reads them apart).
std::vector<std::string> effectCalls(const sim::Host& host, const sim::World& world, int frame) {
    std::vector<std::string> lines;
    const std::vector<const sim::Call*> calls = host.callsInFrame(frame);
    const sim::Call* lastTaken = nullptr;
    const sim::Call* lastDealt = nullptr;
    for (const sim::Call* c : calls) {
        if (c->hash == h::setDamageTakenMultiplier) lastTaken = c;
        if (c->hash == h::setDamageDealtMultiplier) lastDealt = c;
    }
    for (const sim::Call* c : calls) {
        const uint64_t n = c->hash;
        if (n == h::setAbilitySwitch) lines.push_back("switch " + std::to_string(c->i(0)) + (c->b(1) ? " on" : " off"));
        else if (n == h::setDeadEyeModeValue) lines.push_back("mode value " + std::to_string(c->b(1) ? 1 : 0));
        else if (n == h::setDeadEyeModeName) lines.push_back("mode name " + c->s(1));
        else if (n == h::damagePed) lines.push_back("damagePed " + who(world, c->i(0)) + " " + std::to_string(c->i(1)));
        else if (n == h::capPedMoveRate)
            lines.push_back("capPedMoveRate " + who(world, c->i(0)) + " " + number(c->f(1)));
        else if (n == h::native9682AF60) lines.push_back("native9682AF60 " + number(c->f(0)));
        else if (n == h::native43F50A7C) lines.push_back("native43F50A7C " + number(c->f(1)));
        else if (n == h::nativeFECA17CF) lines.push_back("nativeFECA17CF " + number(c->f(1)));
        else if (n == h::addDeadEye) lines.push_back("addDeadEye " + number(c->f(1)));
        else if (n == h::changePedStamina)
            lines.push_back("changePedStamina " + who(world, c->i(0)) + " " + number(c->f(1)));
        else if (n == h::native535ED460) lines.push_back("native535ED460 " + number(c->f(1)));
        else if (n == h::nativeB783F759) lines.push_back("nativeB783F759 " + number(c->f(1)));
        else if (n == h::nativeE0D6C2A1) lines.push_back("nativeE0D6C2A1 " + number(c->f(1)));
        else if (n == h::setDamageDealtMultiplier && c != lastDealt) lines.push_back("dealt " + number(c->f(1)));
        else if (n == h::setDamageTakenMultiplier && c != lastTaken) lines.push_back("taken " + number(c->f(0)));
    }
    return lines;
}

// `lines` without one of each of `removed`, sorted.
std::vector<std::string> without(std::vector<std::string> lines, const std::vector<std::string>& removed) {
    for (const std::string& line : removed) {
        auto found = std::find(lines.begin(), lines.end(), line);
        if (found != lines.end()) lines.erase(found);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// [SECTION] The cards

std::vector<std::string> deadEyeGroup(bool on) {
    std::vector<std::string> lines;
    for (int32_t number : kDeadEyeSwitches) lines.push_back("switch " + std::to_string(number) + (on ? " on" : " off"));
    return lines;
}

std::vector<std::string> plus(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

struct CardCase {
    CardId card;
    std::vector<std::string> calls;    // beyond those of an empty loadout
    std::vector<std::string> replaces; // calls of an empty loadout it does not make
    float dealt;
    float taken;
};

void PrintTo(const CardCase& c, std::ostream* os) { *os << "card " << c.card; }

const float kRaised = 1.0f + 0.25f;   // tier III's raise of the dealt multiplier
const float kLowered = 1.0f - 0.25f;  // tier III's cut of either multiplier

const std::vector<CardCase> kCardCases = {
    {kMomentToRecuperate, plus(deadEyeGroup(true), {"switch 14 on", "mode value 0", "damagePed player -40"}), {}, 1, 1},
    {kFocusFire, plus(deadEyeGroup(true), {"mode name focusfire", "mode value 0"}), {}, kRaised, 1},
    {kPaintItBlack, plus(deadEyeGroup(false), {"mode value 1"}), {}, 1, 1},
    {kSlowAndSteady, plus(deadEyeGroup(true), {"capPedMoveRate player 1.5", "mode value 0"}), {}, 1, 0.5f},
    {kQuiteAnInspiration, plus(deadEyeGroup(true), {"mode value 0", "damagePed player -25"}), {}, 1, 1},
    {kSlipperyBastard, plus(deadEyeGroup(false), {"mode value 0", "native9682AF60 0.3"}), {}, 1, 1},
    {kGunslingersChoice, {}, {}, 1, 1},
    {kHorseman, {}, {}, kRaised, 1},
    {kSharpshooter, {}, {}, kRaised, 1},
    {kNecessityBreeds, {}, {}, kRaised, 1},
    {kLandonsPatience, {}, {}, 0.25f * 1.0f / 15.0f + 1.0f, 1},  // the first tick
    {kTheShortGame, {}, {}, 1, 1},
    {kHangman, {"switch 20 on", "native43F50A7C 25"}, {}, 1, 1},
    {kWinningStreak, {}, {}, 1, 1},
    {kIronLung, {"nativeFECA17CF 2"}, {"nativeFECA17CF 1"}, 1, kLowered},
    {kKickInTheButt, {"addDeadEye 15"}, {}, 1, 1},
    {kLiveForTheFight, {"addDeadEye 15"}, {}, 1, 1},
    {kRideLikeTheWind, {"changePedStamina horse -25", "damagePed horse -25"}, {}, 1, 1},
    {kComeBackStronger, {"native535ED460 0.4"}, {}, 1, 1},
    {kPeakCondition, {}, {}, kLowered, 1},
    {kEyeForAnEye, {}, {}, 1, 1},
    {kGiftOfFocus, {"dealt 0.9"}, {}, 1, 1},
    {kStrangeMedicine, {}, {}, 1, 1},
    {kColdBlooded, {}, {}, 1, 1},
    {kFoolMeOnce, {}, {}, 1, 1.0f - 1.0f * 0.04f},  // a streak of one hit
    {kFriendsForLife, {}, {}, 1, kLowered},
    {kStrengthInNumbers, {}, {}, 1, 1.0f - 2.0f * 0.04f},  // two members
    {kHunkerDown, {}, {}, 1, kLowered},
    {kToFightAnotherDay, {}, {}, 1, kLowered},
    {kUnblinkingEye, {"nativeB783F759 8", "nativeE0D6C2A1 8"}, {}, 1, 1},
    {kTakeThePainAway, {}, {}, 1, kLowered},
    {kOfSinglePurpose, {"switch 1 on"}, {}, kRaised, kLowered},
    {kNeverWithoutOne, {}, {}, 1, 1},
};

// [SECTION] Arguments: whom each call of the pass names

// Natives whose first argument is the player's index (0, the one player).
const uint64_t kPlayerIndexNatives[] = {
    h::getPlayerMount, h::isDeadEyeActive, h::setDeadEyeModeName, h::setDeadEyeModeValue, h::setDamageDealtMultiplier,
    h::getPlayerHealth, h::native04D7F336, h::native43F50A7C, h::nativeFECA17CF, h::getPlayerStamina, h::addDeadEye,
    h::native535ED460, h::getPlayerGroup, h::nativeB783F759, h::nativeE0D6C2A1,
};
// Natives whose first argument is the player's ped.
const uint64_t kPlayerPedNatives[] = {
    h::capPedMoveRate, h::clearPedDamageRecord, h::getPedWeaponInSlot, h::isPedMounted, h::isPedShooting,
    h::getPedDamageRecord, h::native4859F1FC, h::isPedInCover, h::native57E457CD, h::nativeC5286FFC, h::nativeFB4891BD,
};

void expectPlayerNamed(const sim::Host& host, const sim::World& world, int frame) {
    for (const sim::Call* c : host.callsInFrame(frame)) {
        if (std::find(std::begin(kPlayerIndexNatives), std::end(kPlayerIndexNatives), c->hash) !=
            std::end(kPlayerIndexNatives)) {
            EXPECT_EQ(c->i(0), 0) << sim::nativeName(c->hash) << " names player " << c->i(0);
        }
        if (std::find(std::begin(kPlayerPedNatives), std::end(kPlayerPedNatives), c->hash) !=
            std::end(kPlayerPedNatives)) {
            EXPECT_EQ(c->i(0), world.playerPed) << sim::nativeName(c->hash) << " names ped " << c->i(0);
        }
        if (c->hash == h::getGroupSize) {
            EXPECT_EQ(c->i(0), world.playerGroup);
        }
    }
}

// [SECTION] Arguments: every slot of every call of the pass

// What one argument slot of an effect call must hold: a whole number, the
// player's ped, the player's group, an address (an out-variable), the hash
// of a weapon the player holds, or "*": a value a line of effectCalls names.
// Together with those lines, every argument of every call the pass makes is
// held to one value.
struct CallShape {
    uint64_t hash;
    std::vector<std::string> slots;
};

const CallShape kCallShapes[] = {
    {h::isDeadEyeActive, {"0"}},
    {h::setAbilitySwitch, {"*", "*"}},
    {h::setDeadEyeModeName, {"0", "*"}},
    {h::setDeadEyeModeValue, {"0", "*"}},
    {h::damagePed, {"*", "*", "0", "0", "0"}},
    {h::capPedMoveRate, {"ped", "*"}},
    {h::native9682AF60, {"*"}},
    {h::clearPedDamageRecord, {"ped"}},
    {h::setDamageTakenMultiplier, {"*"}},
    {h::setDamageDealtMultiplier, {"0", "*"}},
    {h::getPedWeaponInSlot, {"ped", "address", "1", "0", "1"}},  // the first weapon slot
    {h::getPedWeaponInSlot, {"ped", "address", "1", "1", "1"}},  // the second
    {h::getPedWeaponInSlot, {"ped", "address", "0", "0", "0"}},  // the weapon in hand
    {h::native705BE297, {"weapon"}},
    {h::isPedMounted, {"ped"}},
    {h::getPlayerHealth, {"0"}},
    {h::isPedShooting, {"ped"}},
    {h::native04D7F336, {"0"}},
    {h::native43F50A7C, {"0", "*"}},
    {h::nativeFECA17CF, {"0", "*"}},
    {h::getPlayerStamina, {"0"}},
    {h::getPedDamageRecord, {"ped", "address"}},
    {h::addDeadEye, {"0", "*", "0", "0", "1"}},
    {h::native4859F1FC, {"ped", "0"}},
    {h::changePedStamina, {"*", "*"}},
    {h::native535ED460, {"0", "*"}},
    {h::getPlayerGroup, {"0"}},
    {h::getGroupSize, {"group", "address", "address"}},
    {h::isPedInCover, {"ped", "1", "1"}},
    {h::native57E457CD, {"ped"}},
    {h::nativeC5286FFC, {"ped"}},
    {h::nativeB783F759, {"0", "*"}},
    {h::nativeE0D6C2A1, {"0", "*"}},
    {h::native959383DC, {"weapon"}},
    {h::nativeFB4891BD, {"ped", "*"}},
};

bool slotFits(const std::string& want, uint64_t slot, const sim::World& world) {
    if (want == "*") return true;
    if (want == "ped") return slot == static_cast<uint32_t>(world.playerPed);
    if (want == "group") return slot == static_cast<uint32_t>(world.playerGroup);
    if (want == "address") return (slot >> 32) != 0;  // every address of this 64-bit build lies above 4 GiB
    if (want == "weapon") {
        for (const sim::WorldWeapon* held : {&world.weaponInHand, &world.weaponSlots[0], &world.weaponSlots[1]})
            if (slot == held->hash) return true;
        return false;
    }
    return slot == std::stoull(want);
}

// Each call of the frame to a native of kCallShapes fits one of its shapes.
void expectEverySlotPinned(const sim::Host& host, const sim::World& world, int frame) {
    for (const sim::Call* c : host.callsInFrame(frame)) {
        bool shaped = false, fits = false;
        for (const CallShape& shape : kCallShapes) {
            if (shape.hash != c->hash) continue;
            shaped = true;
            bool all = c->argc == static_cast<int>(shape.slots.size());
            for (int n = 0; all && n < c->argc; ++n) all = slotFits(shape.slots[n], c->raw(n), world);
            fits |= all;
        }
        if (!shaped) continue;
        std::string args;
        for (int n = 0; n < c->argc; ++n) args += (n ? ", " : "") + std::to_string(c->raw(n));
        EXPECT_TRUE(fits) << sim::nativeName(c->hash) << "(" << args << ") fits none of its shapes";
    }
}

class CardBlockTest : public EffectsTest, public ::testing::WithParamInterface<CardCase> {
protected:
    // Every condition of every block holds.
    void everyConditionHolds() {
        world.deadEyeActive = true;
        world.mounted = true;
        armSlots(world, true, true);
        setHealth(world, 10.0f);
        world.playerCondition = true;
        setStamina(world, 80.0f);
        hitEveryPass = true;
        world.pedCondition = false;
        world.groupMembers = 2;
        world.inCover = true;
        world.sprinting = world.running = true;
        holdWeapon(world, true);
        world.pedTest = true;
    }
};

TEST(CardBlockTable, CoversEveryCard) {
    ASSERT_EQ(kCardCases.size(), static_cast<size_t>(kLastPassiveCard));
    for (size_t i = 0; i < kCardCases.size(); ++i) EXPECT_EQ(kCardCases[i].card, static_cast<CardId>(i + 1));
}

TEST_P(CardBlockTest, EquippedAloneTheCardMakesItsOwnCallsAndNoOther) {
    const CardCase& c = GetParam();
    everyConditionHolds();
    equip({});
    const int empty = runPass();
    equip({{c.card, 3}});
    const int frame = runPass();

    EXPECT_EQ(without(effectCalls(host, world, frame), c.calls), without(effectCalls(host, world, empty), c.replaces));
    std::vector<std::string> added = without(effectCalls(host, world, frame), effectCalls(host, world, empty));
    std::vector<std::string> expected = c.calls;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(added, expected);
    EXPECT_FLOAT_EQ(dealtIn(frame), c.dealt);
    EXPECT_FLOAT_EQ(takenIn(frame), c.taken);
    expectPlayerNamed(host, world, frame);
    expectEverySlotPinned(host, world, frame);
}

INSTANTIATE_TEST_SUITE_P(EveryCard, CardBlockTest, ::testing::ValuesIn(kCardCases),
                         [](const auto& info) { return "Card" + std::to_string(info.param.card); });

}  // namespace
}  // namespace effects_test

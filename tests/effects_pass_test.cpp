// The card effect pass as a whole (its opening, its closing and the floor of
// the multipliers) and the Dead Eye cards, driven frame by frame through the
// substitute host.
#include <limits>
#include <vector>

#include "effects/effects.h"
#include "effects_fixture.h"

namespace {

using namespace effects_test;

// [SECTION] The pass

using EffectPassTest = EffectsTest;

// Frame 0 is the start-up frame, and it has to make the same calls as the two after it, so the
// pass already runs there and carries nothing over from one frame to the next.
TEST_F(EffectPassTest, EmptyLoadoutResetsOpensAndClosesEveryPass) {
    host.runFrames(3);
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<uint64_t> order;
        for (const sim::Call* call : host.callsInFrame(frame)) {
            if (call->hash == h::setAbilitySwitch) {
                EXPECT_EQ(call->i(0), 14) << "only switch 14 is set, frame " << frame;
                EXPECT_FALSE(call->b(1));
            }
            // Only these five calls are recorded, in the order they were made. Other calls of the
            // frame may fall between them without failing the comparison.
            if (call->hash == h::setAbilitySwitch || call->hash == h::setDeadEyeModeName ||
                call->hash == h::clearPedDamageRecord || call->hash == h::setDamageTakenMultiplier ||
                call->hash == h::setDamageDealtMultiplier)
                order.push_back(call->hash);
        }
        // The first three open the pass and the two multipliers close it. The comparison is exact,
        // so a call made twice in a frame fails as surely as one missing or out of order.
        const std::vector<uint64_t> expected = {h::setAbilitySwitch, h::setDeadEyeModeName, h::clearPedDamageRecord,
                                                h::setDamageTakenMultiplier, h::setDamageDealtMultiplier};
        EXPECT_EQ(order, expected) << "frame " << frame;
        EXPECT_EQ(lastIn(h::setDeadEyeModeName, frame)->s(1), "");
        EXPECT_EQ(lastIn(h::clearPedDamageRecord, frame)->i(0), kPlayerPed);
        EXPECT_EQ(takenIn(frame), 1.0f);
        EXPECT_EQ(dealtIn(frame), 1.0f);
        // This call takes an integer before its multiplier, which is why dealtIn reads argument 1
        // where takenIn reads argument 0.
        EXPECT_EQ(lastIn(h::setDamageDealtMultiplier, frame)->i(0), 0);
        // Nothing acts on the player: no heal, no Dead Eye, no movement cap.
        EXPECT_EQ(host.count(h::damagePed, frame), 0);
        EXPECT_EQ(host.count(h::addDeadEye, frame), 0);
        EXPECT_EQ(host.count(h::capPedMoveRate, frame), 0);
    }
}

TEST(EffectFloorTest, ValuesAtOrBelowZeroBecomeTheFloorOthersStand) {
    struct Case {
        float value;
        float applied;
    };
    const Case cases[] = {
        {0.0f, 0.1f},   {-0.0f, 0.1f}, {-0.35f, 0.1f}, {-1e30f, 0.1f},
        {0.05f, 0.05f}, {0.1f, 0.1f},  {1.25f, 1.25f}, {std::numeric_limits<float>::denorm_min(),
                                                        std::numeric_limits<float>::denorm_min()},
    };
    for (const Case& c : cases) EXPECT_EQ(flooredMultiplier(c.value), c.applied) << c.value;
    // NaN compares false with everything, so it reaches the floor only if the function tests for
    // "greater than zero". A test for "zero or less" would let NaN through to the multiplier.
    EXPECT_EQ(flooredMultiplier(std::numeric_limits<float>::quiet_NaN()), 0.1f);
}

// The save must be written before the first frame, because start-up fills the collection from it.
// equip is no use here: it runs the start-up frame itself and then writes the loadout directly,
// bypassing the load.
TEST_F(EffectPassTest, LoadoutFromCardsDatActsFromTheFirstFrame) {
    // Indexed by card id, with 0 for cards that have no tier.
    int tiers[40] = {};
    tiers[kFocusFire] = 3;
    tiers[kHunkerDown] = 2;
    writeSave(saveText(tiers, {kFocusFire, kHunkerDown, kEmptyCard, kEmptyCard}));
    world.inCover = true;
    host.runFrames(1);
    EXPECT_NEAR(dealtIn(0), 1.25f, 1e-6);
    EXPECT_NEAR(takenIn(0), 0.85f, 1e-6);
    EXPECT_EQ(lastIn(h::setDeadEyeModeName, 0)->s(1), "focusfire");
}

// [SECTION] Dead Eye cards: switches, named mode and mode value

TEST_F(EffectPassTest, DeadEyeCardsSetTheirSwitchesAndModes) {
    // The last three fields are end states: switchIn and lastIn report the last call of the frame,
    // so a card may override what the opening set. "A Moment To Recuperate" does so, turning
    // switch 14 on after the opening turned it off.
    struct Case {
        const char* what;
        Equipped card;
        bool deadEye;
        int switch14;     // 1 on, 0 off as the pass opens
        int group;        // the Dead Eye switch group: 1 on, 0 off
        bool modeValue;   // the last mode value of the frame
        const char* modeName;
    };
    const Case cases[] = {
        {"A Moment To Recuperate", {kMomentToRecuperate, 1}, false, 1, 1, false, ""},
        {"Focus Fire", {kFocusFire, 2}, false, 0, 1, false, "focusfire"},
        {"Focus Fire at tier 0", {kFocusFire, 0}, false, 0, 1, false, "focusfire"},
        {"Paint It Black", {kPaintItBlack, 3}, true, 0, 0, true, ""},
        {"Slow And Steady in Dead Eye", {kSlowAndSteady, 1}, true, 0, 1, false, ""},
        {"Slow And Steady outside Dead Eye", {kSlowAndSteady, 1}, false, 0, 1, true, ""},
        {"Quite An Inspiration", {kQuiteAnInspiration, 1}, false, 0, 1, false, ""},
        {"Slippery Bastard", {kSlipperyBastard, 1}, false, 0, 0, false, ""},
    };
    // All cases run in one world, one after another. equip empties the slots it does not fill, so
    // the previous case's card is gone before the next pass.
    for (const Case& c : cases) {
        world.deadEyeActive = c.deadEye;
        equip({c.card});
        const int frame = runPass();
        EXPECT_EQ(switchIn(14, frame), c.switch14) << c.what;
        std::vector<int32_t> groupSwitches;
        for (const sim::Call* call : host.callsTo(h::setAbilitySwitch, frame)) {
            if (call->i(0) == 14) continue;
            groupSwitches.push_back(call->i(0));
            EXPECT_EQ(call->b(1) ? 1 : 0, c.group) << c.what << ", switch " << call->i(0);
        }
        // Comparing the whole list checks the order too, and that each switch of the group is set
        // exactly once in the frame.
        EXPECT_EQ(groupSwitches, std::vector<int32_t>(std::begin(kDeadEyeSwitches), std::end(kDeadEyeSwitches)))
            << c.what;
        // lastIn fails the test when the call is missing, so every card here must set a mode
        // value, even where false is expected.
        EXPECT_EQ(lastIn(h::setDeadEyeModeValue, frame)->b(1), c.modeValue) << c.what;
        EXPECT_EQ(lastIn(h::setDeadEyeModeName, frame)->s(1), c.modeName) << c.what;
    }
}

// [SECTION] Dead Eye cards: multipliers

TEST_F(EffectPassTest, FocusFireAndSlowAndSteadySetTheirMultiplierByTier) {
    // At tier 0 a card has no multiplier to apply, so both stay at 1.0, yet the rest of its block
    // still runs: "Slow And Steady" caps movement in Dead Eye at tier 0 as well.
    struct Case {
        const char* what;
        Equipped card;
        bool deadEye;
        float dealt;
        float taken;
        int moveCaps;
    };
    const Case cases[] = {
        // "Focus Fire" needs no Dead Eye.
        {"Focus Fire I", {kFocusFire, 1}, false, 1.1f, 1.0f, 0},
        {"Focus Fire II", {kFocusFire, 2}, false, 1.15f, 1.0f, 0},
        {"Focus Fire III", {kFocusFire, 3}, true, 1.25f, 1.0f, 0},
        {"Focus Fire at tier 0", {kFocusFire, 0}, true, 1.0f, 1.0f, 0},
        {"Slow And Steady I", {kSlowAndSteady, 1}, true, 1.0f, 0.8f, 1},
        {"Slow And Steady II", {kSlowAndSteady, 2}, true, 1.0f, 0.7f, 1},
        {"Slow And Steady III", {kSlowAndSteady, 3}, true, 1.0f, 0.5f, 1},
        {"Slow And Steady outside Dead Eye", {kSlowAndSteady, 3}, false, 1.0f, 1.0f, 0},
        {"Slow And Steady at tier 0", {kSlowAndSteady, 0}, true, 1.0f, 1.0f, 1},
    };
    for (const Case& c : cases) {
        world.deadEyeActive = c.deadEye;
        equip({c.card});
        const int frame = runPass();
        EXPECT_NEAR(dealtIn(frame), c.dealt, 1e-6) << c.what;
        EXPECT_NEAR(takenIn(frame), c.taken, 1e-6) << c.what;
        // The count is checked first because lastIn reports a failure for a call that was not
        // made, which is the right outcome where no cap is expected.
        ASSERT_EQ(host.count(h::capPedMoveRate, frame), c.moveCaps) << c.what;
        if (c.moveCaps) {
            EXPECT_EQ(lastIn(h::capPedMoveRate, frame)->i(0), kPlayerPed);
            EXPECT_EQ(lastIn(h::capPedMoveRate, frame)->f(1), 1.5f);
        }
    }
}

// [SECTION] Dead Eye cards: heals

TEST_F(EffectPassTest, HealCardsHealByTierOnceDeadEyeIsActive) {
    struct Case {
        const char* what;
        Equipped card;
        int32_t heal;  // 0: no heal call
    };
    const Case cases[] = {
        {"A Moment To Recuperate I", {kMomentToRecuperate, 1}, 20},
        {"A Moment To Recuperate II", {kMomentToRecuperate, 2}, 30},
        {"A Moment To Recuperate III", {kMomentToRecuperate, 3}, 40},
        {"Quite An Inspiration I", {kQuiteAnInspiration, 1}, 10},
        {"Quite An Inspiration II", {kQuiteAnInspiration, 2}, 15},
        {"Quite An Inspiration III", {kQuiteAnInspiration, 3}, 25},
        {"A Moment To Recuperate at tier 0", {kMomentToRecuperate, 0}, 0},
    };
    // A whole period between cases, so that every case finds the timer due.
    frameStepMs = 1001;
    // Each case runs one pass outside Dead Eye and one inside. The first leaves the timer alone,
    // so a heal comes two steps, or 2002 ms, after the previous case's heal.
    for (const Case& c : cases) {
        equip({c.card});
        world.deadEyeActive = false;
        int frame = runPass();
        EXPECT_EQ(host.count(h::damagePed, frame), 0) << c.what << ": no heal outside Dead Eye";
        world.deadEyeActive = true;
        frame = runPass();
        if (c.heal == 0) {
            EXPECT_EQ(host.count(h::damagePed, frame), 0) << c.what;
            continue;
        }
        ASSERT_EQ(host.count(h::damagePed, frame), 1) << c.what;
        const sim::Call* heal = lastIn(h::damagePed, frame);
        EXPECT_EQ(heal->i(0), kPlayerPed) << c.what;
        // A heal is a damage call with a negative amount: "A Moment To Recuperate" at tier 2
        // passes -30.
        EXPECT_EQ(heal->i(1), -c.heal) << c.what;
    }
}

TEST_F(EffectPassTest, HealWaitsForDeadEyeThenComesAtMostOncePerSecond) {
    // With this step the timer can be traced by frame: after the heal in frame 4, frame 8 is
    // exactly 1000 ms later and not yet due, while frame 9, at 1250 ms, is.
    frameStepMs = 250;
    equip({{kMomentToRecuperate, 2}});
    // Frames 1 to 3 outside Dead Eye: no heal, and the timer is not re-armed.
    host.runFrames(3);
    world.deadEyeActive = true;
    host.runFrames(12);
    std::vector<int> healFrames;
    // No frame is given, so this covers the whole run, and a heal in frames 1 to 3 would show up
    // at the front of the list.
    for (const sim::Call* call : host.callsTo(h::damagePed)) healFrames.push_back(call->frame);
    // At once on entering Dead Eye (frame 4), then when 1000 ms have strictly
    // passed: 1250 ms later at this step.
    EXPECT_EQ(healFrames, (std::vector<int>{4, 9, 14}));
}

// With a timer for each card, the second card would heal in its first pass, at offset 1. Sharing
// one makes it wait until offset 5, 1250 ms after the first card's pass.
TEST_F(EffectPassTest, BothHealCardsShareOneTimer) {
    struct Case {
        const char* what;
        Equipped first;
        Equipped second;
    };
    const Case cases[] = {
        {"A Moment To Recuperate, then Quite An Inspiration", {kMomentToRecuperate, 1}, {kQuiteAnInspiration, 1}},
        {"Quite An Inspiration, then A Moment To Recuperate", {kQuiteAnInspiration, 3}, {kMomentToRecuperate, 3}},
        // A block without its tier value still re-arms the timer.
        {"A Moment To Recuperate at tier 0, then tier 1", {kMomentToRecuperate, 0}, {kMomentToRecuperate, 1}},
    };
    frameStepMs = 250;
    world.deadEyeActive = true;
    for (const Case& c : cases) {
        // Let any earlier timer run out first.
        equip({});
        // Five steps make 1250 ms, more than the period, and with an empty loadout no heal block
        // runs that could re-arm the timer.
        host.runFrames(5);
        equip({c.first});
        // The first card's own heal falls in this frame and is left out below, where offsets are
        // counted from it.
        const int firstFrame = runPass();
        equip({c.second});
        host.runFrames(5);
        std::vector<int> healFrames;
        for (const sim::Call* call : host.callsTo(h::damagePed))
            if (call->frame > firstFrame) healFrames.push_back(call->frame - firstFrame);
        // The second card heals no sooner than the first card's due time.
        EXPECT_EQ(healFrames, (std::vector<int>{5})) << c.what;
        host.clearCalls();
    }
}

// [SECTION] Dead Eye cards: "Slippery Bastard"

TEST_F(EffectPassTest, SlipperyBastardFollowsDeadEyeUntilRemoved) {
    // The value follows Dead Eye for as long as the card is equipped: 0.3 while it is active, and
    // back to 1.0 in the next pass after it ends.
    equip({{kSlipperyBastard, 2}});
    world.deadEyeActive = true;
    int frame = runPass();
    ASSERT_EQ(host.count(h::native9682AF60, frame), 1);
    EXPECT_EQ(lastIn(h::native9682AF60, frame)->f(0), 0.3f);
    world.deadEyeActive = false;
    frame = runPass();
    EXPECT_EQ(lastIn(h::native9682AF60, frame)->f(0), 1.0f);
    // Removed while its last value was 0.3: nothing sets it back.
    world.deadEyeActive = true;
    // This pass leaves the value at 0.3 just before the card is taken out.
    runPass();
    equip({});
    // Drops the calls made while the card was equipped, so the count below covers only the three
    // passes without it.
    host.clearCalls();
    host.runFrames(3);
    EXPECT_EQ(host.count(h::native9682AF60), 0);
}

}  // namespace

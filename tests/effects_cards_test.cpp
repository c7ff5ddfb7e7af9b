// The passive cards of the effect pass: combat cards (the dealt multiplier,
// "Landons Patience", "Hangman"), recovery cards (health, stamina, Dead Eye,
// the horse) and defense cards (the taken multiplier), driven frame by frame
// through the substitute host.
#include <vector>

#include "effects_fixture.h"

namespace {

using namespace effects_test;
using sim::World;

// A float as its slot carries it: the 32-bit pattern, the upper half zero.
uint64_t floatSlot(float value) { return sim::Result::ofFloat(value).slot[0]; }

// Every condition a block can test holds.
void everythingHolds(World& w) {
    w.deadEyeActive = w.mounted = true;
    armSlots(w, true, true);
    // 1.0 lies under the 20 health that "Necessity Breeds" asks for, and the stamina of 100 below
    // is over the 75 that "Iron Lung" and "Peak Condition" need. Both limits are strict, so the
    // values keep well away from them.
    setHealth(w, 1.0f);
    w.nextShooting = w.playerCondition = w.inCover = true;
    sim::hitPlayer(w, 0);
    setStamina(w, 100.0f);
    // "Strength in Numbers" scales with this count, so a case using this set-up with that card at
    // tier III would lose 3 x 0.04 = 0.12 of the taken multiplier.
    w.groupMembers = 3;
    w.sprinting = w.running = w.pedTest = true;
    holdWeapon(w, true);
}

// Stands in where a case needs no condition. The set-up is called without a test for null, so a
// row must name a function even when it changes nothing.
void nothing(World&) {}

// One row of a multiplier table: the loadout, the world it meets and both multipliers the pass
// must apply. Both are stated in each row, so a card that changes the wrong one fails as well.
struct MultiplierCase {
    const char* what;
    std::vector<Equipped> cards;
    // A plain function pointer: a lambda given here must capture nothing, or it will not convert.
    void (*setUp)(World&);
    // For both multipliers 1.0 means unchanged; raises and cuts are added to that base.
    float dealt;
    float taken;
};

// Runs tables of MultiplierCase. Only what the pass finally applies is compared, so these tables
// say nothing about values set earlier in the same pass.
class CardMultiplierTest : public EffectsTest {
protected:
    // Each case in a fresh world, one pass, both multipliers checked.
    void check(const std::vector<MultiplierCase>& cases) {
        for (const MultiplierCase& c : cases) {
            // The reset must come before the set-up: a set-up names only the conditions it needs
            // and relies on the others being off. Without it a row such as "on foot" would inherit
            // the mount of the row before.
            resetConditions();
            c.setUp(world);
            equip(c.cards);
            const int frame = runPass();
            // The multipliers are sums of floats such as 1.0 + 0.15, which are not exact. Floats
            // just above 1 lie about 1.2e-7 apart, so 1e-6 forgives a few roundings yet still
            // tells neighbouring tiers apart.
            EXPECT_NEAR(dealtIn(frame), c.dealt, 1e-6) << c.what;
            EXPECT_NEAR(takenIn(frame), c.taken, 1e-6) << c.what;
        }
    }
};

// [SECTION] Combat cards

TEST_F(CardMultiplierTest, CombatCardsRaiseTheDealtMultiplierByTier) {
    // Tiers I, II and III add 0.1, 0.15 and 0.25. Raises add up rather than multiply: three cards
    // at tier III give 1.0 + 3 x 0.25 = 1.75, where a product would give about 1.95. Tier 0 adds
    // nothing even with its condition met, and 20 health exactly is already too much for
    // "Necessity Breeds".
    check({
        {"Horseman I, both slot weapons pass", {{kHorseman, 1}},
         [](World& w) { armSlots(w, true, true); }, 1.1f, 1.0f},
        {"Horseman III, only the first passes", {{kHorseman, 3}}, [](World& w) { armSlots(w, true, false); }, 1.0f,
         1.0f},
        {"Horseman III, only the second passes", {{kHorseman, 3}}, [](World& w) { armSlots(w, false, true); }, 1.0f,
         1.0f},
        {"Horseman at tier 0", {{kHorseman, 0}}, everythingHolds, 1.0f, 1.0f},
        // "Horseman" switches the two-weapon block, not the mounted one.
        {"Horseman III, mounted only", {{kHorseman, 3}}, [](World& w) { w.mounted = true; }, 1.0f, 1.0f},
        {"Sharpshooter II mounted", {{kSharpshooter, 2}}, [](World& w) { w.mounted = true; }, 1.15f, 1.0f},
        {"Sharpshooter II on foot", {{kSharpshooter, 2}}, nothing, 1.0f, 1.0f},
        {"Necessity Breeds I below 20 health", {{kNecessityBreeds, 1}}, [](World& w) { setHealth(w, 5.0f); }, 1.1f,
         1.0f},
        {"Necessity Breeds III at 19.5", {{kNecessityBreeds, 3}}, [](World& w) { setHealth(w, 19.5f); }, 1.25f, 1.0f},
        {"Necessity Breeds III at exactly 20", {{kNecessityBreeds, 3}}, [](World& w) { setHealth(w, 20.0f); }, 1.0f,
         1.0f},
        // Its defense block adds 0.1 to the taken multiplier while its ped test fails.
        {"Of Single Purpose III with its condition", {{kOfSinglePurpose, 3}},
         [](World& w) { w.playerCondition = true; }, 1.25f,
         1.1f},
        {"Focus Fire, Horseman and Sharpshooter, all III", {{kFocusFire, 3}, {kHorseman, 3}, {kSharpshooter, 3}},
         everythingHolds, 1.75f, 1.0f},
        {"Gunslinger's Choice, The Short Game, Winning Streak",
         {{kGunslingersChoice, 3}, {kTheShortGame, 3}, {kWinningStreak, 3}}, everythingHolds, 1.0f,
         1.0f},
    });
}

// Watches the calls rather than the multiplier, since a failed first weapon gives 1.0 whether or
// not the second one is tested.
TEST_F(EffectsTest, HorsemanTestsTheSecondWeaponOnlyWhenTheFirstPasses) {
    armSlots(world, false, true);
    equip({{kHorseman, 1}});
    const int frame = runPass();
    // An assertion that ends the test, because the next two lines index the first and second call
    // and would read past the end of a shorter list.
    ASSERT_EQ(host.count(h::getPedWeaponInSlot, frame), 2);
    EXPECT_EQ(host.callsTo(h::getPedWeaponInSlot, frame)[0]->i(3), 0);
    EXPECT_EQ(host.callsTo(h::getPedWeaponInSlot, frame)[1]->i(3), 1);
    // Both slots were read, yet only one weapon is tested: the first one fails and so the test of
    // the second is skipped. The hash checked below shows which of the two it was.
    ASSERT_EQ(host.count(h::native705BE297, frame), 1);
    EXPECT_EQ(lastIn(h::native705BE297, frame)->u(0), sim::nameHash(kLongArm));
}

// [SECTION] Combat cards: "Landons Patience"

// The bonus after `count` ticks at a maximum of `maxBonus`.
float patienceBonus(float maxBonus, int count) { return maxBonus * static_cast<float>(count) / 15.0f; }

// Each tier runs as a test of its own with its own fixture, so the ticks of one tier are not
// carried on by the next.
class LandonsPatienceGrowthTest : public EffectsTest, public ::testing::WithParamInterface<Equipped> {};

TEST_P(LandonsPatienceGrowthTest, BonusGrowsWithEveryTickUpToFifteen) {
    // Indexed by tier - 1, so the parameter must be a tier from 1 to 3. Tier 0 has no maximum here
    // and is covered by a separate test further down.
    const float maxBonus[] = {0.1f, 0.15f, 0.25f};
    // One tick in every pass.
    frameStepMs = 1001;
    equip({GetParam()});
    // Goes three ticks past the limit to show that the bonus stays at its maximum. At tier III the
    // third tick gives 1.0 + 0.25 x 3 / 15 = 1.05, and the fifteenth and all later ones give 1.25.
    for (int tick = 1; tick <= 18; ++tick) {
        const int frame = runPass();
        const int count = tick < 15 ? tick : 15;
        EXPECT_NEAR(dealtIn(frame), 1.0f + patienceBonus(maxBonus[GetParam().tier - 1], count), 1e-6)
            << "tick " << tick;
    }
}

INSTANTIATE_TEST_SUITE_P(EffectsByTier, LandonsPatienceGrowthTest,
                         ::testing::Values(Equipped{kLandonsPatience, 1}, Equipped{kLandonsPatience, 2},
                                           Equipped{kLandonsPatience, 3}));

TEST_F(EffectsTest, LandonsPatienceCountRestartsAfterAShot) {
    frameStepMs = 1001;
    equip({{kLandonsPatience, 3}});
    // Four passes of 1001 ms are four ticks, so the pass with the shot is the fifth.
    host.runFrames(4);
    // Shooting in a tick frame: the tick counts and computes first, then the count restarts.
    world.nextShooting = true;
    int frame = runPass();
    // The shot does not cost the bonus of its own frame: 1.0 + 0.25 x 5 / 15, about 1.083. Were
    // the count restarted before the tick was computed, this would be about 1.017 instead.
    EXPECT_NEAR(dealtIn(frame), 1.0f + patienceBonus(0.25f, 5), 1e-6);
    frame = runPass();
    // The count begins again from nothing, so this tick is the first: 1.0 + 0.25 / 15, about
    // 1.017.
    EXPECT_NEAR(dealtIn(frame), 1.0f + patienceBonus(0.25f, 1), 1e-6);
}

// The order of the blocks within a pass decides the result here: a tick assigns the dealt
// multiplier instead of adding to it, which drops what earlier blocks added and keeps what later
// ones add.
TEST_F(EffectsTest, LandonsPatienceTickReplacesEarlierRaisesOnlyInItsFrame) {
    // A tick every third frame.
    frameStepMs = 400;
    // The mount is what "Sharpshooter" needs and the player condition below is what "Of Single
    // Purpose" needs. Both hold in all four passes, so the ticks alone make the difference between
    // frames.
    world.mounted = true;
    world.playerCondition = true;
    equip({{kFocusFire, 3}, {kSharpshooter, 3}, {kLandonsPatience, 1}, {kOfSinglePurpose, 1}});
    std::vector<float> dealt;
    // The first pass ticks at once. The next two come 400 and 800 ms after it, too soon, and the
    // fourth at 1200 ms ticks again, so indexes 0 and 3 are the tick frames.
    for (int i = 0; i < 4; ++i) dealt.push_back(dealtIn(runPass()));
    // Tick frames: 1.0 + bonus, then "Of Single Purpose" (after it) adds 0.1;
    // "Focus Fire" and "Sharpshooter" (before it) are lost.
    EXPECT_NEAR(dealt[0], 1.0f + patienceBonus(0.1f, 1) + 0.1f, 1e-6);
    // The second tick gives 1.0 + 0.1 x 2 / 15 + 0.1, about 1.113. The count has moved by one over
    // three passes, so frames without a tick do not advance it.
    EXPECT_NEAR(dealt[3], 1.0f + patienceBonus(0.1f, 2) + 0.1f, 1e-6);
    // Other frames: every raise counts in full.
    EXPECT_NEAR(dealt[1], 1.25f + 0.25f + 0.1f, 1e-6);
    // 1.6 leaves no room for a bonus from "Landons Patience": between ticks the card adds nothing,
    // and the bonus of the last tick is not carried over.
    EXPECT_NEAR(dealt[2], 1.25f + 0.25f + 0.1f, 1e-6);
}

// Counting and computing the bonus are separate steps: at tier 0 ticks are still counted, but the
// bonus is not computed anew and the old one is applied.
TEST_F(EffectsTest, LandonsPatienceAtTierZeroKeepsTheLastBonusWhileCounting) {
    frameStepMs = 1001;
    equip({{kLandonsPatience, 3}});
    host.runFrames(3);
    // Only the tier is changed, directly in the plug-in's table. The card stays equipped, so its
    // block goes on running.
    g_cardTier[kLandonsPatience] = 0;
    int frame = runPass();
    // Still the bonus of three ticks, 1.05, although this is the fourth tick.
    EXPECT_NEAR(dealtIn(frame), 1.0f + patienceBonus(0.25f, 3), 1e-6);
    frame = runPass();
    EXPECT_NEAR(dealtIn(frame), 1.0f + patienceBonus(0.25f, 3), 1e-6);
    g_cardTier[kLandonsPatience] = 3;
    frame = runPass();
    // The two ticks at tier 0 were counted, so this is the sixth: 1.0 + 0.25 x 6 / 15 = 1.1. Had
    // the count stood still it would be the fourth, about 1.067.
    EXPECT_NEAR(dealtIn(frame), 1.0f + patienceBonus(0.25f, 6), 1e-6);
}

// [SECTION] Cards that set game values and switches

TEST_F(EffectsTest, ValueCardsSetTheirValueByTierInEveryPass) {
    // Every value is a float, its pattern in the low half of the slot: a
    // whole number there would reach the game as about 1e-44.
    struct Case {
        // Names the row in failure messages; a failed check inside the loop would otherwise not
        // show which card and tier it concerns.
        const char* what;
        Equipped card;
        uint64_t hash;
        float value;  // 0: no call
    };
    const Case cases[] = {
        {"Hangman I", {kHangman, 1}, h::native43F50A7C, 5.0f},
        {"Hangman II", {kHangman, 2}, h::native43F50A7C, 15.0f},
        {"Hangman III", {kHangman, 3}, h::native43F50A7C, 25.0f},
        {"Hangman at tier 0", {kHangman, 0}, h::native43F50A7C, 0.0f},
        {"Come Back Stronger I", {kComeBackStronger, 1}, h::native535ED460, 0.8f},
        {"Come Back Stronger II", {kComeBackStronger, 2}, h::native535ED460, 0.6f},
        {"Come Back Stronger III", {kComeBackStronger, 3}, h::native535ED460, 0.4f},
        {"The Unblinking Eye I, Dead Eye drain", {kUnblinkingEye, 1}, h::nativeB783F759, 12.0f},
        {"The Unblinking Eye I, Eagle Eye drain", {kUnblinkingEye, 1}, h::nativeE0D6C2A1, 12.0f},
        {"The Unblinking Eye II, Dead Eye drain", {kUnblinkingEye, 2}, h::nativeB783F759, 10.0f},
        {"The Unblinking Eye II, Eagle Eye drain", {kUnblinkingEye, 2}, h::nativeE0D6C2A1, 10.0f},
        {"The Unblinking Eye III, Dead Eye drain", {kUnblinkingEye, 3}, h::nativeB783F759, 8.0f},
        {"The Unblinking Eye III, Eagle Eye drain", {kUnblinkingEye, 3}, h::nativeE0D6C2A1, 8.0f},
        {"The Unblinking Eye at tier 0", {kUnblinkingEye, 0}, h::nativeB783F759, 0.0f},
    };
    for (const Case& c : cases) {
        equip({c.card});
        // Two passes, because a value set only when the loadout changes would pass the first and
        // fail the second.
        for (int pass = 0; pass < 2; ++pass) {
            const int frame = runPass();
            // Zero is a marker here, written as a literal in the table, so the exact comparison
            // holds. The absence of the call is checked in both passes.
            if (c.value == 0.0f) {
                EXPECT_EQ(host.count(c.hash, frame), 0) << c.what;
                continue;
            }
            // A missing call ends the test before its arguments are looked at, and a second call
            // in the same pass is a failure too.
            ASSERT_EQ(host.count(c.hash, frame), 1) << c.what;
            const sim::Call* call = lastIn(c.hash, frame);
            EXPECT_EQ(call->i(0), 0) << c.what;
            // Compares the slot's bits and not a converted number. 25.0 must arrive as 0x41C80000;
            // an integer 25 would arrive as 0x19.
            EXPECT_EQ(call->raw(1), floatSlot(c.value)) << c.what;
        }
    }
}

// The switch follows the card being equipped and not its tier: "Hangman" at tier 0 sets switch 20
// although, as the test above shows, it then sets no value.
TEST_F(EffectsTest, CardsTurnOnTheirSwitchAtAnyTier) {
    struct Case {
        const char* what;
        Equipped card;
        int32_t number;
    };
    const Case cases[] = {
        {"Hangman", {kHangman, 2}, 20},
        {"Hangman at tier 0", {kHangman, 0}, 20},
        {"Of Single Purpose", {kOfSinglePurpose, 1}, 1},
    };
    for (const Case& c : cases) {
        // An empty pass before each row shows that the switch is not touched without the card, so
        // the call seen afterwards comes from the card of this row. -1 stands for no call, 1 for
        // switched on.
        equip({});
        EXPECT_EQ(switchIn(c.number, runPass()), -1) << c.what << ": not set without the card";
        equip({c.card});
        EXPECT_EQ(switchIn(c.number, runPass()), 1) << c.what;
    }
}

// [SECTION] Recovery cards

TEST_F(EffectsTest, IronLungSetsItsValueWhileEquippedAndNeutralOtherwise) {
    // Value and cut follow different rules: the value is 2.0 whenever the card is equipped,
    // whatever its tier or the stamina, while the cut of the taken multiplier needs a tier above 0
    // and stamina strictly above 75.
    struct Case {
        const char* what;
        bool equipped;
        // Not used in rows where the card is not equipped.
        CardTier tier;
        float stamina;
        float value;
        float taken;
    };
    const Case cases[] = {
        {"not equipped", false, 3, 90.0f, 1.0f, 1.0f},
        {"I above 75 stamina", true, 1, 80.0f, 2.0f, 0.9f},
        {"II above 75 stamina", true, 2, 80.0f, 2.0f, 0.85f},
        {"III above 75 stamina", true, 3, 80.0f, 2.0f, 0.75f},
        {"III at exactly 75", true, 3, 75.0f, 2.0f, 1.0f},
        {"tier 0 above 75", true, 0, 80.0f, 2.0f, 1.0f},
        {"removed again", false, 3, 90.0f, 1.0f, 1.0f},
    };
    // The rows share one world and their order matters: the last one follows rows with the card
    // equipped and shows that removing it brings the value back to 1.0.
    for (const Case& c : cases) {
        setStamina(world, c.stamina);
        if (c.equipped) equip({{kIronLung, c.tier}});
        else equip({});
        // Set in every pass, with or without the card.
        for (int pass = 0; pass < 2; ++pass) {
            const int frame = runPass();
            ASSERT_EQ(host.count(h::nativeFECA17CF, frame), 1) << c.what;
            EXPECT_EQ(lastIn(h::nativeFECA17CF, frame)->i(0), 0);
            EXPECT_EQ(lastIn(h::nativeFECA17CF, frame)->f(1), c.value) << c.what;
            EXPECT_NEAR(takenIn(frame), c.taken, 1e-6) << c.what;
        }
    }
}

TEST_F(CardMultiplierTest, PeakConditionLowersTheDealtMultiplierAtHighStamina) {
    // This card works against its owner: it takes 0.1, 0.15 or 0.25 off the damage dealt. It is
    // added to other raises, so with "Focus Fire" III the result is 1.0 + 0.25 - 0.15 = 1.1, where
    // a product would give 1.0625.
    check({
        {"I at 90", {{kPeakCondition, 1}}, [](World& w) { setStamina(w, 90.0f); }, 0.9f, 1.0f},
        {"III at 80", {{kPeakCondition, 3}}, [](World& w) { setStamina(w, 80.0f); }, 0.75f, 1.0f},
        {"III at exactly 75", {{kPeakCondition, 3}}, [](World& w) { setStamina(w, 75.0f); }, 1.0f, 1.0f},
        {"with Focus Fire III", {{kFocusFire, 3}, {kPeakCondition, 2}}, [](World& w) { setStamina(w, 76.0f); }, 1.1f,
         1.0f},
    });
}

TEST_F(EffectsTest, HitsGiveDeadEyeAndRestoreTheHorseByTier) {
    struct Case {
        const char* what;
        Equipped card;
        bool mounted;
        bool hit;
        float deadEye;  // added Dead Eye, 0: none
        // Written as the positive amount the horse gains; the calls are checked for its negative.
        int32_t horse;  // horse health and stamina restored, 0: none
    };
    const Case cases[] = {
        {"Kick In The Butt I", {kKickInTheButt, 1}, false, true, 5.0f, 0},
        {"Kick In The Butt II", {kKickInTheButt, 2}, false, true, 10.0f, 0},
        {"Kick In The Butt III", {kKickInTheButt, 3}, false, true, 15.0f, 0},
        {"Kick In The Butt, no hit", {kKickInTheButt, 3}, false, false, 0.0f, 0},
        {"Kick In The Butt at tier 0", {kKickInTheButt, 0}, false, true, 0.0f, 0},
        {"Ride Like The Wind I", {kRideLikeTheWind, 1}, true, true, 0.0f, 10},
        {"Ride Like The Wind II", {kRideLikeTheWind, 2}, true, true, 0.0f, 15},
        {"Ride Like The Wind III", {kRideLikeTheWind, 3}, true, true, 0.0f, 25},
        {"Ride Like The Wind on foot", {kRideLikeTheWind, 3}, false, true, 0.0f, 0},
        {"Ride Like The Wind, no hit", {kRideLikeTheWind, 3}, true, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        // The world is not reset between rows, so mount and hit are both written for each one.
        world.mounted = c.mounted;
        hitEveryPass = c.hit;
        equip({c.card});
        const int frame = runPass();
        // Checked for the horse card's rows too, as the horse is for the Dead Eye card's rows:
        // neither card may cause the other's calls.
        if (c.deadEye == 0.0f) {
            EXPECT_EQ(host.count(h::addDeadEye, frame), 0) << c.what;
        } else {
            ASSERT_EQ(host.count(h::addDeadEye, frame), 1) << c.what;
            const sim::Call* add = lastIn(h::addDeadEye, frame);
            EXPECT_EQ(add->i(0), 0);
            EXPECT_EQ(add->f(1), c.deadEye) << c.what;
            EXPECT_EQ(add->i(4), 1);
        }
        if (c.horse == 0) {
            EXPECT_EQ(host.count(h::changePedStamina, frame), 0) << c.what;
            EXPECT_EQ(host.count(h::damagePed, frame), 0) << c.what;
        } else {
            ASSERT_EQ(host.count(h::changePedStamina, frame), 1) << c.what;
            ASSERT_EQ(host.count(h::damagePed, frame), 1) << c.what;
            const sim::Call* stamina = lastIn(h::changePedStamina, frame);
            const sim::Call* health = lastIn(h::damagePed, frame);
            EXPECT_EQ(stamina->i(0), kHorsePed);
            // Both natives take an amount away, so the horse is given stamina and health by
            // passing a negative one: tier III sends -25 to each. Stamina goes as a float and
            // health as an integer.
            EXPECT_EQ(stamina->f(1), static_cast<float>(-c.horse)) << c.what;
            EXPECT_EQ(health->i(0), kHorsePed);
            EXPECT_EQ(health->i(1), -c.horse) << c.what;
        }
    }
}

// Guards the point at which the damage record is cleared. If one card's block cleared it after its
// own query, the cards tested later in the pass would miss the hit.
TEST_F(EffectsTest, OneHitIsSeenByEveryHitCardOfThePass) {
    world.mounted = true;
    equip({{kKickInTheButt, 1}, {kRideLikeTheWind, 1}, {kFoolMeOnce, 1}});
    hitEveryPass = true;
    int frame = runPass();
    // One query for each of the three cards: the answer is not shared between blocks.
    EXPECT_EQ(host.count(h::getPedDamageRecord, frame), 3);
    EXPECT_EQ(host.count(h::addDeadEye, frame), 1);
    EXPECT_EQ(host.count(h::changePedStamina, frame), 1);
    EXPECT_EQ(host.count(h::damagePed, frame), 1);
    EXPECT_NEAR(takenIn(frame), 0.98f, 1e-6);
    // The record is cleared after the last query of the pass.
    const std::vector<const sim::Call*> calls = host.callsInFrame(frame);
    // Both keep the index of the last match. If the record were never cleared, the second would
    // stay 0 and the comparison below would fail.
    size_t lastQuery = 0, clear = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i]->hash == h::getPedDamageRecord) lastQuery = i;
        if (calls[i]->hash == h::clearPedDamageRecord) clear = i;
    }
    EXPECT_GT(clear, lastQuery);
    // The next pass sees no hit; the streak still lasts.
    hitEveryPass = false;
    frame = runPass();
    EXPECT_EQ(host.count(h::addDeadEye, frame), 0);
    EXPECT_EQ(host.count(h::changePedStamina, frame), 0);
    // The streak rests on the time since the last hit and not on a hit in this pass, so the cut of
    // 0.02 remains.
    EXPECT_NEAR(takenIn(frame), 0.98f, 1e-6);
}

TEST_F(EffectsTest, LiveForTheFightGivesDeadEyeOncePerFifteenSeconds) {
    frameStepMs = 1000;
    // Long after start-up, and blocked by its condition at first.
    host.runFrames(30);
    // Despite its name in the loadout, the card is held back while this condition is true; it
    // gives only once the condition is false.
    world.pedCondition = true;
    equip({{kLiveForTheFight, 2}});
    // Drops the recorded calls of the first 30 passes but does not restart the frame numbers,
    // hence the 30 taken off further down.
    host.clearCalls();
    // Relative frames 0 and 1, both blocked. The card's waiting time is long over by now, so the
    // condition alone holds it back.
    host.runFrames(2);
    world.pedCondition = false;
    // Relative frames 2 to 21: room for the second gift at 18 and for a wrong extra one to show,
    // but not for a third, which would be due at 34.
    host.runFrames(20);
    std::vector<int> giftFrames;
    for (const sim::Call* call : host.callsTo(h::addDeadEye)) {
        EXPECT_EQ(call->f(1), 10.0f);
        giftFrames.push_back(call->frame - 30);
    }
    // At once when the condition clears (third pass), then 16 passes of
    // 1000 ms later: 15000 ms must have strictly passed.
    EXPECT_EQ(giftFrames, (std::vector<int>{2, 18}));
}

// The card sets 0.9 at once by a call of its own instead of changing the running multiplier. The
// pass then applies its result last, and that is what remains in force.
TEST_F(EffectsTest, GiftOfFocusIsReplacedByThePassInTheSameFrame) {
    struct Case {
        const char* what;
        std::vector<Equipped> cards;
        float finalDealt;
    };
    const std::vector<Case> cases = {
        {"alone", {{kGiftOfFocus, 3}}, 1.0f},
        {"with Focus Fire III", {{kFocusFire, 3}, {kGiftOfFocus, 1}}, 1.25f},
    };
    for (const Case& c : cases) {
        equip(c.cards);
        const int frame = runPass();
        std::vector<float> dealt;
        for (const sim::Call* call : host.callsTo(h::setDamageDealtMultiplier, frame)) dealt.push_back(call->f(1));
        // The whole list is compared, so the order and the number of calls count. 0.9 comes out
        // the same at tier III and tier I: it does not depend on the tier.
        EXPECT_EQ(dealt, (std::vector<float>{0.9f, c.finalDealt})) << c.what;
    }
}

TEST_F(EffectsTest, CardsWithoutEffectMakeTheSameCallsAsAnEmptyLoadout) {
    const std::vector<std::vector<Equipped>> loadouts = {
        {{kGunslingersChoice, 3}, {kTheShortGame, 3}, {kWinningStreak, 3}},
        {{kEyeForAnEye, 3}, {kStrangeMedicine, 3}, {kColdBlooded, 3}, {kNeverWithoutOne, 3}},
    };
    // With conditions unmet, a card that does have an effect could go unnoticed.
    everythingHolds(world);
    // Lists the calls in order but without their arguments. Timer reads are left out, so their
    // number may differ between the passes compared.
    auto callHashes = [this](int frame) {
        std::vector<uint64_t> hashes;
        for (const sim::Call* call : host.callsInFrame(frame))
            if (call->hash != h::getGameTimer) hashes.push_back(call->hash);
        return hashes;
    };
    equip({});
    const std::vector<uint64_t> empty = callHashes(runPass());
    for (const std::vector<Equipped>& loadout : loadouts) {
        equip(loadout);
        const int frame = runPass();
        EXPECT_EQ(callHashes(frame), empty);
        // The hashes would match even if a multiplier had another value, so both values are
        // checked separately.
        EXPECT_EQ(dealtIn(frame), 1.0f);
        EXPECT_EQ(takenIn(frame), 1.0f);
    }
}

// [SECTION] Defense cards

TEST_F(CardMultiplierTest, DefenseCardsLowerTheTakenMultiplierByTier) {
    // Captures nothing, so it converts to the function pointer a row holds and can serve several
    // of them.
    auto mounted = [](World& w) { w.mounted = true; };
    // "Strength in Numbers" cuts 0.02, 0.03 or 0.04 for each member: tier II with three gives 1.0
    // - 0.09 = 0.91. A negative count is ignored; used as it is, -4 at tier III would raise the
    // multiplier to 1.16. "Of Single Purpose" adds 0.1 when its test fails, even at tier 0. Cuts
    // of several cards add up: 1.0 - 0.25 - 0.25 - 0.15 = 0.35.
    check({
        {"Friends For Life I mounted", {{kFriendsForLife, 1}}, mounted, 1.0f, 0.9f},
        {"Friends For Life II mounted", {{kFriendsForLife, 2}}, mounted, 1.0f, 0.85f},
        {"Friends For Life III mounted", {{kFriendsForLife, 3}}, mounted, 1.0f, 0.75f},
        {"Friends For Life III on foot", {{kFriendsForLife, 3}}, nothing, 1.0f, 1.0f},
        {"Strength in Numbers I, one member", {{kStrengthInNumbers, 1}}, [](World& w) { w.groupMembers = 1; }, 1.0f,
         0.98f},
        {"Strength in Numbers II, three members", {{kStrengthInNumbers, 2}}, [](World& w) { w.groupMembers = 3; },
         1.0f, 0.91f},
        // The count is not limited to three.
        {"Strength in Numbers III, five members", {{kStrengthInNumbers, 3}}, [](World& w) { w.groupMembers = 5; },
         1.0f, 0.8f},
        {"Strength in Numbers III, no members", {{kStrengthInNumbers, 3}}, nothing, 1.0f, 1.0f},
        {"Strength in Numbers III, a negative count", {{kStrengthInNumbers, 3}}, [](World& w) { w.groupMembers = -4; },
         1.0f,
         1.0f},
        {"Hunker Down II in cover", {{kHunkerDown, 2}}, [](World& w) { w.inCover = true; }, 1.0f, 0.85f},
        {"Hunker Down II out of cover", {{kHunkerDown, 2}}, nothing, 1.0f, 1.0f},
        {"To Fight Another Day III, first test", {{kToFightAnotherDay, 3}}, [](World& w) { w.sprinting = true; }, 1.0f,
         0.75f},
        {"To Fight Another Day III, second test", {{kToFightAnotherDay, 3}}, [](World& w) { w.running = true; }, 1.0f,
         0.75f},
        {"To Fight Another Day III, neither", {{kToFightAnotherDay, 3}}, nothing, 1.0f, 1.0f},
        {"Take the Pain Away I, held weapon passes", {{kTakeThePainAway, 1}}, [](World& w) { holdWeapon(w, true); },
         1.0f,
         0.9f},
        {"Take the Pain Away I, it does not", {{kTakeThePainAway, 1}}, nothing, 1.0f, 1.0f},
        {"Of Single Purpose I, test passes", {{kOfSinglePurpose, 1}}, [](World& w) { w.pedTest = true; }, 1.0f, 0.9f},
        {"Of Single Purpose I, test fails", {{kOfSinglePurpose, 1}}, nothing, 1.0f, 1.1f},
        {"Of Single Purpose at tier 0, test passes", {{kOfSinglePurpose, 0}}, [](World& w) { w.pedTest = true; }, 1.0f,
         1.0f},
        {"Of Single Purpose at tier 0, test fails", {{kOfSinglePurpose, 0}}, nothing, 1.0f, 1.1f},
        {"Hunker Down III, Take the Pain Away III, Friends For Life II",
         {{kHunkerDown, 3}, {kTakeThePainAway, 3}, {kFriendsForLife, 2}},
         everythingHolds, 1.0f, 0.35f},
    });
}

TEST_F(CardMultiplierTest, TakenMultiplierAtOrBelowZeroIsAppliedAsTheFloor) {
    // The floor replaces only results of zero or less and is no lower limit for the rest. Forty
    // members give 1.0 - 1.6 = -0.6, applied as 0.1, while twenty-four give 1.0 - 0.96 = 0.04,
    // applied unchanged although it is smaller than the floor.
    check({
        // 1.0 - 4 x 0.25 is exactly 0.0.
        {"four cuts of 0.25", {{kFriendsForLife, 3}, {kHunkerDown, 3}, {kToFightAnotherDay, 3}, {kTakeThePainAway, 3}},
         everythingHolds, 1.0f, 0.1f},
        {"below zero", {{kStrengthInNumbers, 3}}, [](World& w) { w.groupMembers = 40; }, 1.0f, 0.1f},
        // A positive value below the floor stands.
        {"0.04 stands", {{kStrengthInNumbers, 3}}, [](World& w) { w.groupMembers = 24; }, 1.0f, 0.04f},
    });
}

TEST_F(EffectsTest, FoolMeOnceStreakStopsAtTenHitsAndLapsesTenSecondsAfterTheLast) {
    equip({{kFoolMeOnce, 3}});
    hitEveryPass = true;
    // Two hits more than the streak counts: the cut grows by 0.04 a hit from 0.96 down to 0.6 at
    // the tenth and stays there.
    for (int hit = 1; hit <= 12; ++hit) {
        const float expected = 1.0f - 0.04f * static_cast<float>(hit < 10 ? hit : 10);
        EXPECT_NEAR(takenIn(runPass()), expected, 1e-6) << "hit " << hit;
    }
    hitEveryPass = false;
    // With steps of 1000 ms the tenth pass without a hit falls exactly on 10000 ms, the last
    // moment the streak holds; the eleventh is the first one past it.
    frameStepMs = 1000;
    // Up to 10000 ms after the last hit the streak lasts.
    for (int second = 1; second <= 10; ++second) EXPECT_NEAR(takenIn(runPass()), 0.6f, 1e-6) << second;
    // Then it lapses: no cut in that pass, and a new hit starts again from one.
    EXPECT_EQ(takenIn(runPass()), 1.0f);
    hitEveryPass = true;
    // 0.96 is the cut of a single hit, so the lapse emptied the count and did not merely suspend
    // it.
    EXPECT_NEAR(takenIn(runPass()), 0.96f, 1e-6);
}

}  // namespace

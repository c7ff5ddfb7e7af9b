// The simulated world answers the plug-in's natives like a plausible game:
// prompts complete only when they may, controls are pressed for one frame,
// money never goes below zero, assets load after their request, hits stay
// on the record until it is cleared, and anything unknown is an error that
// names it. The natives are called here through the plug-in's own bindings,
// frame by frame, without running the script.
#include <gtest/gtest.h>

#include <string>

#include "host.h"
#include "host/natives.h"
#include "natives_known.h"
#include "world.h"

namespace {

// Each test gets a fresh host and world with frame 0 already begun, so natives can be called at
// once. Input is queued in world.nextCompletions or world.nextPressed, nextFrame makes it current,
// and the natives are then asked what they see.
class SimWorldTest : public ::testing::Test {
protected:
    // Declared before the world, so it is built first and destroyed last; the constructor attaches
    // the world to it.
    sim::Host host;
    sim::World world;

    SimWorldTest() {
        sim::attachWorld(world, host);
        sim::beginWorldFrame(world, 0);
    }

    void nextFrame() { sim::beginWorldFrame(world, world.frame + 1); }

    // Leaves the enabled and visible states to the test, which sets them in the frame where they
    // matter. The mode chosen here decides which query can report the completion:
    // isPromptCompletedA or isPromptCompletedB.
    int32_t makePrompt(const char* control, const char* label, bool modeA) {
        int32_t prompt = beginPrompt();
        setPromptControl(prompt, hashName(control));
        setPromptText(prompt, createTextValue(label));
        if (modeA) setPromptCompletionModeA(prompt);
        else setPromptCompletionModeB(prompt);
        registerPrompt(prompt);
        return prompt;
    }

    // Matches a part of the text, so a test need not fix the whole wording of an error.
    bool errorMentions(const std::string& text) const {
        for (const std::string& error : world.errors)
            if (error.find(text) != std::string::npos) return true;
        return false;
    }
};

// [SECTION] Prompts

struct CompletionCase {
    const char* name;
    const char* completedLabel;  // completed by label in the frame, or null
    const char* pressedControl;  // pressed in the frame, or null
    bool enabled;
    bool visible;
    // True asks isPromptCompletedA. The prompt under test is made in mode B, so true is the
    // mismatched query.
    bool pollModeA;
    bool completes;
};

// A completion by label needs the prompt enabled and shown, while a press of its control needs it
// only enabled. One prompt serves all cases, so unused input must not carry over: "Back" goes
// unreported under the wrong mode, and the next case, polled correctly, must still be false.
TEST_F(SimWorldTest, APromptCompletesOnlyWhenEnabledShownForItsLabelAndPolledInItsMode) {
    const CompletionCase cases[] = {
        {"label, enabled and shown", "Back", nullptr, true, true, false, true},
        {"label while hidden", "Back", nullptr, true, false, false, false},
        {"label while disabled", "Back", nullptr, false, true, false, false},
        {"label, polled with the other mode", "Back", nullptr, true, true, true, false},
        {"another label", "Select", nullptr, true, true, false, false},
        {"its control, enabled but hidden", nullptr, "INPUT_FRONTEND_CANCEL", true, false, false, true},
        {"its control while disabled", nullptr, "INPUT_FRONTEND_CANCEL", false, true, false, false},
        {"another control", nullptr, "INPUT_JUMP", true, true, false, false},
        {"no input", nullptr, nullptr, true, true, false, false},
    };
    int32_t back = makePrompt("INPUT_FRONTEND_CANCEL", "Back", false);
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.completedLabel) world.nextCompletions.push_back(c.completedLabel);
        if (c.pressedControl) world.nextPressed.insert(sim::nameHash(c.pressedControl));
        nextFrame();
        // Both states are set again in every case, before the poll, so that none is judged by what
        // the previous case left.
        setPromptEnabled(back, c.enabled);
        setPromptVisible(back, c.visible);
        bool completed = c.pollModeA ? isPromptCompletedA(back) : isPromptCompletedB(back);
        EXPECT_EQ(completed, c.completes);
    }
}

TEST_F(SimWorldTest, ACompletionLastsOneFrame) {
    int32_t buy = makePrompt("INPUT_FRONTEND_ACCEPT", "Buy", true);
    world.nextCompletions.push_back("Buy");
    nextFrame();
    setPromptEnabled(buy, true);
    setPromptVisible(buy, true);
    EXPECT_TRUE(isPromptCompletedA(buy));

    nextFrame();
    // Enabled and shown again, so that only the lapsed completion can explain the false below.
    setPromptEnabled(buy, true);
    setPromptVisible(buy, true);
    EXPECT_FALSE(isPromptCompletedA(buy));
}

// [SECTION] Controls, money, time

TEST_F(SimWorldTest, AControlIsPressedForOneFrameAndHiddenFromTheOrdinaryQueryWhileDisabled) {
    uint32_t left = hashName("INPUT_FRONTEND_LEFT"), right = hashName("INPUT_FRONTEND_RIGHT");
    // Both are pressed in the same frame, but only the left one gets disabled; the right one shows
    // that disabling touches no other control.
    world.nextPressed = {left, right};
    nextFrame();
    disableControl(left);
    EXPECT_FALSE(isControlJustPressed(left));
    EXPECT_TRUE(isDisabledControlJustPressed(left));
    EXPECT_TRUE(isControlJustPressed(right));

    nextFrame();
    EXPECT_FALSE(isDisabledControlJustPressed(left));
    EXPECT_FALSE(isControlJustPressed(right));
}

TEST_F(SimWorldTest, TakingMoneyNeverLeavesLessThanNothing) {
    struct Case {
        int32_t money, taken, left;
    };
    // Taking 5000 from 3000 leaves 0, not -2000; taking exactly the balance also leaves 0.
    const Case cases[] = {{60000, 5000, 55000}, {5000, 5000, 0}, {3000, 5000, 0}};
    for (const Case& c : cases) {
        world.money = c.money;
        removePlayerMoney(c.taken);
        EXPECT_EQ(getPlayerMoney(), c.left) << c.money << " - " << c.taken;
    }
}

TEST_F(SimWorldTest, TheTimerAdvancesItsStepInEveryFrameButTheFirst) {
    // The fixture has already begun frame 0, which adds no time. The two frames that follow add 16
    // ms each, hence 32.
    EXPECT_EQ(getGameTimer(), sim::kWorldStartTimeMs);
    world.frameStepMs = 16;
    nextFrame();
    nextFrame();
    EXPECT_EQ(getGameTimer(), sim::kWorldStartTimeMs + 32);
}

// [SECTION] Assets

TEST_F(SimWorldTest, DictionariesAndModelsLoadSomeFramesAfterTheirFirstRequestAndNeverUnasked) {
    // Both waits count from the requests in frame 0: the dictionary is ready in frame 2, the model
    // in frame 3.
    world.dictLoadFrames = 2;
    world.modelLoadFrames = 3;
    uint32_t vendor = hashName(sim::kVendorModelName);
    requestTextureDict("ability_cards");
    requestModel(vendor);
    EXPECT_EQ(createPed(vendor, Vec3{1, 2, 3}, 90.0f), 0);  // not loaded: no ped

    nextFrame();
    requestTextureDict("ability_cards");  // asking again does not restart the loading
    EXPECT_FALSE(hasTextureDictLoaded("ability_cards"));
    nextFrame();
    // This is frame 2. Had the second request restarted the wait, loading would last until frame
    // 3.
    EXPECT_TRUE(hasTextureDictLoaded("ability_cards"));
    EXPECT_FALSE(hasModelLoaded(vendor));
    nextFrame();
    EXPECT_TRUE(hasModelLoaded(vendor));
    // Three frames have passed, more than a dictionary needs, but this one was never requested.
    EXPECT_FALSE(hasTextureDictLoaded("menu_textures"));

    int32_t ped = createPed(vendor, Vec3{1, 2, 3}, 90.0f);
    EXPECT_NE(ped, 0);
    EXPECT_EQ(sim::findVendorPed(world), ped);
    EXPECT_TRUE(isEntityModel(ped, vendor));
}

TEST_F(SimWorldTest, ASpriteOfADictionaryNotLoadedIsNotDrawn) {
    drawTexture("credits", "credit_background", 0.5f, 0.5f, 1, 1, 0, 255, 255, 255, 255);
    EXPECT_TRUE(world.draws.empty());
    // The skipped draw leaves a note, so it does not vanish silently.
    EXPECT_FALSE(world.notes.empty());
}

// [SECTION] The player

TEST_F(SimWorldTest, AHitStaysOnTheDamageRecordUntilItIsCleared) {
    int32_t player = getPlayerPed(), detail = 0;
    EXPECT_FALSE(getPedDamageRecord(player, &detail));
    world.damageRecord = true;
    for (int frame = 0; frame < 2; ++frame) {
        nextFrame();
        // Zeroed before each query, so a nonzero value must have been written by that call.
        detail = 0;
        EXPECT_TRUE(getPedDamageRecord(player, &detail));
        EXPECT_NE(detail, 0);
    }
    clearPedDamageRecord(player);
    EXPECT_FALSE(getPedDamageRecord(player, &detail));
    // The loop left a nonzero value here, so the query itself must write 0 when there is no
    // record.
    EXPECT_EQ(detail, 0);
}

TEST_F(SimWorldTest, TheHorseIsWhereThePlayerIsWhileMounted) {
    int32_t player = getPlayerPed(), horse = getPlayerMount();
    // Moves only the player; on foot, the horse keeps its own position. Once mounted is set, the
    // horse reports the player's position at once, without a new frame.
    sim::findPed(world, player)->x = 500.0f;
    EXPECT_NE(getEntityPosition(horse).x, 500.0f);
    world.mounted = true;
    EXPECT_TRUE(isPedMounted(player));
    EXPECT_EQ(getEntityPosition(horse).x, 500.0f);
    EXPECT_FLOAT_EQ(getDistanceBetweenPoints(Vec3{0, 0, 0}, Vec3{3, 4, 0}), 5.0f);
}

// [SECTION] Errors

TEST_F(SimWorldTest, AnUnknownNativeIsAnErrorNamingItsHashAndAnswersZero) {
    EXPECT_EQ(callNative<int32_t>(0x123456789ABCDEF0ull, 7), 0);
    EXPECT_TRUE(errorMentions("0x123456789ABCDEF0"));
}

TEST_F(SimWorldTest, AKnownNativeWithTheWrongArgumentCountIsAnErrorNamingIt) {
    // A nonzero balance, so the 0 below cannot be mistaken for a real answer. The extra argument
    // is what makes the count wrong.
    world.money = 500;
    EXPECT_EQ(callNative<int32_t>(sim::hashes::getPlayerMoney, 0), 0);
    EXPECT_TRUE(errorMentions("getPlayerMoney"));
}

}  // namespace

// The button prompts through the whole plug-in: created once at start-up,
// reset every frame, and each polled only with its own mode's call.
#include <set>
#include <string>
#include <vector>

#include "plugin_fixture.h"
#include "ui/prompts.h"

namespace {

constexpr int32_t kFirstPrompt = 101;  // handles the game hands out, in creation order

// Adds a handle counter to the plug-in fixture. Since handles rise in creation order, a prompt's
// handle also tells its place in that order, which the tests use to match globals with calls.
struct PromptsTest : PluginTest {
    int32_t nextPrompt = kFirstPrompt;
    PromptsTest() {
        // The increment comes after the value is taken, so the first prompt gets 101 and the tenth
        // 110.
        host.answer(h::beginPrompt, [this](const sim::Call&) { return sim::Result::ofInt(nextPrompt++); });
    }
};

// Reads the call record as consecutive blocks of nine, one block per prompt: prompt 2 owns calls
// 18 to 26. One extra call before or inside a block shifts all that follow, so the test also
// proves that nothing else is called before the prompts are complete.
TEST_F(PromptsTest, TenPromptsAreCreatedFirstInTableOrderEachWithNineCalls) {
    struct Expected {
        // An address, not a value: the table is built before the plug-in runs, when the handles
        // have not been handed out yet.
        const int32_t* global;
        const char* control;
        const char* label;
        uint64_t modeCall;
    };
    const Expected prompts[] = {
        {&g_promptVendor, "INPUT_SHOP_SELL", "Ability Cards", h::setPromptCompletionModeA},
        {&g_promptNext, "INPUT_GAME_MENU_TAB_RIGHT", "Next", h::setPromptCompletionModeB},
        {&g_promptPrevious, "INPUT_GAME_MENU_TAB_LEFT", "Previous", h::setPromptCompletionModeB},
        {&g_promptUpgrade, "INPUT_FRONTEND_ACCEPT", "Upgrade", h::setPromptCompletionModeA},
        {&g_promptBuy, "INPUT_FRONTEND_ACCEPT", "Buy", h::setPromptCompletionModeA},
        {&g_promptSelectSlot, "INPUT_FRONTEND_ACCEPT", "Select", h::setPromptCompletionModeB},
        {&g_promptSelectCard, "INPUT_FRONTEND_ACCEPT", "Select", h::setPromptCompletionModeB},
        {&g_promptOpenTiers, "INPUT_JUMP", "Upgrade", h::setPromptCompletionModeB},
        {&g_promptRemove, "INPUT_SHOP_BUY", "Remove", h::setPromptCompletionModeB},
        {&g_promptBack, "INPUT_FRONTEND_CANCEL", "Back", h::setPromptCompletionModeB},
    };
    host.runFrames(1);
    const std::vector<sim::Call>& calls = host.calls();
    // Ten prompts of nine calls each; the loop indexes up to call 89.
    ASSERT_GE(calls.size(), 90u);
    for (int n = 0; n < 10; ++n) {
        const Expected& p = prompts[n];
        const int32_t handle = kFirstPrompt + n;
        const sim::Call* c = &calls[n * 9];
        EXPECT_EQ(*p.global, handle) << p.label;
        EXPECT_EQ(c[0].hash, h::beginPrompt) << p.label;
        // The control name is hashed by a call of its own, and the next call must carry that hash,
        // equal to joaat of the same name.
        ASSERT_EQ(c[1].hash, h::hashName) << p.label;
        EXPECT_EQ(c[1].s(0), p.control);
        ASSERT_EQ(c[2].hash, h::setPromptControl) << p.label;
        EXPECT_EQ(c[2].i(0), handle);
        EXPECT_EQ(c[2].u(1), sim::joaat(p.control));
        ASSERT_EQ(c[3].hash, h::createTextValue) << p.label;
        EXPECT_EQ(c[3].s(2), p.label);
        ASSERT_EQ(c[4].hash, h::setPromptText) << p.label;
        EXPECT_EQ(c[4].i(0), handle);
        EXPECT_EQ(c[4].s(1), p.label);
        ASSERT_EQ(c[5].hash, p.modeCall) << p.label;
        EXPECT_EQ(c[5].i(0), handle);
        EXPECT_EQ(c[5].raw(1), 1u);
        ASSERT_EQ(c[6].hash, h::registerPrompt) << p.label;
        EXPECT_EQ(c[6].i(0), handle);
        ASSERT_EQ(c[7].hash, h::setPromptEnabled) << p.label;
        EXPECT_EQ(c[7].i(0), handle);
        // A new prompt is switched off and hidden as part of its creation, so it cannot show
        // before a page asks for it.
        EXPECT_EQ(c[7].raw(1), 0u);
        ASSERT_EQ(c[8].hash, h::setPromptVisible) << p.label;
        EXPECT_EQ(c[8].i(0), handle);
        EXPECT_EQ(c[8].raw(1), 0u);
    }
    // Never created again.
    host.runFrames(3);
    // The record still holds the first frame, so 10 means that the three later frames created
    // none.
    EXPECT_EQ(host.count(h::beginPrompt), 10);
}

TEST_F(PromptsTest, EveryFrameDisablesThenHidesAllTenInResetOrder) {
    host.runFrames(4);
    // This order differs from the creation order: the vendor prompt is created first but reset
    // last.
    const int32_t* order[] = {&g_promptSelectSlot, &g_promptSelectCard, &g_promptRemove,  &g_promptBack,
                              &g_promptUpgrade,    &g_promptBuy,        &g_promptOpenTiers, &g_promptNext,
                              &g_promptPrevious,   &g_promptVendor};
    for (int frame = 0; frame < 4; ++frame) {
        std::vector<const sim::Call*> switches;
        for (const sim::Call* c : host.callsInFrame(frame))
            if (c->hash == h::setPromptEnabled || c->hash == h::setPromptVisible) switches.push_back(c);
        // Frame 0 also holds the creation calls, which come first.
        const size_t first = frame == 0 ? 20 : 0;
        // Creation makes two switch calls per prompt, so frame 0 holds 40 and the later frames 20.
        // The exact count also shows that no prompt is switched on after the reset while no vendor
        // is targeted.
        ASSERT_EQ(switches.size(), first + 20) << "frame " << frame;
        for (int n = 0; n < 10; ++n) {
            // Each prompt takes two neighbouring entries, disable then hide. In frame 0, prompt 3
            // is at 26 and 27.
            const sim::Call* enable = switches[first + 2 * n];
            const sim::Call* show = switches[first + 2 * n + 1];
            EXPECT_EQ(enable->hash, h::setPromptEnabled);
            EXPECT_EQ(enable->i(0), *order[n]) << "frame " << frame << " prompt " << n;
            EXPECT_EQ(enable->raw(1), 0u);
            EXPECT_EQ(show->hash, h::setPromptVisible);
            EXPECT_EQ(show->i(0), *order[n]);
            EXPECT_EQ(show->raw(1), 0u);
        }
    }
}

TEST_F(PromptsTest, EachPromptIsPolledOnlyWithItsOwnModesCall) {
    // The player targets the vendor and completes her prompt, so the menu
    // opens and its pages poll their prompts too.
    host.answer(h::isPlayerTargeting, sim::Result::ofBool(true));
    // The call gives two results: the entity 999 is written through argument 1, and the returned
    // bool is separate from it.
    host.answer(h::getPlayerTarget, [](const sim::Call& c) {
        c.writeInt(1, 999);
        return sim::Result::ofBool(true);
    });
    host.answer(h::nativeCF817691, sim::Result::ofBool(true));
    host.answer(h::isEntityModel, sim::Result::ofBool(true));
    // The answer depends on the frame alone, not on the prompt asked about: every mode A poll in
    // frame 2 reports completion, and none does in the other eleven frames.
    host.answerPerFrame(h::isPromptCompletedA, [](int frame) { return sim::Result::ofBool(frame == 2); });
    host.runFrames(12);

    // Built after the run, because the globals hold their handles only then: here 101, 104 and
    // 105.
    const std::set<int32_t> modeA = {g_promptVendor, g_promptUpgrade, g_promptBuy};
    const std::set<int32_t> modeB = {g_promptNext,       g_promptPrevious, g_promptSelectSlot, g_promptSelectCard,
                                     g_promptOpenTiers, g_promptRemove,   g_promptBack};
    // Without these two counts the loops below would pass even if nothing had been polled.
    EXPECT_GT(host.count(h::isPromptCompletedA), 0);
    EXPECT_GT(host.count(h::isPromptCompletedB), 0) << "the open menu polls its navigation prompts";
    for (const sim::Call* c : host.callsTo(h::isPromptCompletedA))
        EXPECT_EQ(modeA.count(c->i(0)), 1u) << "prompt " << c->i(0) << " in frame " << c->frame;
    for (const sim::Call* c : host.callsTo(h::isPromptCompletedB))
        EXPECT_EQ(modeB.count(c->i(0)), 1u) << "prompt " << c->i(0) << " in frame " << c->frame;
}

}  // namespace

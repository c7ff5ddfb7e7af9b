// Long play: 200,000 frames with the menu open, walking round all its pages
// (buying, upgrading, equipping, removing on the way), with the autosave
// writing "Cards.dat" every 1000 ms of game time, through the substitute host
// with recording off. After a warm-up the process's resident memory may grow
// by no more than 64 KiB: nothing is kept per frame, per save or per visit.
// (Under AddressSanitizer the walk is shorter and memory is not bounded: the
// sanitizer holds freed blocks back on purpose.)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <set>

#include "cards/cards.h"
#include "menu/menu.h"
#include "plugin_fixture.h"
#include "ui/prompts.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

// [SECTION] Constants

#ifdef SOAK_UNDER_ASAN
// Under the sanitizers a frame costs several times more; a quarter of the
// walk still goes round every page many times over.
constexpr int kSoakFrames = 50000;
#else
constexpr int kSoakFrames = 200000;
#endif
constexpr int kWarmUpFrames = 20000;
constexpr long kMaxGrowthBytes = 64 * 1024;
constexpr int kFramesPerAction = 40;  // 1320 ms of game time: past the 1000 ms Back guard
constexpr int32_t kMoneyCents = 100000000;

// One input of the walk: a prompt completed, or a control pressed, for one frame.
struct WalkStep {
    int32_t* prompt;      // completed in that frame, or null
    const char* control;  // pressed in that frame, or null
};

// The walk, repeated: Loadout, a passive list and its tabs, CARD TIERS, the
// Dead Eye list, Remove, and closing; each step lands where the next expects.
const WalkStep kWalk[] = {
    {&g_promptVendor, nullptr},         // opens the menu on ABILITY LOADOUT
    {nullptr, "INPUT_FRONTEND_RIGHT"},  // passive slot 1
    {&g_promptSelectSlot, nullptr},     // its passive list
    {nullptr, "INPUT_FRONTEND_RIGHT"},  // the next card
    {&g_promptBuy, nullptr},            // bought when not owned
    {&g_promptSelectCard, nullptr},     // equipped in slot 1
    {&g_promptOpenTiers, nullptr},      // CARD TIERS
    {nullptr, "INPUT_FRONTEND_RIGHT"},  // tier II column
    {&g_promptUpgrade, nullptr},        // bought when it is the next tier
    {&g_promptBack, nullptr},           // back to the list
    {&g_promptNext, nullptr},           // the next tab
    {nullptr, "INPUT_FRONTEND_DOWN"},   // the second row
    {&g_promptBack, nullptr},           // back to ABILITY LOADOUT
    {nullptr, "INPUT_FRONTEND_LEFT"},   // the Dead Eye slot
    {&g_promptSelectSlot, nullptr},     // DEAD EYE ABILITIES
    {nullptr, "INPUT_FRONTEND_RIGHT"},  // the next card
    {&g_promptBuy, nullptr},
    {&g_promptSelectCard, nullptr},
    {&g_promptBack, nullptr},           // back to ABILITY LOADOUT
    {nullptr, "INPUT_FRONTEND_RIGHT"},  // passive slot 1 again
    {&g_promptRemove, nullptr},         // emptied
    {&g_promptBack, nullptr},           // menu closed
};

// Bytes of this process resident in memory now. Read without a stream, so
// that measuring allocates nothing that would count as growth.
long residentBytes() {
    char text[128] = {};
    const int file = open("/proc/self/statm", O_RDONLY);
    if (file < 0) return -1;
    const ssize_t length = read(file, text, sizeof text - 1);
    close(file);
    long sizePages = 0, residentPages = 0;
    if (length <= 0 || std::sscanf(text, "%ld %ld", &sizePages, &residentPages) != 2) return -1;
    return residentPages * sysconf(_SC_PAGESIZE);
}

// [SECTION] Fixture

// The player stands at the vendor with money to spare and walks the menu;
// the game timer advances 33 ms a frame. "Cards.dat" lives in memory.
class SoakTest : public PluginTest {
protected:
    int32_t completing_ = 0;        // prompt completed in this frame (0: none)
    uint32_t pressedControl_ = 0;   // hash of the control pressed in this frame (0: none)
    std::set<MenuScreen> visited_;  // pages seen at the start of a frame

    // In memory: thousands of saves need not wait for a disk's journal.
    SoakTest() : PluginTest("/dev/shm") {
        using sim::Call;
        using sim::Result;
        int32_t nextHandle = 100;
        host.answer(h::beginPrompt, [nextHandle](const Call&) mutable { return Result::ofInt(nextHandle++); });
        auto completed = [this](const Call& c) { return Result::ofBool(completing_ != 0 && c.i(0) == completing_); };
        host.answer(h::isPromptCompletedA, completed);
        host.answer(h::isPromptCompletedB, completed);
        auto pressed = [this](const Call& c) { return Result::ofBool(pressedControl_ != 0 && c.u(1) == pressedControl_); };
        host.answer(h::isControlJustPressed, pressed);
        host.answer(h::isDisabledControlJustPressed, pressed);
        host.answer(h::getPlayerMoney, Result::ofInt(kMoneyCents));
        host.answer(h::isPlayerTargeting, Result::ofBool(true));
        host.answer(h::getPlayerTarget, Result::ofBool(true));
        host.answer(h::nativeCF817691, Result::ofBool(true));
        host.answer(h::isEntityModel, Result::ofBool(true));
        host.setRecording(false);

        host.onFrameStart = [this](int frame) {
            if (frame > 0) gameTime += frameStepMs;
            visited_.insert(g_menuScreen);
            completing_ = 0;
            pressedControl_ = 0;
            if (frame == 0 || frame % kFramesPerAction != 0) return;
            const WalkStep& step = kWalk[(frame / kFramesPerAction) % std::size(kWalk)];
            if (step.prompt) completing_ = *step.prompt;
            if (step.control) pressedControl_ = sim::joaat(step.control);
        };
    }

};

// [SECTION] Tests

TEST_F(SoakTest, TwoHundredThousandFramesOfMenuUseKeepMemoryFlat) {
    // The first reading brings the reading's own code into memory.
    residentBytes();
    host.runFrames(kWarmUpFrames);
    const long warm = residentBytes();
    ASSERT_GT(warm, 0) << "no /proc/self/statm";
    host.runFrames(kSoakFrames - kWarmUpFrames);
    const long grown = residentBytes() - warm;

    // The walk really went round every page, and the collection it built is on disk.
    for (MenuScreen page : {MenuScreen::Closed, MenuScreen::Loadout, MenuScreen::DeadEyeList, MenuScreen::CardTiers,
                            MenuScreen::PassiveList})
        EXPECT_EQ(visited_.count(page), 1u) << "page " << static_cast<int>(page);
    int upgraded = 0;
    for (CardTier tier : g_cardTier) upgraded += tier > 1;
    EXPECT_GT(upgraded, 0);
    host.runFrames(kFramesPerAction);  // one more autosave at least
    EXPECT_EQ(readSave(), collectionText());

#ifdef SOAK_UNDER_ASAN
    (void)grown;  // the sanitizer's quarantine holds freed memory: no bound to check
#else
    EXPECT_LE(grown, kMaxGrowthBytes) << "resident memory grew by " << grown << " bytes after warm-up";
#endif
}

}  // namespace

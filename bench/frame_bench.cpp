// Per-frame cost of the plug-in, case by case, through the null host.
//
// Each case starts the script afresh in a world of fixed answers, drives it
// (by completing prompts and pressing controls for single frames) to the
// page it measures, lets it settle, and then times frames. For each case:
//   frame    nanoseconds per frame spent in the plug-in, from the return of
//            one scriptWait to the next call of it (the median frame)
//   natives  native calls per frame
//   allocs   heap allocations per frame (alloc_count.cpp counts them)
//   floor    nanoseconds to replay that frame's exact native call sequence
//            through the same null host with no plug-in logic around it,
//            timed the same way (the median replay; frames and replays run
//            in turn, so both meet the same state of the machine)
//   ratio    frame / floor
// The null host's six functions are never inlined, into the plug-in or into
// the replay: like a real host in its own module, each call is a call, paid
// the same way by the plug-in and by the floor. The game timer stands still
// in every case, so the frames measured are the steady state between
// autosaves and effect timers (the "autosave_unchanged" and "autosave_write"
// lines time frames with a due autosave that finds nothing to write, and one
// that writes "Cards.dat", apart from the cases).
//
//   abilitycards_bench                  Google Benchmark run, then the table
//   abilitycards_bench --check          a few hundred frames per case; fails
//                                       when a case allocates or misses its page
//   abilitycards_bench --calls          the natives of one frame of each case
//   abilitycards_bench --slow-disk      frames around a save with every flush
//                                       100 ms slow (the table for docs/figures.md)
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "alloc_count.h"
#include "cards/cards.h"
#include "host/platform.h"
#include "menu/menu.h"
#include "natives_known.h"
#include "null_host.h"
#include "ui/navigation.h"
#include "ui/prompts.h"

namespace h = sim::hashes;
using bench::nullHostAnswer;

namespace {

// [SECTION] Constants

constexpr int kSettleFrames = 120;       // frames run on the page before measuring
constexpr int kCheckFrames = 600;        // frames measured per case by --check
constexpr int32_t kGameTimeMs = 600000;  // the game timer, standing still
constexpr int32_t kPlayerPed = 0x1001, kPlayerMount = 0x1002, kTargetPed = 0x2001;
constexpr int32_t kMoneyCents = 1000000;  // enough for every price
constexpr int32_t kWeaponHash = 0x3003;

// The busiest loadout: per slot the card whose block makes the most calls
// while its conditions hold ("Slow And Steady", "Horseman", "Ride Like The
// Wind", "Fool Me Once"), one of each passive category, all at tier III.
constexpr CardId kBusyLoadout[kLoadoutSlots] = {4, 8, 18, 25};

// [SECTION] World

// The answers every case starts from: the player stands far from the camp,
// models and texture dictionaries are loaded, the clock stands still.
void answerQuietWorld() {
    bench::nullHostReset();
    nullHostAnswer(h::hashName, bench::answerNameHash());
    nullHostAnswer(h::getPlayerPed, bench::answerConstant(kPlayerPed));
    nullHostAnswer(h::getPlayerMount, bench::answerConstant(kPlayerMount));
    nullHostAnswer(h::getEntityPosition, bench::answerVec3(0.0f, 0.0f, 0.0f));
    nullHostAnswer(h::getGameTimer, bench::answerConstant(kGameTimeMs));
    nullHostAnswer(h::getDistanceBetweenPoints, bench::answerFloat(5000.0f));
    nullHostAnswer(h::hasModelLoaded, bench::answerConstant(1));
    nullHostAnswer(h::hasTextureDictLoaded, bench::answerConstant(1));
    nullHostAnswer(h::beginPrompt, bench::answerCounter(0x100));
    nullHostAnswer(h::createTextValue, bench::answerCounter(0x7000000000));
    nullHostAnswer(h::createPed, bench::answerCounter(0x3000));
    nullHostAnswer(h::createPropSet, bench::answerCounter(0x4000));
    nullHostAnswer(h::createBlipAtPoint, bench::answerCounter(0x5000));
    nullHostAnswer(h::acquireMenuSessionHandle, bench::answerCounter(0x6000));
    nullHostAnswer(h::getPlayerMoney, bench::answerConstant(kMoneyCents));
    nullHostAnswer(h::getPlayerHealth, bench::answerFloat(100.0f));
    nullHostAnswer(h::getPlayerStamina, bench::answerFloat(50.0f));
}

// Every condition of the effect blocks holds: Dead Eye active, mounted, hit,
// low on health, full of stamina, armed with weapons that pass every test.
void answerAllConditionsHold() {
    for (uint64_t hash : {h::isDeadEyeActive, h::native705BE297, h::isPedMounted, h::isPedShooting,
                          h::native04D7F336, h::native4859F1FC, h::isPedInCover, h::native57E457CD,
                          h::nativeC5286FFC, h::native959383DC, h::nativeFB4891BD})
        nullHostAnswer(hash, bench::answerConstant(1));
    nullHostAnswer(h::getPlayerHealth, bench::answerFloat(10.0f));
    nullHostAnswer(h::getPlayerStamina, bench::answerFloat(90.0f));
    nullHostAnswer(h::getPedWeaponInSlot, bench::answerWriteOut(1, kWeaponHash, 1));
    nullHostAnswer(h::getPedDamageRecord, bench::answerWriteOut(1, 25, 1));
    nullHostAnswer(h::getGroupSize, bench::answerWriteOut(2, 3, 0));
}

// The player targets a ped of the vendor's model (standing at her camp).
void answerAtVendor() {
    nullHostAnswer(h::getDistanceBetweenPoints, bench::answerFloat(5.0f));
    nullHostAnswer(h::doesPropSetExist, bench::answerConstant(1));
    nullHostAnswer(h::isPlayerTargeting, bench::answerConstant(1));
    nullHostAnswer(h::getPlayerTarget, bench::answerWriteOut(1, kTargetPed, 1));
    nullHostAnswer(h::nativeCF817691, bench::answerConstant(1));
    nullHostAnswer(h::isEntityModel, bench::answerConstant(1));
}

// The weapon wheel is held open.
void answerWheelOpen() {
    nullHostAnswer(h::isControlActive, bench::answerWhenArg(1, bench::joaat("INPUT_OPEN_WHEEL_MENU"), 1));
    nullHostAnswer(h::isUiStateActive, bench::answerConstant(1));
}

// "Cards.dat" in the working directory: nothing, or every card at tier III
// with the busy loadout.
void writeCollection(bool full) {
    std::remove(kCardsDatName);
    if (!full) return;
    std::FILE* file = std::fopen(kCardsDatName, "w");
    if (!file) return;
    for (int id = 0; id < kCatalogueSize; ++id)
        std::fprintf(file, "%d ", id >= 1 && id < kCardCount ? kMaxTier : 0);
    for (CardId card : kBusyLoadout) std::fprintf(file, "%d ", card);
    std::fclose(file);
}

// [SECTION] Driving the script

void runFrames(int n) {
    for (int i = 0; i < n; ++i) bench::nullHostRunFrame();
}

// Completes one prompt for a single frame (mode A or B by its completion native).
void completePrompt(uint64_t completionNative, int32_t prompt) {
    nullHostAnswer(completionNative, bench::answerWhenArg(0, static_cast<uint32_t>(prompt), 1));
    runFrames(1);
    nullHostAnswer(completionNative, bench::answerConstant(0));
    runFrames(1);
}

void pressRight(int times) {
    for (int i = 0; i < times; ++i) {
        nullHostAnswer(h::isControlJustPressed, bench::answerWhenArg(1, bench::joaat("INPUT_FRONTEND_RIGHT"), 1));
        runFrames(1);
        nullHostAnswer(h::isControlJustPressed, bench::answerConstant(0));
        runFrames(1);
    }
}

void openMenu() { completePrompt(h::isPromptCompletedA, g_promptVendor); }

// Opens the list of loadout slot `slot` (0: Dead Eye list; 1..3: the passive
// tab of the card in that slot).
void openListOfSlot(int slot) {
    openMenu();
    pressRight(slot);
    completePrompt(h::isPromptCompletedB, g_promptSelectSlot);
}

// [SECTION] Cases

struct BenchCase {
    const char* name;
    bool fullCollection;      // every card at tier III and the busy loadout
    bool conditionsHold;      // answerAllConditionsHold
    bool atVendor;            // answerAtVendor
    bool wheelOpen;           // answerWheelOpen
    void (*drive)();          // from the first frame to the page measured
    MenuScreen expectedPage;  // where the drive must have led
};

void stayClosed() {}
void toLoadout() { openMenu(); }
void toDeadEyeList() { openListOfSlot(0); }
void toCombatTab() { openListOfSlot(1); }
void toRecoveryTab() { openListOfSlot(2); }
void toDefenseTab() { openListOfSlot(3); }
void toCardTiers() {
    openListOfSlot(0);
    completePrompt(h::isPromptCompletedB, g_promptOpenTiers);
}

constexpr BenchCase kCases[] = {
    {"closed_empty_loadout", false, false, false, false, stayClosed, MenuScreen::Closed},
    {"closed_full_tier3_loadout", true, true, false, false, stayClosed, MenuScreen::Closed},
    {"page_loadout", true, true, true, false, toLoadout, MenuScreen::Loadout},
    {"page_dead_eye_list", true, true, true, false, toDeadEyeList, MenuScreen::DeadEyeList},
    {"page_combat_tab", true, true, true, false, toCombatTab, MenuScreen::PassiveList},
    {"page_recovery_tab", true, true, true, false, toRecoveryTab, MenuScreen::PassiveList},
    {"page_defense_tab", true, true, true, false, toDefenseTab, MenuScreen::PassiveList},
    {"page_card_tiers", true, true, true, false, toCardTiers, MenuScreen::CardTiers},
    {"wheel_overlay", true, true, false, true, stayClosed, MenuScreen::Closed},
};
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);
static_assert(kCaseCount == 9, "one case per situation measured");

// Starts the script afresh and brings it to the case's page. False when the
// page was not reached.
bool setUpCase(const BenchCase& c) {
    answerQuietWorld();
    if (c.conditionsHold) answerAllConditionsHold();
    if (c.atVendor) answerAtVendor();
    if (c.wheelOpen) answerWheelOpen();
    writeCollection(c.fullCollection);
    bench::nullHostStartScript();
    runFrames(2);  // start-up and the first autosave
    c.drive();
    runFrames(kSettleFrames);
    return g_menuScreen == c.expectedPage;
}

// [SECTION] Figures

constexpr size_t kMaxSamples = 1 << 16;  // pairs of times kept per measurement

struct CaseFigures {
    double frameNs = 0;  // median per frame, in the plug-in
    double natives = 0;  // per frame
    double allocs = 0;   // per frame
    double floorNs = 0;  // median per replay of one frame's calls
    double floorCalls = 0;
    bool measured = false;
};

CaseFigures g_figures[kCaseCount];    // filled as the cases are measured; zero until then
int64_t g_frameSamples[kMaxSamples];  // frame times of the measurement running
int64_t g_floorSamples[kMaxSamples];  // replay times, taken in turn with them

// The median of the first `count` samples (the others are not kept). The
// median, not the mean: a frame that the system preempts counts once, not
// with its milliseconds.
double medianOf(int64_t* samples, size_t count) {
    const size_t kept = std::min(count, kMaxSamples);
    if (kept == 0) return 0;
    std::nth_element(samples, samples + kept / 2, samples + kept);
    return static_cast<double>(samples[kept / 2]);
}

// Measures a case that is set up and settled. One frame is captured for the
// floor; then, while keepRunning() says so, a frame of the plug-in and a
// replay of the captured frame run in turn, so that both meet the same state
// of the machine. onFrame gets each frame's time. False when the frame could
// not be captured.
template <typename KeepRunning, typename OnFrame>
bool measureCase(int caseIndex, KeepRunning keepRunning, OnFrame onFrame) {
    CaseFigures& figures = g_figures[caseIndex];
    if (!bench::nullHostCaptureFrame()) return false;
    const uint64_t allocations = bench::g_allocations;
    uint64_t frameCalls = 0;
    size_t count = 0;
    while (keepRunning()) {
        const uint64_t callsBefore = bench::nullHostCalls();
        const int64_t frameNs = bench::nullHostRunFrame();
        frameCalls += bench::nullHostCalls() - callsBefore;
        const int64_t floorNs = bench::nullHostReplayFrame();
        onFrame(frameNs);
        if (count < kMaxSamples) {
            g_frameSamples[count] = frameNs;
            g_floorSamples[count] = floorNs;
        }
        ++count;
    }
    if (count == 0) return true;
    figures.frameNs = medianOf(g_frameSamples, count);
    figures.floorNs = medianOf(g_floorSamples, count);
    figures.floorCalls = static_cast<double>(bench::nullHostCapturedCalls());
    figures.natives = static_cast<double>(frameCalls) / static_cast<double>(count);
    figures.allocs = static_cast<double>(bench::g_allocations - allocations) / static_cast<double>(count);
    figures.measured = true;
    return true;
}

// [SECTION] Benchmarks

void setIterationTime(benchmark::State& state, int64_t ns) { state.SetIterationTime(static_cast<double>(ns) * 1e-9); }

// One case: the iteration time is the plug-in's frame; the counters carry
// the medians, the floor and their ratio.
void benchCase(benchmark::State& state, int caseIndex) {
    if (!setUpCase(kCases[caseIndex])) {
        state.SkipWithError("the drive did not reach the page");
        return;
    }
    const bool captured = measureCase(
        caseIndex, [&] { return state.KeepRunning(); }, [&](int64_t ns) { setIterationTime(state, ns); });
    if (!captured) {
        state.SkipWithError("the frame was too long to capture");
        return;
    }
    const CaseFigures& figures = g_figures[caseIndex];
    state.counters["frame_ns"] = figures.frameNs;
    state.counters["floor_ns"] = figures.floorNs;
    state.counters["ratio"] = figures.floorNs > 0 ? figures.frameNs / figures.floorNs : 0;
    state.counters["natives"] = figures.natives;
    state.counters["allocs"] = figures.allocs;
}

// Which file "Cards.dat" is: each write replaces it by a new file.
ino_t saveFileInode() {
    struct stat info;
    return stat(kCardsDatName, &info) == 0 ? info.st_ino : 0;
}

// Frames whose autosave is due: the clock moves on past the next save each
// time. With `changing`, a tier changes before every frame, so each due
// autosave writes "Cards.dat" (durably, through the temporary file); without,
// each one finds the file already holding the collection and writes nothing.
// "writes" counts the due autosaves that replaced the file, per frame.
void benchAutosaveFrame(benchmark::State& state, bool changing) {
    setUpCase(kCases[1]);
    int32_t now = kGameTimeMs;
    const uint64_t allocations = bench::g_allocations;
    int64_t writes = 0;
    for (auto _ : state) {
        now += 1001;
        if (changing) g_cardTier[1] = g_cardTier[1] == kMaxTier ? kMaxTier - 1 : kMaxTier;
        nullHostAnswer(h::getGameTimer, bench::answerConstant(static_cast<uint32_t>(now)));
        const ino_t before = saveFileInode();
        setIterationTime(state, bench::nullHostRunFrame());
        if (saveFileInode() != before) ++writes;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(bench::g_allocations - allocations) / iterations;
    state.counters["writes"] = static_cast<double>(writes) / iterations;
}

// [SECTION] A slow disk
//
// Frames around a save with every flush made 100 ms slow through the
// platform layer's watch on file calls (a busy hard disk), the game timer
// advancing 33 ms a frame. A frame over 50 ms is a slow frame: the game
// would stutter.

constexpr int32_t kSlowFlushMs = 100;
constexpr int32_t kSlowFrameStepMs = 33;
constexpr double kSlowFrameNs = 50e6;

struct SlowDisk {
    int32_t now = 0;         // the game timer
    int32_t holdMs = 0;      // the replace of "Cards.dat" is refused this long from its first attempt
    int32_t holdUntil = -1;  // game ms, once the first attempt came
    int flushes = 0;
};
SlowDisk g_slowDisk;

int slowDiskWatch(void*, const char* function, const char*) {
    if (std::strcmp(function, "flush") == 0) {
        ++g_slowDisk.flushes;
        usleep(kSlowFlushMs * 1000);
    }
    if (std::strcmp(function, "replaceFileIfUnchanged") != 0) return 0;
    if (g_slowDisk.holdUntil < 0) g_slowDisk.holdUntil = g_slowDisk.now + g_slowDisk.holdMs;
    return g_slowDisk.now < g_slowDisk.holdUntil ? EBUSY : 0;
}

struct SlowRun {
    const char* name;
    int frames = 0;
    int slowFrames = 0;
    int slowFramesHeld = 0;  // slow frames after the first attempt's while the replace is refused
    double worstMs = 0;
    int flushes = 0;
};

// `frames` frames from a change of the collection (with `before` run first,
// and the replace refused for `holdMs` from its first attempt on).
SlowRun runSlowDisk(const char* name, void (*before)(), int32_t holdMs, int frames) {
    setUpCase(kCases[1]);
    SlowRun run;
    run.name = name;
    g_slowDisk = {};
    g_slowDisk.now = kGameTimeMs;
    g_fileCallWatch = {slowDiskWatch, nullptr};
    if (before) before();
    g_cardTier[1] = g_cardTier[1] == kMaxTier ? kMaxTier - 1 : kMaxTier;
    g_slowDisk.holdMs = holdMs;
    bool attempted = false;
    for (int frame = 0; frame < frames; ++frame) {
        g_slowDisk.now += kSlowFrameStepMs;
        nullHostAnswer(h::getGameTimer, bench::answerConstant(static_cast<uint32_t>(g_slowDisk.now)));
        const int64_t ns = bench::nullHostRunFrame();
        const bool slow = static_cast<double>(ns) > kSlowFrameNs;
        run.slowFrames += slow;
        if (attempted && g_slowDisk.now < g_slowDisk.holdUntil) run.slowFramesHeld += slow;
        attempted = attempted || g_slowDisk.holdUntil >= 0;
        run.worstMs = std::max(run.worstMs, static_cast<double>(ns) / 1e6);
        ++run.frames;
    }
    run.flushes = g_slowDisk.flushes;
    g_fileCallWatch = {};
    return run;
}

// Another collection put at "Cards.dat" (a backup put back): the save keeps
// it aside first.
void putAnotherCollection() {
    std::FILE* file = std::fopen(kCardsDatName, "w");
    if (!file) return;
    std::fputs("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 ", file);
    std::fclose(file);
}

int runSlowDiskCases() {
    const SlowRun runs[] = {
        runSlowDisk("a save", nullptr, 0, 60),
        runSlowDisk("a save that keeps a copy aside", putAnotherCollection, 0, 60),
        runSlowDisk("a save held 1 s (the second of patience)", nullptr, 1000, 90),
        runSlowDisk("a save held 5 s (patience, then the back-off)", nullptr, 5000, 300),
    };
    std::printf("| a change of the collection, then | frames | slow frames (> 50 ms) | of them while held | worst frame ms "
                "| flushes |\n|---|---:|---:|---:|---:|---:|\n");
    for (const SlowRun& run : runs)
        std::printf("| %s | %d | %d | %d | %.0f | %d |\n", run.name, run.frames, run.slowFrames, run.slowFramesHeld,
                    run.worstMs, run.flushes);
    return 0;
}

// [SECTION] Report

void printTable() {
    std::printf("\n| case | ns/frame | natives/frame | allocs/frame | floor ns/frame | ratio |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (int c = 0; c < kCaseCount; ++c) {
        const CaseFigures& f = g_figures[c];
        if (!f.measured) continue;
        const double ratio = f.floorNs > 0 ? f.frameNs / f.floorNs : 0;
        std::printf("| %s | %.0f | %.0f | %.2f | %.0f | %.2f |\n", kCases[c].name, f.frameNs, f.natives, f.allocs,
                    f.floorNs, ratio);
    }
}

// A short run of every case for CI: the page must be reached, no frame may
// allocate, and the floor must replay as many calls as the frame made. Prints
// the table (from a few hundred frames, so its times are indicative only).
int runCheck() {
    int failures = 0;
    for (int c = 0; c < kCaseCount; ++c) {
        if (!setUpCase(kCases[c])) {
            std::printf("FAIL %s: the drive did not reach the page\n", kCases[c].name);
            ++failures;
            continue;
        }
        int left = kCheckFrames;
        if (!measureCase(
                c, [&] { return left-- > 0; }, [](int64_t) {})) {
            std::printf("FAIL %s: frame too long to capture\n", kCases[c].name);
            ++failures;
            continue;
        }
        const CaseFigures& figures = g_figures[c];
        if (figures.allocs != 0) {
            std::printf("FAIL %s: %.4f heap allocations per frame\n", kCases[c].name, figures.allocs);
            ++failures;
        }
        if (figures.floorCalls != figures.natives) {
            std::printf("FAIL %s: %.2f natives per frame, but the captured frame made %.0f\n", kCases[c].name,
                        figures.natives, figures.floorCalls);
            ++failures;
        }
    }
    printTable();
    std::printf("\n%d passed, %d failed\n", kCaseCount - failures, failures);
    return failures == 0 ? 0 : 1;
}

// The natives of one steady frame of every case, in order, with repeats
// folded ("setPromptEnabled x20"): what the native counts consist of.
int printFrameCalls() {
    static uint64_t hashes[4096];
    for (int c = 0; c < kCaseCount; ++c) {
        if (!setUpCase(kCases[c]) || !bench::nullHostCaptureFrame()) return 1;
        const size_t count = bench::nullHostCapturedHashes(hashes, std::size(hashes));
        std::printf("%s: %zu natives\n ", kCases[c].name, count);
        for (size_t n = 0; n < count;) {
            size_t run = 1;
            while (n + run < count && hashes[n + run] == hashes[n]) ++run;
            const char* name = sim::nativeName(hashes[n]);
            std::printf(" %s", name ? name : "?");
            if (run > 1) std::printf(" x%zu", run);
            n += run;
        }
        std::printf("\n\n");
    }
    return 0;
}

// Runs in a private temporary directory, so "Cards.dat" lands nowhere else;
// the directory is removed at exit.
char g_scratchDir[] = "/tmp/abilitycards-bench-XXXXXX";

void removeScratchDirectory() {
    std::remove(kCardsDatName);
    std::remove(kCardsDatTempName);
    if (chdir("/") == 0) rmdir(g_scratchDir);
}

bool enterScratchDirectory() {
    if (!mkdtemp(g_scratchDir) || chdir(g_scratchDir) != 0) return false;
    std::atexit(removeScratchDirectory);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!enterScratchDirectory()) {
        std::fprintf(stderr, "cannot make a scratch directory\n");
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) return runCheck();
    if (argc > 1 && std::strcmp(argv[1], "--calls") == 0) return printFrameCalls();
    if (argc > 1 && std::strcmp(argv[1], "--slow-disk") == 0) return runSlowDiskCases();

    for (int c = 0; c < kCaseCount; ++c) benchmark::RegisterBenchmark(kCases[c].name, benchCase, c)->UseManualTime();
    benchmark::RegisterBenchmark("autosave_unchanged", benchAutosaveFrame, false)->UseManualTime();
    benchmark::RegisterBenchmark("autosave_write", benchAutosaveFrame, true)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}

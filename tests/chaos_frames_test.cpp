// Chaos frames: the plug-in runs tens of thousands of frames against a game
// that answers every native with hostile values from a fixed-seed generator:
// NaN and infinite floats, negative and huge integers, random handles and
// out-values, a game timer that jumps forward and backward, prompts that
// complete at random (enabled or not), controls pressed at random, a vendor
// model that loads late and texture dictionaries that never (or seldom) load.
// Meanwhile the save is made to fail now and then: the temporary file cannot
// be written (a directory in its way, a full disk) or the replacement of
// "Cards.dat" is refused.
//
// After every frame:
//   - every damage multiplier applied is finite and above 0, and both are
//     applied in every frame of the loop;
//   - money is taken only while a purchase prompt stands enabled, and only
//     a price;
//   - tiers are 0..3 (0 for the empty card and the six spare entries), slot 0
//     is empty or a Dead Eye card, slots 1..3 empty or distinct passive cards;
//   - "Cards.dat" is a complete save of such a collection; it changes only by
//     a save of the collection as it stood, and never while a fault is in
//     the way: the last good save survives every failed one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "cards/cards.h"
#include "plugin_fixture.h"
#include "ui/prompts.h"

#if defined(__SANITIZE_ADDRESS__)
#define CHAOS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHAOS_UNDER_ASAN 1
#endif
#endif

namespace {

// [SECTION] Fault injection: a refused replacement of "Cards.dat"

// While set, renaming a file onto "Cards.dat" fails, as the system refuses a
// replacement whose target is held open by another program. False by default.
bool g_refuseReplacement = false;

}  // namespace

// The plug-in replaces "Cards.dat" (in the folder fixed at start-up) with
// rename(); this definition, linked into the test program, stands in for the
// C library's and passes every other rename on unchanged.
extern "C" int rename(const char* from, const char* to) noexcept {
    const char* slash = std::strrchr(to, '/');
    if (g_refuseReplacement && std::strcmp(slash ? slash + 1 : to, "Cards.dat") == 0) {
        errno = EACCES;
        return -1;
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// [SECTION] Constants

#ifdef CHAOS_UNDER_ASAN
constexpr int kChaosFrames = 12000;
#else
constexpr int kChaosFrames = 40000;
#endif
constexpr int kFramesBetweenFaults = 400;  // on average
constexpr int kMaxFaultFrames = 150;
constexpr int32_t kPrices[] = {5000, 35000, 50000};  // "$50", "$350", "$500" in cents

// Words that break careless code, as 32-bit patterns: integers at and past
// their limits, NaNs, infinities, signed zero, huge and tiny floats, and the
// floats that sit on the plug-in's own thresholds.
constexpr uint32_t kHostileWords[] = {
    0x00000000, 0x00000001, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x7FFFFFFE, 0x00000022, 0xFFFFFFDE,
    0x7FC00000,  // quiet NaN
    0xFFC00000,  // negative NaN
    0x7F800001,  // signalling NaN
    0x7F800000,  // +infinity
    0xFF800000,  // -infinity
    0x7F7FFFFF,  // largest float
    0x00800000,  // smallest normal float
    0x43480000,  // 200.0
    0x42960000,  // 75.0
    0x41A00000,  // 20.0
    0xC2C80000,  // -100.0
};

// [SECTION] The hostile game

// What a save file must hold, as the plug-in writes it: 44 integers, each
// followed by one space, nothing else.
bool parseSave(const std::string& text, int32_t (&values)[kCatalogueSize + kLoadoutSlots]) {
    size_t at = 0;
    for (int32_t& value : values) {
        const size_t start = at;
        if (at < text.size() && text[at] == '-') ++at;
        const size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == digits || at - digits > 10 || at >= text.size() || text[at] != ' ') return false;
        const long long read = std::stoll(text.substr(start, at - start));
        if (read < INT32_MIN || read > INT32_MAX) return false;
        value = static_cast<int32_t>(read);
        ++at;
    }
    return at == text.size();
}

// The rules every collection the plug-in keeps or saves must follow; the
// first one broken, or null.
const char* brokenRule(const CardTier* tiers, const CardId* slots) {
    for (CardId id = 0; id < kCatalogueSize; ++id) {
        if (tiers[id] < 0 || tiers[id] > kMaxTier) return "a tier is 0..3";
        if ((id == 0 || id >= kCardCount) && tiers[id] != 0) return "no card, no tier";
    }
    if (slots[0] != 0 && (slots[0] < kFirstDeadEyeCard || slots[0] > kLastDeadEyeCard))
        return "slot 0 holds a Dead Eye card or nothing";
    for (int slot = 1; slot < kLoadoutSlots; ++slot) {
        if (slots[slot] == 0) continue;
        if (slots[slot] < kFirstPassiveCard || slots[slot] > kLastPassiveCard)
            return "slots 1..3 hold passive cards or nothing";
        for (int other = 1; other < slot; ++other)
            if (slots[other] == slots[slot]) return "no card in two passive slots";
    }
    return nullptr;
}

enum class Fault { None, TemporaryIsDirectory, DiskFull, ReplacementRefused };

struct ChaosCase {
    const char* name;
    uint64_t seed;
    bool dictionariesLoad;  // false: texture dictionaries never load
    bool fullSave;          // start from a save with every card at tier III and a full loadout
};

void PrintTo(const ChaosCase& chaosCase, std::ostream* out) { *out << chaosCase.name; }

const ChaosCase kChaosCases[] = {
    {"DictionariesNeverLoad", 0x5EED0001, false, false},
    {"DictionariesSeldomLoad", 0x5EED0002, true, false},
    {"FromAFullCollection", 0x5EED0003, true, true},
};

class ChaosTest : public PluginTest, public ::testing::WithParamInterface<ChaosCase> {
protected:
    std::mt19937_64 rng_{GetParam().seed};
    uint32_t clock_ = 1000;                        // the hostile game timer
    std::unordered_map<int32_t, bool> enabled_;    // prompt handle -> enabled now
    std::set<int32_t> promptHandles_;              // handles given out
    std::vector<std::string> violations_;          // rules broken, with their frame
    int takenApplied_ = 0, dealtApplied_ = 0, framesOfLoop_ = 0;  // in the frame just run
    Fault fault_ = Fault::None;

    // In memory: thousands of saves need not wait for a disk's journal.
    ChaosTest() : PluginTest("/dev/shm") {
        host.setRecording(false);
        host.fallback = [this](const sim::Call&) { return hostileResult(); };
        host.clearAnswer(h::getDistanceBetweenPoints);
        answerHostileGame();
        answerProbes();
    }

    ~ChaosTest() override { g_refuseReplacement = false; }

    // [SECTION] Random values

    bool oneIn(unsigned n) { return rng_() % n == 0; }

    // One result slot: a third of the time a hostile word (in the low half,
    // the high half random or clear), otherwise random bits.
    uint64_t hostileSlot() {
        const uint64_t bits = rng_();
        if (bits % 3 != 0) return rng_();
        const uint64_t word = kHostileWords[(bits >> 8) % std::size(kHostileWords)];
        return (bits & 0x10000) ? word : (word | (rng_() & 0xFFFFFFFF00000000ull));
    }

    sim::Result hostileResult() {
        sim::Result result;
        for (uint64_t& slot : result.slot) slot = hostileSlot();
        return result;
    }

    int32_t hostileInt() { return static_cast<int32_t>(static_cast<uint32_t>(hostileSlot())); }

    // True with odds one in n; false answers sometimes carry bits above the
    // 32 the plug-in reads.
    sim::Result sometimes(unsigned n) {
        if (oneIn(n)) return sim::Result::ofU64(hostileSlot() | 1);
        return sim::Result::ofU64(oneIn(2) ? 0 : 0xFFFFFFFF00000000ull);
    }

    // [SECTION] Answers

    void answerHostileGame() {
        using sim::Call;
        using sim::Result;
        // Mostly forward by a frame's worth, sometimes back or far ahead,
        // sometimes anywhere; it wraps round at the ends of its range.
        host.answer(h::getGameTimer, [this](const Call&) {
            const uint64_t roll = rng_() % 100;
            if (roll < 85) clock_ += static_cast<uint32_t>(rng_() % 60);
            else if (roll < 92) clock_ -= static_cast<uint32_t>(rng_() % 5000);
            else if (roll < 98) clock_ += static_cast<uint32_t>(rng_() % 100000);
            else clock_ = static_cast<uint32_t>(hostileInt());
            return Result::ofInt(static_cast<int32_t>(clock_));
        });
        host.answer(h::hasModelLoaded, [this](const Call&) { return sometimes(6); });
        const bool dictionariesLoad = GetParam().dictionariesLoad;
        host.answer(h::hasTextureDictLoaded, [this, dictionariesLoad](const Call&) {
            return dictionariesLoad ? sometimes(3) : Result::ofU64(oneIn(2) ? 0 : 0xFFFFFFFF00000000ull);
        });
        host.answer(h::beginPrompt, [this](const Call&) {
            int32_t handle;
            do handle = hostileInt();
            while (!promptHandles_.insert(handle).second);
            return Result::ofInt(handle);
        });
        for (uint64_t hash : {h::isPromptCompletedA, h::isPromptCompletedB})
            host.answer(hash, [this](const Call&) { return sometimes(5); });
        for (uint64_t hash : {h::isControlJustPressed, h::isDisabledControlJustPressed, h::isControlActive})
            host.answer(hash, [this](const Call&) { return sometimes(4); });
        host.answer(h::isUiStateActive, [this](const Call&) { return sometimes(2); });
        host.answer(h::createTextValue, [this](const Call&) { return hostileResult(); });
        // Out-values: hostile numbers written where the plug-in asked.
        host.answer(h::getPlayerTarget, [this](const Call& c) {
            c.writeInt(1, hostileInt());
            return hostileResult();
        });
        for (uint64_t hash : {h::getPedWeaponInSlot, h::getPedDamageRecord})
            host.answer(hash, [this](const Call& c) {
                c.writeInt(1, hostileInt());
                return hostileResult();
            });
        host.answer(h::getGroupSize, [this](const Call& c) {
            c.writeInt(1, hostileInt());
            c.writeInt(2, hostileInt());
            return Result::none();
        });
    }

    // Natives whose arguments are checked as the plug-in makes the call.
    void answerProbes() {
        using sim::Call;
        using sim::Result;
        host.answer(h::setPromptEnabled, [this](const Call& c) {
            enabled_[c.i(0)] = c.b(1);
            return Result::none();
        });
        host.answer(h::removePlayerMoney, [this](const Call& c) {
            if (!enabled_[g_promptBuy] && !enabled_[g_promptUpgrade])
                violate("money taken while no purchase prompt was enabled");
            if (std::find(std::begin(kPrices), std::end(kPrices), c.i(0)) == std::end(kPrices))
                violate("money taken that is no price: " + std::to_string(c.i(0)));
            return Result::none();
        });
        host.answer(h::setDamageTakenMultiplier, [this](const Call& c) {
            ++takenApplied_;
            checkMultiplier("taken", c.f(0));
            return Result::none();
        });
        host.answer(h::setDamageDealtMultiplier, [this](const Call& c) {
            ++dealtApplied_;
            checkMultiplier("dealt", c.f(1));
            return Result::none();
        });
        host.answer(h::getPlayerMount, [this](const Call&) {
            ++framesOfLoop_;  // read once at the head of every frame of the loop
            return hostileResult();
        });
    }

    void checkMultiplier(const char* which, float value) {
        if (!std::isfinite(value) || !(value > 0.0f))
            violate(std::string(which) + " multiplier applied as " + std::to_string(value));
    }

    void violate(const std::string& what) {
        if (violations_.size() < 20) violations_.push_back("frame " + std::to_string(host.frame()) + ": " + what);
    }

    // [SECTION] Faults while saving

    void placeFault(Fault fault) {
        fault_ = fault;
        switch (fault) {
        case Fault::TemporaryIsDirectory:
            std::remove("Cards.dat.tmp");  // left by a replace refused before, for its next attempt
            ASSERT_EQ(mkdir("Cards.dat.tmp", 0755), 0);
            break;
        case Fault::DiskFull:
            std::remove("Cards.dat.tmp");  // left by a replace refused before, for its next attempt
            ASSERT_EQ(symlink("/dev/full", "Cards.dat.tmp"), 0);
            break;
        case Fault::ReplacementRefused: g_refuseReplacement = true; break;
        case Fault::None: break;
        }
    }

    void clearFault() {
        switch (fault_) {
        case Fault::TemporaryIsDirectory: ASSERT_EQ(rmdir("Cards.dat.tmp"), 0); break;
        case Fault::DiskFull: std::remove("Cards.dat.tmp"); break;  // the failed save removed it already
        case Fault::ReplacementRefused: g_refuseReplacement = false; break;
        case Fault::None: break;
        }
        fault_ = Fault::None;
    }

    Fault randomFault() {
        static constexpr Fault kFaults[] = {Fault::TemporaryIsDirectory, Fault::DiskFull, Fault::ReplacementRefused};
        Fault fault = kFaults[rng_() % std::size(kFaults)];
        if (fault == Fault::DiskFull && access("/dev/full", W_OK) != 0) fault = Fault::TemporaryIsDirectory;
        return fault;
    }
};

// [SECTION] Tests

TEST_P(ChaosTest, HostileFramesKeepEveryRuleAndTheLastGoodSave) {
    if (GetParam().fullSave) {
        int tiers[kCatalogueSize] = {};
        for (CardId id = 1; id < kCardCount; ++id) tiers[id] = kMaxTier;
        writeSave(saveText(tiers, {5, 11, 18, 27}));
    }
    std::string lastSave = readSave();  // "<none>" until the first save
    int faultFramesLeft = 0;
    int faultsPlaced = 0, savesSeen = 0;

    for (int frame = 0; frame < kChaosFrames && violations_.empty(); ++frame) {
        // A full disk fails one save: the failed save removes the link.
        struct stat link;
        if (fault_ == Fault::DiskFull && lstat("Cards.dat.tmp", &link) != 0) fault_ = Fault::None;
        if (faultFramesLeft == 0 && fault_ != Fault::None) clearFault();
        if (fault_ == Fault::None && oneIn(kFramesBetweenFaults)) {
            placeFault(randomFault());
            faultFramesLeft = 1 + static_cast<int>(rng_() % kMaxFaultFrames);
            ++faultsPlaced;
        }
        if (faultFramesLeft > 0) --faultFramesLeft;

        // A save in this frame writes the collection as it stands now: the
        // autosave runs before any page of the frame can change it.
        const std::string before = collectionText();
        const bool loopRan = framesOfLoop_ > 0;
        const Fault faultInFrame = fault_;
        takenApplied_ = dealtApplied_ = framesOfLoop_ = 0;
        host.runFrames(1);

        // ("The Gift of Focus" sets the dealt multiplier once more, before the end of the pass.)
        if (framesOfLoop_ > 0 && (takenApplied_ != 1 || dealtApplied_ < 1 || dealtApplied_ > 2))
            violate("multipliers applied " + std::to_string(takenApplied_) + " and " + std::to_string(dealtApplied_) +
                    " times in a frame");
        if (const char* rule = brokenRule(g_cardTier, g_loadout)) violate(std::string("collection: ") + rule);

        const std::string save = readSave();
        if (save == lastSave) continue;
        ++savesSeen;
        int32_t values[kCatalogueSize + kLoadoutSlots];
        if (!parseSave(save, values)) {
            violate("Cards.dat is no complete save: \"" + save + "\"");
        } else if (const char* rule = brokenRule(values, values + kCatalogueSize)) {
            violate(std::string("Cards.dat: ") + rule);
        }
        if (faultInFrame != Fault::None) violate("Cards.dat changed while a save could not succeed");
        if (loopRan && save != before) violate("Cards.dat holds no collection the plug-in had");
        lastSave = save;
    }
    clearFault();

    for (const std::string& violation : violations_) ADD_FAILURE() << violation;
    // The run went where it should: the loop ran, saves were made and faults tried.
    EXPECT_GT(savesSeen, 10);
    EXPECT_GT(faultsPlaced, 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChaosTest, ::testing::ValuesIn(kChaosCases),
                         [](const ::testing::TestParamInfo<ChaosCase>& info) { return info.param.name; });

}  // namespace

// The simulated world honours what the plug-in sets, as the game would: a
// hit taken costs its damage times the taken multiplier, a landed hit takes
// the opponent's health times the dealt multiplier, the horse can be hurt
// and healed, a player at 0 health falls and stands up again with full
// health, and Dead Eye drains while on at the rate "The Unblinking Eye" sets
// (the default without it), ends on an empty meter and refills while off,
// up to full. One table of events and equipped cards, each case played twice:
// by driving the world's events between the plug-in's frames, and as a
// scenario through the runner (what the pictures and the page use).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cards/cards.h"
#include "host.h"
#include "host/natives.h"
#include "scenario.h"
#include "world.h"

namespace {

namespace fs = std::filesystem;
namespace h = native_hash;

constexpr int kStartFrames = 10;  // the plug-in starts and reads "Cards.dat"
constexpr int kFramesAfter = 3;   // frames run after each step

// A step between frames: its scenario line and the same on the world.
struct Step {
    const char* scenarioLine;
    void (*apply)(sim::World& world);
    int frames;  // frames run after it
};

const Step kHitPlayer = {"hit player", [](sim::World& w) { sim::hitPlayer(w, sim::kDefaultHitDamage); }, kFramesAfter};
const Step kLandHit = {"land-hit", [](sim::World& w) { sim::landHit(w, sim::kDefaultLandedDamage); }, kFramesAfter};
const Step kHitHorse = {"hit horse", [](sim::World& w) { sim::hitHorse(w, sim::kDefaultHorseHitDamage); },
                        kFramesAfter};
const Step kMount = {"mount", [](sim::World& w) { sim::setMounted(w, true); }, kFramesAfter};
const Step kLowHealth = {"set health 5", [](sim::World& w) { sim::findPed(w, w.playerPed)->health = 5; }, 0};
// Longer than a fallen player stays down (33 ms frames).
const Step kWaitUp = {"wait 100", [](sim::World&) {}, 100};
// Dead Eye on for 30 frames of 33 ms: 0.99 s of its drain.
const Step kDeadEyeOn = {"deadeye on", [](sim::World& w) { sim::setDeadEyeActive(w, true); }, 30};
const Step kLowDeadEye = {"set deadeye-meter 5", [](sim::World& w) { w.deadEye = 5; }, 0};
// Long enough for a meter at half to fill (12 s).
const Step kWaitLong = {"wait 360", [](sim::World&) {}, 360};

// The Dead Eye the meter gets back, off, in `frames` frames of 33 ms; the
// start's frames give it back too (all but the first advance the timer).
constexpr float refilled(int frames) {
    return sim::kDeadEyeRefillPerSecond * static_cast<float>(frames * sim::kDefaultFrameStepMs) / 1000.0f;
}
constexpr float kStartRefill = refilled(kStartFrames - 1);
constexpr float kStartDeadEye = 50.0f + kStartRefill;

struct EffectCase {
    const char* name;
    CardId card;  // equipped at tier `tier` in `slot`, 0 none
    CardTier tier;
    int slot;
    std::vector<Step> steps;
    const char* value;  // as "expect value" names it
    float expected;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

// "Cards.dat" holding one card at a tier, equipped in a slot.
std::string savedCollection(const EffectCase& c) {
    std::string text;
    for (int id = 0; id < kCatalogueSize; ++id) text += std::to_string(id == c.card ? c.tier : 0) + " ";
    for (int slot = 0; slot < kLoadoutSlots; ++slot) text += std::to_string(slot == c.slot ? c.card : 0) + " ";
    return text;
}

float readValue(const sim::World& w, const std::string& name) {
    const sim::WorldPed* player = sim::findPed(w, w.playerPed);
    const sim::WorldPed* horse = sim::findPed(w, w.playerHorse);
    if (name == "health") return player->health;
    if (name == "deadeye") return w.deadEye;
    if (name == "horse-health") return horse->health;
    if (name == "opponent") return w.opponentHealth;
    if (name == "deadeye-drain") return sim::deadEyeDrainPerSecond(w);
    ADD_FAILURE() << "no reading for " << name;
    return 0;
}

const EffectCase kEffectCases[] = {
    {"a hit with no card costs its damage", 0, 0, 0, {kHitPlayer}, "health", 90},
    // "Iron Lung" I: taken x0.9 while the stamina is high (it is full).
    {"a hit with taken x0.9 costs 9", 15, 1, 1, {kHitPlayer}, "health", 91},
    // "Focus Fire" III: dealt x1.25.
    {"a landed hit with dealt x1.25 takes 25", 2, 3, 0, {kLandHit}, "opponent", 75},
    {"a landed hit with no card takes 20", 0, 0, 0, {kLandHit}, "opponent", 80},
    {"a hit on the horse takes its health", 0, 0, 0, {kHitHorse}, "horse-health", 80},
    // "Ride Like The Wind" I: a hit taken mounted gives the horse 10 health.
    {"a horse card heals the hurt horse", 18, 1, 2, {kMount, kHitHorse, kHitPlayer}, "horse-health", 90},
    // "Kick In The Butt" I: Dead Eye +5 for a hit.
    {"a hit gives Dead Eye with its card", 16, 1, 2, {kHitPlayer}, "deadeye", kStartDeadEye + 5 + refilled(kFramesAfter)},
    {"a fallen player has no health", 0, 0, 0, {kLowHealth, kHitPlayer}, "health", 0},
    {"a fallen player stands up with full health", 0, 0, 0, {kLowHealth, kHitPlayer, kWaitUp}, "health", 100},
    // Dead Eye drains 20.0/s without a duration cost; "The Unblinking Eye"
    // sets 12.0 / 10.0 / 8.0 per second: it lasts longer at each tier.
    {"Dead Eye drains at the default without a card", 0, 0, 0, {kDeadEyeOn}, "deadeye", kStartDeadEye - 20 * 0.99f},
    {"The Unblinking Eye I drains Dead Eye at 12/s", 30, 1, 3, {kDeadEyeOn}, "deadeye", kStartDeadEye - 12 * 0.99f},
    {"The Unblinking Eye II drains Dead Eye at 10/s", 30, 2, 3, {kDeadEyeOn}, "deadeye", kStartDeadEye - 10 * 0.99f},
    {"The Unblinking Eye III drains Dead Eye at 8/s", 30, 3, 3, {kDeadEyeOn}, "deadeye", kStartDeadEye - 8 * 0.99f},
    {"The Unblinking Eye III sets the drain", 30, 3, 3, {kDeadEyeOn}, "deadeye-drain", 8},
    {"without the card the drain is the default", 0, 0, 0, {kDeadEyeOn}, "deadeye-drain", sim::kDefaultDeadEyeDrainPerSecond},
    // 5 drained at 0.66 a frame: empty in the 8th frame of 30, then off, it
    // refills in the other 22; "Kick In The Butt" I gives 5 for the hit
    // after, and they stay, Dead Eye being off.
    {"an empty meter ends Dead Eye", 16, 1, 2, {kLowDeadEye, kDeadEyeOn, kHitPlayer}, "deadeye",
     refilled(22) + 5 + refilled(kFramesAfter)},
    {"Dead Eye off refills the meter", 0, 0, 0, {kLowDeadEye, kWaitUp}, "deadeye", 5 + refilled(100)},
    {"the meter refills up to full", 0, 0, 0, {kWaitLong}, "deadeye", sim::kMaxDeadEye},
    {"a fallen player's meter does not refill", 0, 0, 0, {kLowDeadEye, kLowHealth, kHitPlayer}, "deadeye", 5},
};

class SimWorldEffectsTest : public ::testing::TestWithParam<EffectCase> {
protected:
    fs::path dir;
    fs::path previousDir;

    SimWorldEffectsTest() {
        std::string pattern = (fs::temp_directory_path() / "abilitycards-effects-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        previousDir = fs::current_path();
    }
    ~SimWorldEffectsTest() override {
        resetCollection();
        fs::current_path(previousDir);
        fs::remove_all(dir);
    }
};

TEST_P(SimWorldEffectsTest, TheWorldsEventsBetweenThePlugInsFrames) {
    const EffectCase& c = GetParam();
    fs::current_path(dir);
    { std::ofstream(dir / "Cards.dat") << savedCollection(c); }
    sim::Host host;
    sim::World world;
    sim::attachWorld(world, host);
    host.setRecording(false);
    host.runFrames(kStartFrames);
    for (const Step& step : c.steps) {
        step.apply(world);
        host.runFrames(step.frames);
    }
    EXPECT_NEAR(readValue(world, c.value), c.expected, 0.01f);
    EXPECT_TRUE(world.errors.empty()) << world.errors[0];
}

TEST_P(SimWorldEffectsTest, TheSameCaseAsAScenario) {
    const EffectCase& c = GetParam();
    std::ostringstream text;
    text << "save-file \"" << savedCollection(c) << "\"\nwait " << kStartFrames << "\n";
    for (const Step& step : c.steps) {
        text << step.scenarioLine << "\n";
        if (step.frames > 0 && std::string(step.scenarioLine).rfind("wait", 0) != 0) text << "wait " << step.frames << "\n";
    }
    text << "expect value " << c.value << " " << c.expected << "\n";
    sim::Scenario scenario;
    std::vector<std::string> errors;
    ASSERT_TRUE(sim::parseScenario(text.str(), "effects.scenario", scenario, errors)) << errors[0];
    sim::ScenarioOptions options;
    options.gameDir = dir.string();
    std::ostringstream log;
    EXPECT_TRUE(sim::runScenario(scenario, options, log).ok()) << text.str() << log.str();
}

INSTANTIATE_TEST_SUITE_P(Table, SimWorldEffectsTest, ::testing::ValuesIn(kEffectCases));

// The log says what happened and by how much, newest first.
TEST(SimWorldLogTest, AHitTakenNamesTheHealthAndTheMultiplierAndACardsChangeItsCause) {
    sim::Host host;
    sim::World world;
    sim::attachWorld(world, host);
    sim::beginWorldFrame(world, 0);
    world.takenMultiplier = 0.9f;
    sim::hitPlayer(world, 10);
    ASSERT_FALSE(world.log.empty());
    EXPECT_EQ(world.log[0].text, "Hit taken: health 100 \xE2\x86\x92 91 (damage taken \xC3\x97" "0.90)");
    world.effectCauses[static_cast<int>(sim::WorldValue::DeadEye)] = "Kick In The Butt";
    addDeadEye(5.0f);
    EXPECT_EQ(world.log[0].text, "Kick In The Butt: Dead Eye +5 (50 \xE2\x86\x92 55)");
    EXPECT_TRUE(world.log[0].effect);
    for (int i = 0; i < 30; ++i) sim::logLine(world, "line " + std::to_string(i));
    EXPECT_EQ(world.log.size(), sim::kWorldLogLines);
    EXPECT_EQ(world.log[0].text, "line 29");
}

// The world reads each argument as the game's record types it: the drain
// cost is a float, so a whole number in its place (the pattern of 12 reads as
// about 1e-44) is 0, which clears the cost, and a float 0.0 clears it too.
TEST(SimWorldTypesTest, TheDeadEyeDrainCostIsReadAsAFloat) {
    struct Case {
        const char* what;
        void (*call)();
        float drain;
    };
    const Case cases[] = {
        {"12.0 as a float", [] { callNative(h::nativeB783F759, 0, 12.0f); }, 12.0f},
        {"12 as a whole number", [] { callNative(h::nativeB783F759, 0, 12); }, sim::kDefaultDeadEyeDrainPerSecond},
        {"0.0 clears it", [] { callNative(h::nativeB783F759, 0, 0.0f); }, sim::kDefaultDeadEyeDrainPerSecond},
    };
    for (const Case& c : cases) {
        sim::Host host;
        sim::World world;
        sim::attachWorld(world, host);
        sim::beginWorldFrame(world, 0);
        world.deadEyeDurationCost = 10.0f;  // set before, so that every case changes it
        c.call();
        EXPECT_FLOAT_EQ(sim::deadEyeDrainPerSecond(world), c.drain) << c.what;
        EXPECT_TRUE(world.errors.empty()) << c.what;
    }
}

TEST(SimWorldLogTest, TheDrainTheCardSetsIsLoggedWithItsCause) {
    sim::Host host;
    sim::World world;
    sim::attachWorld(world, host);
    sim::beginWorldFrame(world, 0);
    world.effectCauses[static_cast<int>(sim::WorldValue::DeadEyeDrain)] = "The Unblinking Eye";
    nativeB783F759(12.0f);
    ASSERT_FALSE(world.log.empty());
    EXPECT_EQ(world.log[0].text, "The Unblinking Eye: Dead Eye drain 12.0/s");
    nativeB783F759(12.0f);  // the same again every frame: no new line
    EXPECT_EQ(world.logged, 1);
    nativeB783F759(0.0f);
    EXPECT_EQ(world.log[0].text, "The Unblinking Eye: Dead Eye drain 20.0/s");
}

}  // namespace

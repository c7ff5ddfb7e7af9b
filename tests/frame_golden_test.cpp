// What a player sees, page by page: each page and state on the roads of
// scenarios/demo.scenario and scenarios/every-tier.scenario is played in the
// simulated world, written as text (sim/preview/frame_text.h: every sprite and text
// in draw order, then the prompts shown) and compared with its reviewed
// golden file in tests/golden/<scenario>/<screenshot>.txt. A difference
// prints the lines that differ, so the message names the item that moved or
// changed colour.
//
// After a deliberate change to what a page draws, `bash scripts/update-goldens.sh`
// writes the goldens again; their diff is the change to review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cards/cards.h"
#include "frame_text.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

// [SECTION] The frames

struct GoldenFrame {
    const char* scenario;  // scenarios/<scenario>.scenario
    const char* shot;      // its screenshot line, and the golden's name
    const char* shows;     // what the player sees in it
};

void PrintTo(const GoldenFrame& frame, std::ostream* os) { *os << frame.scenario << "/" << frame.shot; }

const GoldenFrame kGoldenFrames[] = {
    {"demo", "01-vendor", "the vendor's prompt, the menu closed"},
    {"demo", "02-loadout", "ABILITY LOADOUT with nothing owned, the frame on the Dead Eye slot"},
    {"demo", "03-dead-eye-list", "DEAD EYE ABILITIES with Focus Fire bought, equipped and under the frame"},
    {"demo", "04-recovery-abilities", "RECOVERY ABILITIES, a card just bought under the frame"},
    {"demo", "05-defense-abilities", "DEFENSE ABILITIES, the frame on row 1 over a card not owned (Buy, $50)"},
    {"demo", "06-combat-abilities", "COMBAT ABILITIES, Sharpshooter bought and equipped (its tick)"},
    {"demo", "07-card-tiers", "CARD TIERS of a tier I card on the Tier I column: no offer, the glint on Tier II"},
    {"demo", "08-upgrade-offer", "CARD TIERS on the Tier II column: the $350 offer"},
    {"demo", "09-upgraded", "CARD TIERS right after the upgrade: tier II drawn, the glint on Tier III"},
    {"demo", "10-loadout-equipped", "ABILITY LOADOUT with Focus Fire I and Sharpshooter II, a passive slot framed"},
    {"demo", "11-weapon-wheel", "the weapon-wheel overlay, menu closed: two cards, two empty slots"},
    {"every-tier", "01-wheel-all-tiers", "the weapon-wheel overlay with a card of each kind at tiers III, III, II, I"},
    {"every-tier", "02-loadout-all-tiers", "ABILITY LOADOUT with every slot filled, each kind's frame and numeral"},
    {"every-tier", "03-dead-eye-tier-three", "DEAD EYE ABILITIES with tiers I to III, a tier III card: no offer line"},
    {"every-tier", "04-card-tiers-tier-three", "CARD TIERS of a tier III card: three frames, no glint, no offer"},
    {"every-tier", "05-recovery-tier-two", "RECOVERY ABILITIES on an equipped tier II card: the $500 offer, no Select"},
    {"every-tier", "06-wheel-empty-dead-eye", "the weapon-wheel overlay with the Dead Eye slot emptied"},
};

// [SECTION] Playing the scenarios

// What one scenario produced: its run's log and outcome and each screenshot's frame as text.
struct PlayedScenario {
    bool ok = false;
    std::string log;
    std::map<std::string, std::string> frames;  // by screenshot name
};

const PlayedScenario& played(const std::string& name) {
    static std::map<std::string, PlayedScenario> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;

    PlayedScenario& result = cache[name];
    const fs::path outDir = fs::temp_directory_path() / ("abilitycards-golden-" + name + "-" + std::to_string(::getpid()));
    sim::ScenarioOptions options;
    options.outDir = outDir.string();
    options.summary = false;
    options.screenshot = [&result](const sim::World& world, const std::string& path, std::string&) {
        result.frames[fs::path(path).stem().string()] = sim::frameText(world);
        return true;
    };
    std::ostringstream log;
    result.ok = sim::runScenarioFile(ABILITYCARDS_SOURCE_DIR "/scenarios/" + name + ".scenario", options, log) == 0;
    result.log = log.str();
    std::error_code ignored;
    fs::remove_all(outDir, ignored);
    // The runner starts every session afresh; the next test starts as the program does.
    resetCollection();
    return result;
}

fs::path goldenPath(const GoldenFrame& frame) {
    return fs::path(ABILITYCARDS_SOURCE_DIR) / "tests" / "golden" / frame.scenario / (std::string(frame.shot) + ".txt");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines that differ, with their line numbers: "-" in the golden only,
// "+" in the frame drawn only, a changed line's "-" just before its "+" (a
// longest common subsequence of the two keeps the rest).
std::string lineDiff(const std::vector<std::string>& golden, const std::vector<std::string>& drawn) {
    const size_t n = golden.size(), m = drawn.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = golden[i] == drawn[j] ? common[i + 1][j + 1] + 1
                                                  : std::max(common[i + 1][j], common[i][j + 1]);
    std::ostringstream diff;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && golden[i] == drawn[j]) {
            ++i, ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            diff << "  line " << i + 1 << " - " << golden[i] << "\n";
            ++i;
        } else {
            diff << "  line " << j + 1 << " + " << drawn[j] << "\n";
            ++j;
        }
    }
    return diff.str();
}

// [SECTION] Tests

class FrameGoldenTest : public ::testing::TestWithParam<GoldenFrame> {};

TEST_P(FrameGoldenTest, TheFrameDrawsWhatItsGoldenFileHolds) {
    const GoldenFrame& frame = GetParam();
    const PlayedScenario& scenario = played(frame.scenario);
    ASSERT_TRUE(scenario.ok) << scenario.log;
    const auto drawn = scenario.frames.find(frame.shot);
    ASSERT_NE(drawn, scenario.frames.end()) << "scenarios/" << frame.scenario << ".scenario has no screenshot "
                                            << frame.shot;

    std::ifstream in(goldenPath(frame), std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << goldenPath(frame).string() << " (bash scripts/update-goldens.sh writes it)";
    std::ostringstream golden;
    golden << in.rdbuf();
    if (golden.str() == drawn->second) return;
    ADD_FAILURE() << frame.shows << ": the frame differs from " << goldenPath(frame).string()
                  << " (- golden, + drawn now):\n"
                  << lineDiff(linesOf(golden.str()), linesOf(drawn->second))
                  << "If the change is meant, run bash scripts/update-goldens.sh and review the goldens' diff.";
}

INSTANTIATE_TEST_SUITE_P(Pages, FrameGoldenTest, ::testing::ValuesIn(kGoldenFrames), [](const auto& info) {
    std::string name = std::string(info.param.scenario) + "_" + info.param.shot;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Every screenshot of the two roads has a row above and a golden file, and
// every golden file belongs to a row, so no page drops out unnoticed.
TEST(FrameGoldenTableTest, EveryScreenshotAndEveryGoldenFileHasARow) {
    std::set<std::string> rows, shots, files;
    std::set<std::string> scenarios;
    for (const GoldenFrame& frame : kGoldenFrames) {
        rows.insert(std::string(frame.scenario) + "/" + frame.shot);
        scenarios.insert(frame.scenario);
    }
    for (const std::string& scenario : scenarios) {
        for (const auto& entry : played(scenario).frames) shots.insert(scenario + "/" + entry.first);
        std::error_code missing;
        for (const auto& entry :
             fs::directory_iterator(fs::path(ABILITYCARDS_SOURCE_DIR) / "tests" / "golden" / scenario, missing))
            files.insert(scenario + "/" + entry.path().stem().string());
    }
    EXPECT_EQ(shots, rows);
    EXPECT_EQ(files, rows);
}

}  // namespace

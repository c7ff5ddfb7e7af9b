// Scenarios: the demo plays to its end with every expectation met; a bad
// line stops the whole file before anything runs, naming its line; a failed
// expectation or an error while playing makes the run fail, naming the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for the runner's output, removed afterwards.
class SimScenarioTest : public ::testing::Test {
protected:
    fs::path outDir;

    SimScenarioTest() {
        // The running test's name goes into the folder's name, so tests of this class that run at
        // the same time in separate processes keep their output apart.
        outDir = fs::temp_directory_path() /
                 ("abilitycards-scenario-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that crashed before its destructor can leave the folder behind, and its old files
        // would satisfy the existence checks below. The folder is only cleared here, so a test
        // that puts something in it first has to create it.
        fs::remove_all(outDir);
    }
    ~SimScenarioTest() override { fs::remove_all(outDir); }

    // Parses and runs `text`; the log lands in `log`.
    sim::ScenarioResult play(const std::string& text, std::string& log) {
        sim::Scenario scenario;
        std::vector<std::string> errors;
        // The message after the macro is evaluated only when parsing fails, so errors may stay
        // empty on success. A failing parse has to leave at least one error for errors[0] to be
        // valid.
        EXPECT_TRUE(sim::parseScenario(text, "test.scenario", scenario, errors)) << errors[0];
        sim::ScenarioOptions options;
        options.outDir = outDir.string();
        std::ostringstream out;
        sim::ScenarioResult result = sim::runScenario(scenario, options, out);
        log = out.str();
        return result;
    }
};

TEST_F(SimScenarioTest, TheDemoPlaysToItsEndWithEveryExpectationMet) {
    sim::ScenarioOptions options;
    options.outDir = outDir.string();  // no screenshot writer: pictures are skipped
    std::ostringstream log;
    EXPECT_EQ(sim::runScenarioFile(ABILITYCARDS_SOURCE_DIR "/scenarios/demo.scenario", options, log), 0) << log.str();
    // The plug-in wrote its save into the runner's game folder.
    EXPECT_TRUE(fs::exists(outDir / "game" / "Cards.dat"));
    // The options leave the summary setting at its default, so this also holds that default to
    // writing the file.
    EXPECT_TRUE(fs::exists(outDir / "summary.txt"));
}

// One wrong line and the start of the message it should give. The text is matched directly after
// the file name and line number, so it must begin where the message begins, but it may stop early.
struct BadLine {
    const char* line;
    const char* told;  // part of the message
};

TEST_F(SimScenarioTest, ABadLineIsReportedWithItsLineAndWhatWasExpectedAndNothingRuns) {
    const BadLine cases[] = {
        {"jump", "unknown action \"jump\"; expected one of: timestep"},
        {"wait soon", "expected: wait <frames>"},
        {"complete \"Back", "a quoted text is not closed"},
        {"money lots", "expected: money <cents>"},
        {"place player at saloon", "expected: place player"},
        {"set speed 3", "expected: set <property> <value>"},
        {"expect colour red", "unknown expectation \"colour\""},
        {"expect saved tier 40 1", "expected: expect saved tier <card 0..39>"},
        {"expect prompt \"Buy\" pressed", "expected: expect prompt"},
        {"expect text \"Buy\" gone", "expected: expect text"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        // Each round ends by removing the folder, and an ofstream does not create missing
        // directories.
        fs::create_directories(outDir);
        fs::path file = outDir / "bad.scenario";
        {
            // The enclosing block closes the stream, so the whole text is on disk before the
            // runner opens the file.
            std::ofstream out(file);
            out << "# a good start\nmoney $600\nwait 2\n" << c.line << "\nwait 1\n";
        }
        sim::ScenarioOptions options;
        // The output goes to a subfolder the test does not create. outDir itself exists already
        // because it holds the scenario, so only the subfolder can show whether anything ran.
        options.outDir = (outDir / "run").string();
        std::ostringstream log;
        // A file that does not parse gives 2, while a run with every expectation met gives 0.
        EXPECT_EQ(sim::runScenarioFile(file.string(), options, log), 2);
        EXPECT_NE(log.str().find(file.string() + ":4: " + c.told), std::string::npos) << log.str();
        // Not even the good lines before it ran.
        EXPECT_FALSE(fs::exists(outDir / "run"));
        fs::remove_all(outDir);
    }
}

TEST_F(SimScenarioTest, GoodLinesReadDollarsQuotesCommentsAndArrowNames) {
    sim::Scenario scenario;
    std::vector<std::string> errors;
    ASSERT_TRUE(sim::parseScenario("money $600.50   # comment\n\ncomplete \"Ability Cards\" Back\npress left\n",
                                   "good.scenario", scenario, errors));
    // Stops the test here on a wrong count, since the lines below index the actions.
    ASSERT_EQ(scenario.actions.size(), 3u);
    // Money is held in cents: $600.50 becomes 600 * 100 + 50 = 60050, and the trailing comment is
    // dropped.
    EXPECT_EQ(scenario.actions[0].value, 60050);
    EXPECT_EQ(scenario.actions[1].line, 3);
    EXPECT_EQ(scenario.actions[1].texts, (std::vector<std::string>{"Ability Cards", "Back"}));
    EXPECT_EQ(scenario.actions[2].texts, (std::vector<std::string>{"INPUT_FRONTEND_LEFT"}));
}

TEST_F(SimScenarioTest, FailedExpectationsAreAllReportedWithTheirLinesAndFailTheRun) {
    std::string log;
    sim::ScenarioResult result = play("money $600\nwait 3\nexpect money $500\nexpect page \"CARD TIERS\"\n"
                                      "expect money $600\n",
                                      log);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failures, 2);
    // Only the wait plays frames here; the money line and the three expectations add none.
    EXPECT_EQ(result.frames, 3);
    EXPECT_NE(log.find("test.scenario:3: FAILED: money is $600.00, expected $500.00"), std::string::npos) << log;
    EXPECT_NE(log.find("test.scenario:4: FAILED: the page shown is none, expected \"CARD TIERS\""), std::string::npos)
        << log;
}

// A folder named Cards.dat is in the way from start-up: the menu's save line
// says so, and the save-line expectation reads that line and no other.
TEST_F(SimScenarioTest, TheSaveLineExpectationReadsTheLineThatNamesCardsDat) {
    // This must come before play, because the obstacle has to be there when the run starts. The
    // fixture has just removed outDir, so the parent folders are made here too.
    fs::create_directories(outDir / "game" / "Cards.dat");
    std::string log;
    sim::ScenarioResult result = play(
        "game-folder as-left\nload-delay models 8\nwait 10\nplace player at vendor\ntarget vendor\nwait 2\n"
        "complete \"Ability Cards\"\n"
        "expect save-line \"Cards.dat: cards are not being saved (a folder named Cards.dat is in the way)\"\n"
        "expect save-line \"Cards.dat: cards are not being saved (the disk is full)\"\n"
        "expect save-line none\n",
        log);
    EXPECT_EQ(result.failures, 2) << log;
    EXPECT_NE(log.find("test.scenario:9: FAILED: the save line \"Cards.dat: cards are not being saved (the disk is "
                       "full)\" was not drawn in frame 12 (drawn: \"Cards.dat: cards are not being saved (a folder "
                       "named Cards.dat is in the way)\")"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("test.scenario:10: FAILED: a save line was drawn in frame 12: \"Cards.dat: cards are not being "
                       "saved (a folder named Cards.dat is in the way)\""),
              std::string::npos)
        << log;
}

TEST_F(SimScenarioTest, TargetingTheVendorBeforeSheExistsStopsTheRun) {
    std::string log;
    sim::ScenarioResult result = play("target vendor\nwait 10\n", log);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(result.frames, 0);
    EXPECT_NE(log.find("test.scenario:1: ERROR: there is no vendor to target yet"), std::string::npos) << log;
}

}  // namespace

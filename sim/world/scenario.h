// Scenarios: a play session written as a small text file, one action a line,
// run against the plug-in in the simulated world (world.h), frame by frame.
//
//   # buy "Sharpshooter" and equip it
//   money $600
//   wait 5                       # start-up: the vendor's model loads
//   place player at vendor
//   target vendor
//   complete "Ability Cards"     # runs one frame in which the prompt completes
//   screenshot 01-loadout
//   expect page "ABILITY LOADOUT"
//
// The file is parsed whole before anything runs: a bad line is reported with
// file, line and what was expected, and the scenario does not start.
// Actions that give input (press, complete, shoot) run exactly one frame with
// that input; wait runs frames without input; the others change the world or
// check it between frames. Expectations are checked against the frame that
// ran last; a failed one is reported and the run goes on, ending non-zero.
//
// The runner makes the game's current directory a folder of its own (where
// "Cards.dat" is written), starting without a "Cards.dat". Pictures need a
// screenshot writer (the cairo renderer on Linux); without one, screenshot
// lines are skipped. Everything here is portable: the Windows runner uses it.
//
// Index:
//   [SECTION] Types
//   [SECTION] Parsing
//   [SECTION] Running
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

class Host;
struct World;

// [SECTION] Types

enum class ActionKind {
    // Settings.
    TimeStep,        // timestep <ms>
    LoadDelay,       // load-delay models|dictionaries <frames>
    // Frames.
    Wait,            // wait <frames> | wait <ms> ms
    Press,           // press <control>... (left, right, up, down stand for the front-end arrows)
    Complete,        // complete "<label>"...
    Shoot,           // shoot
    LandHit,         // land-hit [<damage>]: a hit on the opponent, then one frame
    // The world.
    Money,           // money <cents> | money $<dollars>
    PlacePlayer,     // place player <x> <y> <z> | place player at vendor|camp
    MovePlayer,      // move player <dx> <dy> <dz>
    Target,          // target vendor|nothing
    DeadEye,         // deadeye on|off
    Hit,             // hit player|horse [<damage>]
    Mount,           // mount | dismount
    Wheel,           // wheel open|close
    Set,             // set <property> <value> (see kSetProperties in scenario.cpp)
    SaveFile,        // save-file "<text>": "Cards.dat" holds exactly this text from now on
    GameFolder,      // game-folder as-left: the run starts from what the game's folder holds
    // Output.
    Screenshot,      // screenshot <name>
    // Expectations.
    ExpectMoney,     // expect money <cents> | $<dollars>
    ExpectSaved,     // expect saved tier <card> <tier> | expect saved slot <slot> <card>
    ExpectKeptAside, // expect kept-aside "<text>" | expect kept-aside none: "Cards.dat.bad"
    ExpectMultiplier,  // expect multiplier dealt|taken <value>
    ExpectPage,      // expect page "<title>" | expect page none
    ExpectPrompt,    // expect prompt "<label>" shown|enabled|disabled|hidden
    ExpectText,      // expect text "<text>" [absent]
    ExpectSaveLine,  // expect save-line "<text>" | expect save-line none: the text drawn that names "Cards.dat"
    ExpectSound,     // expect sound "<sound>"
    ExpectValue,     // expect value health|stamina|deadeye|horse-health|horse-stamina|opponent|deadeye-drain <number>
    ExpectLog,       // expect log "<text>": a line of the world's log holds the text
};

struct ScenarioAction {
    int line = 0;
    ActionKind kind = ActionKind::Wait;
    std::string subject;             // the word after the action ("dealt", "tier", "at vendor", ...)
    std::vector<std::string> texts;  // labels, controls, names
    int32_t value = 0;               // frames, cents, ms, card, ...
    int32_t value2 = 0;
    float x = 0, y = 0, z = 0;       // positions; x also a multiplier or a property value
    bool flag = false;               // on/off, open/close, mount/dismount
};

struct Scenario {
    std::string path;  // as given, for messages
    std::vector<ScenarioAction> actions;
};

// [SECTION] Parsing

// Parses scenario text. Returns false and fills `errors` ("path:line: ...",
// one per bad line) when any line is bad.
bool parseScenario(const std::string& text, const std::string& path, Scenario& scenario,
                   std::vector<std::string>& errors);
// Reads and parses a scenario file.
bool loadScenarioFile(const std::string& path, Scenario& scenario, std::vector<std::string>& errors);

// A word a line can start with, as the parser reads it: for the scenario
// files' guide (scenarios/README.md is made from these).
struct ScenarioWord {
    const char* word;   // the line's first word, after "expect" for an expectation
    const char* usage;  // the line's form, as a bad line is told
    const char* what;   // what the line does
    bool expectation;   // a word after "expect"
};
// Every word in the parser's order: the actions, then the expectations.
std::vector<ScenarioWord> scenarioWords();

// [SECTION] Running

// Writes the picture of the world's last frame to a PNG file; false with a
// message when it cannot.
using ScreenshotWriter = std::function<bool(const World& world, const std::string& pngPath, std::string& error)>;

struct ScenarioOptions {
    std::string outDir;          // pictures and summary.txt; "" writes neither
    std::string gameDir;         // the game's current directory; "" is <outDir>/game, or a temporary folder
    ScreenshotWriter screenshot; // empty: screenshot lines are skipped
    bool summary = true;         // write the per-frame summary to <outDir>/summary.txt
    bool echoSummary = false;    // also print it to the log
    // Called once the host and the world exist, before the first frame, and
    // after the last one (a Windows runner loads and unloads the DLL here).
    std::function<void(Host&)> onStart;
    std::function<void(Host&)> onFinish;
    // Called after every frame with the world as the frame left it (the
    // walkthrough animation paints each one).
    std::function<void(const World&)> onFrame;
};

struct ScenarioResult {
    int frames = 0;         // frames run
    int failures = 0;       // failed expectations
    bool aborted = false;   // stopped early by an error (unknown native, no vendor to target, ...)
    bool ok() const { return failures == 0 && !aborted; }
};

// Runs a parsed scenario with a fresh host and world, reporting to `log`.
ScenarioResult runScenario(const Scenario& scenario, const ScenarioOptions& options, std::ostream& log);

// Loads and runs a scenario file. Returns the exit status of a runner: 0 all
// expectations met, 1 a failure or an error while running, 2 a bad scenario.
int runScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& log);

// One line of the per-frame summary: page shown, prompts offered, money,
// multipliers applied.
std::string frameSummary(const World& world);

}  // namespace sim

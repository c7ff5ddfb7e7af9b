// Scenario files: parsing and the runner that plays the actions frame by
// frame against the plug-in in the simulated world. One table row per action
// word: the usage a bad line is told, how its words are read, and how it
// runs.
//
// Index:
//   [SECTION] Constants
//   [SECTION] Words and numbers
//   [SECTION] Action syntax
//   [SECTION] World properties
//   [SECTION] Running: frames
//   [SECTION] Running: what expectations read
//   [SECTION] Running: completions and screenshots
//   [SECTION] Running: actions
//   [SECTION] Running: expectations
//   [SECTION] Actions: their words, how each is read and how it runs
//   [SECTION] Parsing
//   [SECTION] Running: the scenario
#include "scenario.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "cards/cards.h"
#include "host.h"
#include "markup.h"
#include "world.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

// [SECTION] Constants

constexpr float kMultiplierTolerance = 1e-4f;
constexpr float kValueTolerance = 0.01f;  // "expect value": health and the like
constexpr const char* kSummaryFileName = "summary.txt";

// Short names for the front-end arrows.
struct ControlAlias {
    const char* alias;
    const char* control;
};

constexpr ControlAlias kControlAliases[] = {
    {"left", "INPUT_FRONTEND_LEFT"},
    {"right", "INPUT_FRONTEND_RIGHT"},
    {"up", "INPUT_FRONTEND_UP"},
    {"down", "INPUT_FRONTEND_DOWN"},
};

// [SECTION] Words and numbers

// Splits a line into words: blanks separate, double quotes keep a text
// together, '#' outside quotes starts a comment. False on an open quote.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    // parseScenario hands in the same vector for each line, so the words of the line before must
    // go first.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
        } else if (ch == '#') {
            break;
        } else if (ch == '"') {
            // The text between the quotes is taken as it stands, with no escapes, so it cannot
            // hold a double quote itself. The quotes are dropped: later code cannot tell a quoted
            // none from a bare one. An empty pair of quotes still gives a word, an empty one,
            // which is why the number readers test for it.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            // A '#' ends the word even with no blank before it, so "wait 5#x" reads as "wait" and
            // "5". A double quote in the middle of a bare word is kept as a plain character and
            // does not open a quoted text.
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '#')
                ++end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// Takes the whole word or nothing: "12ab" is refused because the end pointer stops at 'a'. The
// value is written only on success.
bool parseInt(const std::string& word, int32_t& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    long long parsed = std::strtoll(word.c_str(), &end, 10);
    // A number too long even for long long is clamped by strtoll to that type's limits, which lie
    // outside the int32_t range, so the same range test refuses it.
    if (*end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// The sign is tested after parsing, so a refused negative number has already been written to
// value. That does no harm to a scenario line, since parseScenario drops the action of a line that
// does not fit.
bool parseCount(const std::string& word, int32_t& value) { return parseInt(word, value) && value >= 0; }

bool parseFloat(const std::string& word, float& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    double parsed = std::strtod(word.c_str(), &end);
    // strtod also reads words such as "inf" and "nan" in full, so the end pointer alone would let
    // them through.
    if (*end != '\0' || !std::isfinite(parsed)) return false;
    value = static_cast<float>(parsed);
    return true;
}

// Cents ("60000") or dollars ("$600", "$600.50").
bool parseMoney(const std::string& word, int32_t& cents) {
    if (word.empty() || word[0] != '$') return parseCount(word, cents);
    float dollars;
    // The upper limit keeps the cents within int32_t: 20000000 dollars are 2000000000 cents, below
    // 2147483647. parseFloat must stay first in the condition, as dollars has no value until it
    // succeeds.
    if (!parseFloat(word.substr(1), dollars) || dollars < 0 || dollars > 20000000.0f) return false;
    // Rounding is needed because most cent amounts have no exact float: "$0.29" is held as
    // slightly less than 0.29, so cutting off the fraction would give 28 cents instead of 29.
    cents = static_cast<int32_t>(std::lround(dollars * 100.0));
    return true;
}

bool parseOnOff(const std::string& word, bool& on) {
    if (word == "on") on = true;
    else if (word == "off") on = false;
    else return false;
    return true;
}

// A word that is no alias is handed back unchanged, which is how full control names such as
// INPUT_JUMP get through. Nothing checks here that such a control exists.
std::string controlName(const std::string& word) {
    for (const ControlAlias& alias : kControlAliases)
        if (word == alias.alias) return alias.control;
    return word;
}

std::string dollars(int32_t cents) {
    char text[32];
    // The two-digit format keeps small cents readable: 60050 becomes "$600.50" and 5 becomes
    // "$0.05", not "$0.5".
    std::snprintf(text, sizeof text, "$%d.%02d", cents / 100, cents % 100);
    return text;
}

// [SECTION] Action syntax

using Words = std::vector<std::string>;
// Fills the action from the words after the action word; false when they do not fit.
using ParseFn = bool (*)(const Words& args, ScenarioAction& action);

// Declared ahead because RunFn names it in the tables' row type, while its fields come later with
// the running code.
struct Run;
// Plays the action; false when the run must stop.
using RunFn = bool (*)(Run& run, const ScenarioAction& action);

// One row serves both halves of the job: parseLine finds it by its word, and syntaxOf finds it
// again by its kind when the action is played. Rows that share a kind must therefore share a run
// function, as "mount" and "dismount" do.
struct ActionSyntax {
    const char* word;
    const char* usage;  // told when a line does not fit
    ActionKind kind;
    ParseFn parse;
    RunFn run;
    const char* what = nullptr;  // what the line does, for the scenario files' guide
};

// Properties of "set": what the value is and how it changes the world.
enum class PropertyValue { Number, Count, OnOff, Name };

// The value type decides which field of the action the "set" parser fills, and apply must read
// that same field: Number goes to x, Count to value, OnOff to flag and Name to texts[0]. A new row
// that mixes them up would compile and read a field nobody set.
struct SetProperty {
    const char* name;
    PropertyValue value;
    void (*apply)(World& world, const ScenarioAction& action);
};

// Sets the name and its hash together so that they cannot disagree. The word "none" empties the
// hand or slot: the name becomes empty and the hash 0.
void setWeapon(WorldWeapon& weapon, const std::string& name) {
    weapon.name = name == "none" ? "" : name;
    weapon.hash = weapon.name.empty() ? 0 : nameHash(weapon.name);
}

// [SECTION] World properties

constexpr SetProperty kSetProperties[] = {
    {"health", PropertyValue::Number,
     [](World& w, const ScenarioAction& a) { findPed(w, w.playerPed)->health = a.x; }},
    {"stamina", PropertyValue::Number,
     [](World& w, const ScenarioAction& a) { findPed(w, w.playerPed)->stamina = a.x; }},
    {"deadeye-meter", PropertyValue::Number, [](World& w, const ScenarioAction& a) { w.deadEye = a.x; }},
    {"group", PropertyValue::Count, [](World& w, const ScenarioAction& a) { w.groupMembers = a.value; }},
    {"cover", PropertyValue::OnOff, [](World& w, const ScenarioAction& a) { setInCover(w, a.flag); }},
    {"sprinting", PropertyValue::OnOff, [](World& w, const ScenarioAction& a) { setSprinting(w, a.flag); }},
    {"running", PropertyValue::OnOff, [](World& w, const ScenarioAction& a) { w.running = a.flag; }},
    {"ped-condition", PropertyValue::OnOff, [](World& w, const ScenarioAction& a) { w.pedCondition = a.flag; }},
    {"player-condition", PropertyValue::OnOff,
     [](World& w, const ScenarioAction& a) { w.playerCondition = a.flag; }},
    {"ped-test", PropertyValue::OnOff, [](World& w, const ScenarioAction& a) { w.pedTest = a.flag; }},
    {"weapon-hand", PropertyValue::Name,
     [](World& w, const ScenarioAction& a) { setWeapon(w.weaponInHand, a.texts[0]); }},
    {"weapon-slot0", PropertyValue::Name,
     [](World& w, const ScenarioAction& a) { setWeapon(w.weaponSlots[0], a.texts[0]); }},
    {"weapon-slot1", PropertyValue::Name,
     [](World& w, const ScenarioAction& a) { setWeapon(w.weaponSlots[1], a.texts[0]); }},
};

// Null for an unknown name. The "set" parser refuses the line then, which is why runSet can use
// the result without a test.
const SetProperty* findProperty(const std::string& name) {
    for (const SetProperty& property : kSetProperties)
        if (name == property.name) return &property;
    return nullptr;
}

// Leaves the action as it was made, so an action word that needs a flag set cannot use this;
// "dismount" can, because it wants the flag unset.
bool parseNone(const Words& args, ScenarioAction&) { return args.empty(); }

// One quoted text (a file's content, a sound, a line of the log).
bool parseOneText(const Words& args, ScenarioAction& action) {
    // Stored before the count is known to be right; when it is wrong the line is refused and the
    // action dropped, so runners that read texts[0] find exactly one text.
    action.texts = args;
    return args.size() == 1;
}

bool parseOneCount(const Words& args, ScenarioAction& action) {
    return args.size() == 1 && parseCount(args[0], action.value);
}

// The world's values that "expect value" reads.
struct ValueReading {
    const char* name;
    float (*read)(const World& world);
};

constexpr ValueReading kValueReadings[] = {
    {"health", [](const World& w) { return worldValue(w, WorldValue::Health); }},
    {"stamina", [](const World& w) { return worldValue(w, WorldValue::Stamina); }},
    {"deadeye", [](const World& w) { return worldValue(w, WorldValue::DeadEye); }},
    {"horse-health", [](const World& w) { return worldValue(w, WorldValue::HorseHealth); }},
    {"horse-stamina", [](const World& w) { return worldValue(w, WorldValue::HorseStamina); }},
    {"opponent", [](const World& w) { return w.opponentHealth; }},
    {"deadeye-drain", [](const World& w) { return worldValue(w, WorldValue::DeadEyeDrain); }},
};

// Null for an unknown name; "expect value" is refused at parsing in that case, so expectValue
// reads through the pointer without a test.
const ValueReading* findValue(const std::string& name) {
    for (const ValueReading& reading : kValueReadings)
        if (name == reading.name) return &reading;
    return nullptr;
}

// [SECTION] Running: frames

struct Run {
    // The references point at what runScenario was given or holds on its own stack, so a Run must
    // not outlive that call. The order of the fields matters too: runScenario fills them by
    // position.
    const Scenario& scenario;
    const ScenarioOptions& options;
    std::ostream& log;
    Host& host;
    World& world;
    // Empty when no output folder was asked for; then no summary file is opened and screenshot
    // lines pass without a picture. gameDir below is always set.
    fs::path outDir;
    fs::path gameDir;
    std::ofstream summary;
    ScenarioResult result;
    // The index of the first note not yet logged. runFrame goes on from here, so a note told after
    // one frame is not told again after the next.
    size_t notesShown = 0;
};

std::string where(const Run& run, const ScenarioAction& action) {
    return run.scenario.path + ":" + std::to_string(action.line) + ": ";
}

// Counts and tells a failed expectation but does not stop anything: the expect functions return
// true after it, so one run can report several failures.
void fail(Run& run, const ScenarioAction& action, const std::string& message) {
    ++run.result.failures;
    run.log << where(run, action) << "FAILED: " << message << "\n";
}

// Only marks the run as aborted and tells why. The run stops because the caller then returns
// false, which ends the loop in runScenario, so each call must be paired with that.
void abortRun(Run& run, const ScenarioAction& action, const std::string& message) {
    run.result.aborted = true;
    run.log << where(run, action) << "ERROR: " << message << "\n";
}

// Runs one frame; false when the world found an error in it, or the game
// ended (a native it lacks: the script hook's FATAL line).
bool runFrame(Run& run, const ScenarioAction& action) {
    run.host.runFrames(1);
    // Tested before anything else: a frame in which the game ended is not counted, not handed to
    // onFrame and not summarised.
    if (!run.host.fatal().empty()) {
        abortRun(run, action, run.host.fatal());
        return false;
    }
    ++run.result.frames;
    // The callback and the summary come before the test for world errors, so the frame that went
    // wrong can still be seen in both before the run stops.
    if (run.options.onFrame) run.options.onFrame(run.world);
    if (run.summary.is_open() || run.options.echoSummary) {
        std::string line = frameSummary(run.world);
        if (run.summary.is_open()) run.summary << line << "\n";
        if (run.options.echoSummary) run.log << line << "\n";
    }
    // Notes are told under the line of the action being played, which for a long wait is the line
    // of the wait itself.
    for (; run.notesShown < run.world.notes.size(); ++run.notesShown)
        run.log << where(run, action) << "note: " << run.world.notes[run.notesShown] << "\n";
    if (run.world.errors.empty()) return true;
    // Tells every error of the frame rather than just the first.
    for (const std::string& error : run.world.errors) abortRun(run, action, error);
    return false;
}

// Stops at the first bad frame. A count of 0 runs nothing and succeeds, so "wait 0" is a valid
// line without effect.
bool runFrames(Run& run, const ScenarioAction& action, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (!runFrame(run, action)) return false;
    return true;
}

// [SECTION] Running: what expectations read

// The 44 values of "Cards.dat"; false when the file is missing or short.
bool readSavedValues(const Run& run, std::vector<int32_t>& values, std::string& problem) {
    std::ifstream in(run.gameDir / kCardsDatName);
    if (!in) {
        problem = "there is no \"Cards.dat\"";
        return false;
    }
    long long value;
    // The size is tested before reading, so anything after the last needed value is ignored. A
    // word that is not a number ends the loop early and is then told as too few values. The loop
    // appends, so the caller must hand in an empty vector.
    while (values.size() < static_cast<size_t>(kSaveValueCount) && in >> value)
        values.push_back(static_cast<int32_t>(value));
    if (values.size() < static_cast<size_t>(kSaveValueCount)) {
        problem = "\"Cards.dat\" holds only " + std::to_string(values.size()) + " values";
        return false;
    }
    return true;
}

// Several prompts may carry the same label. One that is visible and enabled settles the answer at
// once; otherwise a visible one gives "disabled". A label no prompt has gives "hidden", the same
// as a prompt that is not visible, even if it is enabled.
std::string promptState(const World& world, const std::string& label) {
    bool shown = false;
    for (const auto& entry : world.prompts) {
        const WorldPrompt& prompt = entry.second;
        if (prompt.label != label || !prompt.visible) continue;
        if (prompt.enabled) return "enabled";
        shown = true;
    }
    return shown ? "disabled" : "hidden";
}

// [SECTION] Running: completions and screenshots

void reportUntakenCompletions(Run& run, const ScenarioAction& action) {
    // A completion nobody took is told as a note and not counted as a failure, so a scenario can
    // try a prompt that is not ready and check the outcome with its own expectations.
    for (const std::string& label : action.texts)
        if (run.world.completionsTaken.count(label) == 0)
            run.log << where(run, action) << "note: complete \"" << label
                    << "\" had no effect: no prompt with that label was enabled, shown and polled in frame "
                    << run.world.frame << "\n";
}

bool takeScreenshot(Run& run, const ScenarioAction& action) {
    // Tested before the options, so a screenshot line placed too early stops the run even when no
    // pictures are being made.
    if (run.result.frames == 0) {
        abortRun(run, action, "screenshot before the first frame");
        return false;
    }
    // Without a renderer or an output folder the line counts as played, so the same scenario runs
    // with or without pictures.
    if (!run.options.screenshot || run.outDir.empty()) return true;
    // The parser allows only letters, digits, '-' and '_' in the name, so this is always a file
    // directly in the output folder. Two lines with the same name lead to the same path.
    fs::path file = run.outDir / (action.subject + ".png");
    std::string error;
    if (!run.options.screenshot(run.world, file.string(), error)) {
        abortRun(run, action, "cannot write " + file.string() + ": " + error);
        return false;
    }
    run.log << where(run, action) << "screenshot " << file.string() << "  (" << frameSummary(run.world) << ")\n";
    return true;
}

// [SECTION] Running: actions

bool runTimeStep(Run& run, const ScenarioAction& a) {
    // Runs no frame itself. The new step also changes how runWait turns milliseconds into frames,
    // so the order of "timestep" and "wait" lines matters.
    run.world.frameStepMs = a.value;
    return true;
}

// The choice yields the counter itself, not a copy, so the assignment lands in the world.
// Everything but "models" goes to the dictionaries, which holds because the parser lets only those
// two words through.
bool runLoadDelay(Run& run, const ScenarioAction& a) {
    (a.subject == "models" ? run.world.modelLoadFrames : run.world.dictLoadFrames) = a.value;
    return true;
}

bool runWait(Run& run, const ScenarioAction& a) {
    const int32_t step = run.world.frameStepMs;
    int32_t frames = a.value;
    // The flag marks a wait given in milliseconds, rounded up so that at least that much time
    // passes: 100 ms at 33 ms per frame is (100 + 32) / 33 = 4 frames, or 132 ms. With a step of 0
    // no number of frames would get there, so a single frame is run, which also avoids dividing by
    // zero.
    if (a.flag) frames = step > 0 ? (a.value + step - 1) / step : 1;
    return runFrames(run, a, frames);
}

bool runPress(Run& run, const ScenarioAction& a) {
    // All controls of the line are queued before the one frame is run, so they are pressed
    // together. Pressing them one after another takes a line for each.
    for (const std::string& control : a.texts) run.world.nextPressed.insert(nameHash(control));
    return runFrame(run, a);
}

bool runComplete(Run& run, const ScenarioAction& a) {
    // The labels must be in place before the frame, since completions are taken while it runs;
    // only afterwards does completionsTaken tell which of them were used.
    run.world.nextCompletions = a.texts;
    if (!runFrame(run, a)) return false;
    reportUntakenCompletions(run, a);
    return true;
}

bool runShoot(Run& run, const ScenarioAction& a) {
    // Set first and followed by a frame, so the line itself takes one frame and an expectation
    // right after it sees the result.
    run.world.nextShooting = true;
    return runFrame(run, a);
}

bool runMoney(Run& run, const ScenarioAction& a) {
    run.world.money = a.value;
    return true;
}

bool runPlacePlayer(Run& run, const ScenarioAction& a) {
    World& w = run.world;
    WorldPed* player = findPed(w, w.playerPed);
    // An empty subject marks the form with coordinates; the parser sets it only for "at vendor"
    // and "at camp".
    if (a.subject.empty()) {
        player->x = a.x, player->y = a.y, player->z = a.z;
        return true;
    }
    if (a.subject == "vendor") {
        // A place that does not exist yet stops the run instead of counting as a failed
        // expectation, because the lines after it would play with the player in the wrong spot.
        if (placePlayerBesideVendor(w)) return true;
        abortRun(run, a, "there is no vendor yet (her model loads during start-up: wait first)");
        return false;
    }
    if (w.propSets.empty()) {
        abortRun(run, a, "there is no camp yet (it is set up during start-up: wait first)");
        return false;
    }
    // The first prop set the world holds is taken as the camp. The test for an empty container
    // above must stay ahead of this, as begin() of an empty one must not be read.
    const WorldPropSet& camp = w.propSets.begin()->second;
    player->x = camp.x, player->y = camp.y, player->z = camp.z;
    return true;
}

bool runMovePlayer(Run& run, const ScenarioAction& a) {
    WorldPed* player = findPed(run.world, run.world.playerPed);
    player->x += a.x, player->y += a.y, player->z += a.z;
    return true;
}

bool runTarget(Run& run, const ScenarioAction& a) {
    World& w = run.world;
    // 0 stands for no target, which is what "target nothing" asks for. The same 0 after asking for
    // the vendor means she is not there yet, so the test below looks at the flag as well.
    w.targetPed = a.flag ? findVendorPed(w) : 0;
    if (a.flag && w.targetPed == 0) {
        abortRun(run, a, "there is no vendor to target yet (wait for the start-up first)");
        return false;
    }
    return true;
}

bool runDeadEye(Run& run, const ScenarioAction& a) {
    setDeadEyeActive(run.world, a.flag);
    return true;
}

bool runHit(Run& run, const ScenarioAction& a) {
    // The hit is made at once and no frame is run, unlike "land-hit" below. What the plug-in does
    // about it can be seen only after a later line that runs a frame, such as "wait 1".
    if (a.subject == "horse") hitHorse(run.world, a.value);
    else hitPlayer(run.world, a.value);
    return true;
}

bool runLandHit(Run& run, const ScenarioAction& a) {
    // The hit comes before the frame, so the damage is worked out with the multiplier in force
    // when the line is reached, and the plug-in gets a frame to react to it.
    landHit(run.world, a.value);
    return runFrame(run, a);
}

bool runMount(Run& run, const ScenarioAction& a) {
    setMounted(run.world, a.flag);
    return true;
}

bool runWheel(Run& run, const ScenarioAction& a) {
    run.world.wheelOpen = a.flag;
    return true;
}

bool runSet(Run& run, const ScenarioAction& a) {
    // Needs no test for null: a name the table does not hold was refused when the line was read.
    findProperty(a.subject)->apply(run.world, a);
    return true;
}

bool runSaveFile(Run& run, const ScenarioAction& a) {
    // Binary mode writes the text byte for byte, without changing line ends, and truncation drops
    // what an older file held. Opening also creates the file when there is none.
    std::ofstream out(run.gameDir / kCardsDatName, std::ios::binary | std::ios::trunc);
    out << a.texts[0];
    if (!out) abortRun(run, a, "cannot write \"Cards.dat\"");
    return static_cast<bool>(out);
}

// [SECTION] Running: expectations
// A failed expectation is counted and told; the run goes on.

bool expectMoney(Run& run, const ScenarioAction& a) {
    if (run.world.money != a.value)
        fail(run, a, "money is " + dollars(run.world.money) + ", expected " + dollars(a.value));
    return true;
}

bool expectSaved(Run& run, const ScenarioAction& a) {
    std::vector<int32_t> values;
    std::string problem;
    // The file holds the tiers of all cards first and the loadout slots after them. With cards 0
    // to 39, tier 7 is values[7] and slot 2 is values[40 + 2] = values[42].
    int index = a.subject == "tier" ? a.value : kCatalogueSize + a.value;
    // The reading is tested first because a missing or short file leaves too few values to index.
    // Either problem is counted as a failure and the run goes on.
    if (!readSavedValues(run, values, problem)) fail(run, a, problem);
    else if (values[index] != a.value2)
        fail(run, a, "saved " + a.subject + " " + std::to_string(a.value) + " is " + std::to_string(values[index]) +
                         ", expected " + std::to_string(a.value2));
    return true;
}

bool expectKeptAside(Run& run, const ScenarioAction& a) {
    std::ifstream in(run.gameDir / kCardsDatKeptAsideNames[0], std::ios::binary);
    // Reads the raw bytes, blanks and line ends included. These iterators work on the buffer and
    // leave the stream's own state alone, so the tests below still tell whether the file could be
    // opened. An empty file and a missing one both give empty content; only the stream tells them
    // apart.
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!a.flag && in) fail(run, a, "\"Cards.dat.bad\" exists and holds '" + content + "'");
    else if (a.flag && !in) fail(run, a, "there is no \"Cards.dat.bad\"");
    else if (a.flag && content != a.texts[0])
        fail(run, a, "\"Cards.dat.bad\" holds '" + content + "', expected '" + a.texts[0] + "'");
    return true;
}

bool expectMultiplier(Run& run, const ScenarioAction& a) {
    const World& w = run.world;
    bool dealt = a.subject == "dealt";
    float value = dealt ? w.dealtMultiplier : w.takenMultiplier;
    int frame = dealt ? w.dealtAppliedFrame : w.takenAppliedFrame;
    char text[160];
    std::snprintf(text, sizeof text, "the %s multiplier applied is %.4f (frame %d), expected %.4f", a.subject.c_str(),
                  value, frame, a.x);
    // The frame is negative until a multiplier has been applied. Testing it first keeps a starting
    // value from passing as one the plug-in applied, even when the numbers agree.
    if (frame < 0) fail(run, a, "no " + a.subject + " multiplier was ever applied");
    else if (std::fabs(value - a.x) > kMultiplierTolerance) fail(run, a, text);
    return true;
}

bool expectPage(Run& run, const ScenarioAction& a) {
    std::string page = pageShown(run.world);
    // Both "expect page none" and a frame without a page are an empty string here, so one
    // comparison covers them; the messages turn it back into the word none.
    if (page != a.subject)
        fail(run, a, "the page shown is " + (page.empty() ? std::string("none") : "\"" + page + "\"") +
                         ", expected " + (a.subject.empty() ? std::string("none") : "\"" + a.subject + "\""));
    return true;
}

bool expectPrompt(Run& run, const ScenarioAction& a) {
    std::string state = promptState(run.world, a.texts[0]);
    // promptState never answers "shown", so that word is met by either visible state: "enabled"
    // and "disabled" both pass. The other three words must match exactly.
    bool met = state == a.subject || (a.subject == "shown" && state != "hidden");
    if (!met) fail(run, a, "prompt \"" + a.texts[0] + "\" is " + state + ", expected " + a.subject);
    return true;
}

bool expectText(Run& run, const ScenarioAction& a) {
    bool found = false;
    for (const DrawItem& item : run.world.draws)
        if (item.kind == DrawItem::Kind::Text && stripMarkup(item.markup) == a.texts[0]) found = true;
    // The flag means the text must be absent, so the two being equal is the failure either way:
    // found but meant to be absent, or not found but expected. The message picks its wording from
    // the same flag.
    if (found == a.flag)
        fail(run, a, (a.flag ? "the text \"" : "no text \"") + a.texts[0] + "\" was drawn in frame " +
                         std::to_string(run.world.frame));
    return true;
}

// The save line is the text that names the save file: every line about
// "Cards.dat" (why it is not being saved, a copy kept aside) names it, and
// no other text does.
bool expectSaveLine(Run& run, const ScenarioAction& a) {
    std::string drawn;  // every such text of the frame, quoted
    bool found = false;
    for (const DrawItem& item : run.world.draws) {
        if (item.kind != DrawItem::Kind::Text) continue;
        const std::string text = stripMarkup(item.markup);
        // Texts that do not name the save file are left out here, so they can neither meet the
        // expectation nor appear in its message.
        if (text.find(kCardsDatName) == std::string::npos) continue;
        drawn += (drawn.empty() ? "\"" : ", \"") + text + "\"";
        // One matching line is enough, even when other save lines are drawn in the same frame.
        // With "none" nothing can match, and any line collected in drawn fails the expectation
        // instead.
        found = found || (a.flag && text == a.texts[0]);
    }
    const std::string frame = " in frame " + std::to_string(run.world.frame);
    if (a.flag && !found)
        fail(run, a, "the save line \"" + a.texts[0] + "\" was not drawn" + frame +
                         (drawn.empty() ? std::string(" (none was)") : " (drawn: " + drawn + ")"));
    else if (!a.flag && !drawn.empty())
        fail(run, a, "a save line was drawn" + frame + ": " + drawn);
    return true;
}

bool expectValue(Run& run, const ScenarioAction& a) {
    float value = findValue(a.subject)->read(run.world);
    char text[160];
    std::snprintf(text, sizeof text, "%s is %.2f, expected %.2f", a.subject.c_str(), value, a.x);
    // Compared with a tolerance because the value is a float; a reading of 75.004 passes for 75,
    // while 75.02 does not. The message shows two decimals, in line with that tolerance.
    if (std::fabs(value - a.x) > kValueTolerance) fail(run, a, text);
    return true;
}

bool expectLog(Run& run, const ScenarioAction& a) {
    bool found = false;
    // Looks for a part of a line anywhere in the log the world holds, not only among the lines of
    // the last frame. An event from much earlier in the run can therefore meet the expectation.
    for (const WorldLogLine& line : run.world.log)
        if (line.text.find(a.texts[0]) != std::string::npos) found = true;
    if (!found) fail(run, a, "no line of the log holds \"" + a.texts[0] + "\"");
    return true;
}

bool expectSound(Run& run, const ScenarioAction& a) {
    bool found = false;
    // Unlike the log, a sound must match in full.
    for (const std::string& sound : run.world.sounds)
        if (sound == a.texts[0]) found = true;
    if (!found) fail(run, a, "no sound \"" + a.texts[0] + "\" was played in frame " + std::to_string(run.world.frame));
    return true;
}

// [SECTION] Actions: their words, how each is read and how it runs

constexpr ActionSyntax kActionSyntax[] = {
    {"timestep", "timestep <milliseconds per frame>", ActionKind::TimeStep, parseOneCount, runTimeStep,
     "game milliseconds per frame (33 unless changed)"},
    {"load-delay", "load-delay models|dictionaries <frames>", ActionKind::LoadDelay,
     [](const Words& args, ScenarioAction& a) {
         // Guards against a line with no words, since the subject is read before the count is
         // tested. The same pattern comes back in the other parsers that read args[0] early.
         a.subject = args.empty() ? "" : args[0];
         return args.size() == 2 && (a.subject == "models" || a.subject == "dictionaries") &&
                parseCount(args[1], a.value);
     }, runLoadDelay, "frames from a first request until the asset is loaded"},
    {"wait", "wait <frames>, or wait <milliseconds> ms", ActionKind::Wait,
     [](const Words& args, ScenarioAction& a) {
         // The flag is what tells runWait that the number is milliseconds. Any second word other
         // than "ms" leaves it false, and then the count of words refuses the line.
         a.flag = args.size() == 2 && args[1] == "ms";
         return (args.size() == 1 || a.flag) && parseCount(args[0], a.value);
     }, runWait, "runs frames without input"},
    {"press", "press <control>... (a control name such as INPUT_JUMP, or left, right, up, down)", ActionKind::Press,
     [](const Words& args, ScenarioAction& a) {
         // Aliases are replaced while reading, so runPress sees only control names and needs to
         // know nothing of the short ones.
         for (const std::string& word : args) a.texts.push_back(controlName(word));
         return !args.empty();
     }, runPress,
     "presses controls for one frame (`left`, `right`, `up`, `down` are the front-end arrows); an enabled "
     "prompt on that control completes, shown or not"},
    {"complete", "complete \"<prompt label>\"...", ActionKind::Complete,
     [](const Words& args, ScenarioAction& a) {
         a.texts = args;
         return !args.empty();
     }, runComplete,
     "completes the prompt with that label in the next frame, if it is enabled and shown then"},
    {"shoot", "shoot", ActionKind::Shoot, parseNone, runShoot, "the player shoots in the next frame"},
    {"money", "money <cents>, or money $<dollars>", ActionKind::Money,
     [](const Words& args, ScenarioAction& a) { return args.size() == 1 && parseMoney(args[0], a.value); }, runMoney,
     "the player's money, in cents or dollars"},
    {"place", "place player <x> <y> <z>, or place player at vendor|camp", ActionKind::PlacePlayer,
     [](const Words& args, ScenarioAction& a) {
         // The number of words tells the forms apart: "player at vendor" has three and a set of
         // coordinates has four. Only this form sets the subject, on which runPlacePlayer decides.
         if (args.size() == 3 && args[0] == "player" && args[1] == "at" && (args[2] == "vendor" || args[2] == "camp")) {
             a.subject = args[2];
             return true;
         }
         return args.size() == 4 && args[0] == "player" && parseFloat(args[1], a.x) && parseFloat(args[2], a.y) &&
                parseFloat(args[3], a.z);
     }, runPlacePlayer, "where the player stands"},
    {"move", "move player <dx> <dy> <dz>", ActionKind::MovePlayer,
     [](const Words& args, ScenarioAction& a) {
         return args.size() == 4 && args[0] == "player" && parseFloat(args[1], a.x) && parseFloat(args[2], a.y) &&
                parseFloat(args[3], a.z);
     }, runMovePlayer, "moves the player by that much"},
    {"target", "target vendor|nothing", ActionKind::Target,
     [](const Words& args, ScenarioAction& a) {
         a.flag = args.size() == 1 && args[0] == "vendor";
         return args.size() == 1 && (a.flag || args[0] == "nothing");
     }, runTarget, "what the player aims at"},
    {"deadeye", "deadeye on|off", ActionKind::DeadEye,
     [](const Words& args, ScenarioAction& a) { return args.size() == 1 && parseOnOff(args[0], a.flag); }, runDeadEye,
     "Dead Eye active"},
    {"land-hit", "land-hit [<damage>] (a hit on the opponent: the damage times the dealt multiplier)",
     ActionKind::LandHit,
     [](const Words& args, ScenarioAction& a) {
         // The default is put in first and replaced only when a damage is given, so "land-hit"
         // alone is a full line.
         a.value = kDefaultLandedDamage;
         return args.empty() || (args.size() == 1 && parseCount(args[0], a.value));
     }, runLandHit,
     "the player lands a hit on the opponent (its health drops by the damage times the dealt multiplier)"},
    {"hit", "hit player|horse [<damage>] (a hit on the player costs the damage times the taken multiplier)",
     ActionKind::Hit,
     [](const Words& args, ScenarioAction& a) {
         a.subject = args.empty() ? "" : args[0];
         // The default depends on who is hit, so the subject has to be read before it. For a word
         // that is neither player nor horse the choice does not matter, as the line is refused
         // below.
         a.value = a.subject == "horse" ? kDefaultHorseHitDamage : kDefaultHitDamage;
         return (args.size() == 1 || args.size() == 2) && (a.subject == "player" || a.subject == "horse") &&
                (args.size() == 1 || parseCount(args[1], a.value));
     }, runHit,
     "a hit on the player (damage taken, on the record until the plug-in clears it) or on the horse"},
    {"mount", "mount", ActionKind::Mount,
     [](const Words& args, ScenarioAction& a) {
         // Both mounting words share one kind and one run function; this flag is the only thing
         // that tells them apart. "dismount" leaves it unset.
         a.flag = true;
         return args.empty();
     }, runMount, "on the horse"},
    {"dismount", "dismount", ActionKind::Mount, parseNone, runMount, "off the horse"},
    {"wheel", "wheel open|close", ActionKind::Wheel,
     [](const Words& args, ScenarioAction& a) {
         a.flag = args.size() == 1 && args[0] == "open";
         return args.size() == 1 && (a.flag || args[0] == "close");
     }, runWheel, "the weapon wheel held open, or let go"},
    {"set",
     "set <property> <value>; properties: health, stamina, deadeye-meter (numbers), group (a count), cover, "
     "sprinting, running, ped-condition, player-condition, ped-test (on|off), weapon-hand, weapon-slot0, "
     "weapon-slot1 (a weapon name or none)",
     ActionKind::Set,
     [](const Words& args, ScenarioAction& a) {
         // Null covers both a wrong number of words and an unknown property, so one test below
         // refuses either.
         const SetProperty* property = args.size() == 2 ? findProperty(args[0]) : nullptr;
         if (!property) return false;
         a.subject = args[0];
         switch (property->value) {
             case PropertyValue::Number: return parseFloat(args[1], a.x);
             case PropertyValue::Count: return parseCount(args[1], a.value);
             case PropertyValue::OnOff: return parseOnOff(args[1], a.flag);
             // Any word is taken as a weapon name; only "none" has a meaning of its own, given to
             // it by setWeapon.
             case PropertyValue::Name: a.texts = {args[1]}; return true;
         }
         return false;
     }, runSet, "other state of the player"},
    {"save-file", "save-file \"<text>\" (written as \"Cards.dat\"; before the first frame it is what start-up finds)",
     ActionKind::SaveFile,
     parseOneText, runSaveFile,
     "writes \"Cards.dat\" with exactly that text: before the first frame, the file start-up finds; later, a "
     "change made from outside the game"},
    {"game-folder", "game-folder as-left", ActionKind::GameFolder,
     [](const Words& args, ScenarioAction&) { return args.size() == 1 && args[0] == "as-left"; },
     [](Run&, const ScenarioAction&) { return true; },
     "the run starts from the \"Cards.dat\" and \"Cards.dat.bad\" that a run before left in the game's folder "
     "(else it starts without them)"},
    {"screenshot", "screenshot <name> (letters, digits, '-', '_')", ActionKind::Screenshot,
     [](const Words& args, ScenarioAction& a) {
         if (args.size() != 1 || args[0].empty()) return false;
         // The cast is needed because isalnum is undefined for negative values, which a plain char
         // can have for letters outside ASCII.
         for (char ch : args[0])
             if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_') return false;
         a.subject = args[0];
         return true;
     }, takeScreenshot, "the last frame as `<out>/<name>.png` (and as text with `--frame-text`)"},
};

// The expectations, after the word "expect".
constexpr ActionSyntax kExpectSyntax[] = {
    {"money", "expect money <cents>, or expect money $<dollars>", ActionKind::ExpectMoney,
     [](const Words& args, ScenarioAction& a) { return args.size() == 1 && parseMoney(args[0], a.value); }, expectMoney,
     "the player's money"},
    {"saved", "expect saved tier <card 0..39> <tier>, or expect saved slot <slot 0..3> <card>",
     ActionKind::ExpectSaved,
     [](const Words& args, ScenarioAction& a) {
         // The number after "tier" or "slot" must not be negative, as it becomes an index; its
         // upper limit depends on the subject and is tested below. The expected value may be
         // negative, so it is read with parseInt.
         if (args.size() != 3 || !parseCount(args[1], a.value) || !parseInt(args[2], a.value2)) return false;
         a.subject = args[0];
         return (a.subject == "tier" && a.value < kCatalogueSize) ||
                (a.subject == "slot" && a.value < kLoadoutSlots);
     }, expectSaved, "a value in \"Cards.dat\""},
    {"kept-aside", "expect kept-aside \"<text>\", or expect kept-aside none", ActionKind::ExpectKeptAside,
     [](const Words& args, ScenarioAction& a) {
         // Quotes are gone by now, so a file whose whole content is the word none cannot be asked
         // for: quoted or not, it means that no file is expected.
         a.flag = args.size() == 1 && args[0] != "none";  // a file is expected
         a.texts = args;
         return args.size() == 1;
     }, expectKeptAside, "\"Cards.dat.bad\" holds exactly that text, or does not exist"},
    {"multiplier", "expect multiplier dealt|taken <value>", ActionKind::ExpectMultiplier,
     [](const Words& args, ScenarioAction& a) {
         a.subject = args.empty() ? "" : args[0];
         return args.size() == 2 && (a.subject == "dealt" || a.subject == "taken") && parseFloat(args[1], a.x);
     }, expectMultiplier, "the multiplier the plug-in applied last"},
    {"page", "expect page \"<title>\", or expect page none", ActionKind::ExpectPage,
     [](const Words& args, ScenarioAction& a) {
         if (args.size() != 1) return false;
         // The word none becomes an empty title, the form in which pageShown tells that there is
         // no page.
         a.subject = args[0] == "none" ? "" : args[0];
         return true;
     }, expectPage, "the menu page drawn last in the frame"},
    {"prompt", "expect prompt \"<label>\" shown|enabled|disabled|hidden", ActionKind::ExpectPrompt,
     [](const Words& args, ScenarioAction& a) {
         if (args.size() != 2) return false;
         a.texts = {args[0]};
         a.subject = args[1];
         return a.subject == "shown" || a.subject == "enabled" || a.subject == "disabled" || a.subject == "hidden";
     }, expectPrompt,
     "a prompt's state: `shown`, `enabled`, `disabled` (shown but not enabled) or `hidden`"},
    {"text", "expect text \"<text drawn in the last frame>\", or expect text \"<text>\" absent", ActionKind::ExpectText,
     [](const Words& args, ScenarioAction& a) {
         a.texts = {args.empty() ? "" : args[0]};
         // A second word sets the flag before it is known to be "absent"; the return below refuses
         // the line for any other word, so the flag never reaches expectText wrongly.
         a.flag = args.size() == 2;  // the text must not be drawn
         return args.size() == 1 || (args.size() == 2 && args[1] == "absent");
     }, expectText, "a text drawn in the frame (without its markup), or not drawn"},
    {"save-line", "expect save-line \"<text>\", or expect save-line none", ActionKind::ExpectSaveLine,
     [](const Words& args, ScenarioAction& a) {
         a.flag = args.size() == 1 && args[0] != "none";  // a line is expected
         a.texts = args;
         return args.size() == 1;
     }, expectSaveLine, "the line about \"Cards.dat\" drawn in the frame (the text that names the file), or none"},
    {"sound", "expect sound \"<sound played in the last frame>\"", ActionKind::ExpectSound,
     parseOneText, expectSound, "a sound played in the frame"},
    {"value", "expect value health|stamina|deadeye|horse-health|horse-stamina|opponent|deadeye-drain <number>",
     ActionKind::ExpectValue,
     [](const Words& args, ScenarioAction& a) {
         a.subject = args.empty() ? "" : args[0];
         // Looks the name up just to refuse unknown ones; expectValue looks it up again when it
         // runs.
         return args.size() == 2 && findValue(a.subject) && parseFloat(args[1], a.x);
     }, expectValue, "one of the world's values as the last frame left it"},
    {"log", "expect log \"<text that a line of the log holds>\"", ActionKind::ExpectLog,
     parseOneText, expectLog, "a line of the world's log (what just happened) holds that text"},
};

// The table row of an action.
const ActionSyntax& syntaxOf(ActionKind kind) {
    // The first row with the kind wins, so "dismount" is played through the row of "mount". That
    // works because both rows name runMount and the flag travels in the action, not in the row.
    for (const ActionSyntax& row : kActionSyntax)
        if (row.kind == kind) return row;
    for (const ActionSyntax& row : kExpectSyntax)
        if (row.kind == kind) return row;
    return kActionSyntax[0];  // every kind has a row: parsing sets none other
}

// Gives the words in table order, joined by commas, so the error messages follow the tables
// without a list of their own.
std::string wordList(const ActionSyntax* table, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(table[i].word);
    return list;
}

// [SECTION] Parsing

// Parses one line's words; "" when they fit, else what was expected.
std::string parseLine(const Words& words, ScenarioAction& action) {
    // Starts with the plain actions and switches to the other table after "expect". The same word
    // may thus stand in both: "money" sets the money and "expect money" checks it. The caller must
    // hand in at least one word, as words[0] is read without a test.
    const ActionSyntax* table = kActionSyntax;
    size_t count = std::size(kActionSyntax);
    size_t first = 0;
    if (words[0] == "expect") {
        if (words.size() < 2)
            return "expect needs what to check: " + wordList(kExpectSyntax, std::size(kExpectSyntax));
        table = kExpectSyntax;
        count = std::size(kExpectSyntax);
        first = 1;
    }
    for (size_t i = 0; i < count; ++i) {
        if (words[first] != table[i].word) continue;
        action.kind = table[i].kind;
        // Leaves out the action word, and "expect" too when there is one. For "expect page none"
        // first is 1, so the arguments begin at index 2 and hold just "none".
        Words args(words.begin() + static_cast<long>(first) + 1, words.end());
        if (table[i].parse(args, action)) return std::string();
        // Once the word matches, its row has the last word: a line that does not fit is told that
        // row's usage, and no further rows are tried.
        return std::string("expected: ") + table[i].usage;
    }
    if (first == 1)
        return "unknown expectation \"" + words[1] + "\"; expected one of: " +
               wordList(kExpectSyntax, std::size(kExpectSyntax));
    return "unknown action \"" + words[0] + "\"; expected one of: " +
           wordList(kActionSyntax, std::size(kActionSyntax)) + ", expect";
}

}  // namespace

std::vector<ScenarioWord> scenarioWords() {
    std::vector<ScenarioWord> words;
    // The last field tells whether the word stands on its own or after "expect", which a reader of
    // the list needs because some words are in both tables.
    for (const ActionSyntax& row : kActionSyntax) words.push_back({row.word, row.usage, row.what, false});
    for (const ActionSyntax& row : kExpectSyntax) words.push_back({row.word, row.usage, row.what, true});
    return words;
}

bool parseScenario(const std::string& text, const std::string& path, Scenario& scenario,
                   std::vector<std::string>& errors) {
    scenario.path = path;
    scenario.actions.clear();
    // Errors are appended to the caller's list, which may hold some from before. Comparing with
    // the size at the start makes the result speak of this text alone.
    size_t errorsBefore = errors.size();
    std::istringstream lines(text);
    std::string line;
    Words words;
    // Counts empty lines and comment lines as well, so the numbers in messages match those an
    // editor shows. A bad line does not end the loop, so all bad lines are told in one go.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string problem;
        // Made anew for each line, so no field filled by an earlier line can leak into this one.
        // Several parsers rely on this by leaving fields they do not need untouched.
        ScenarioAction action;
        action.line = number;
        if (!splitWords(line, words)) problem = "a quoted text is not closed";
        else if (words.empty()) continue;
        else problem = parseLine(words, action);
        if (problem.empty()) scenario.actions.push_back(std::move(action));
        else errors.push_back(path + ":" + std::to_string(number) + ": " + problem);
    }
    return errors.size() == errorsBefore;
}

bool loadScenarioFile(const std::string& path, Scenario& scenario, std::vector<std::string>& errors) {
    // Read in binary, so files with Windows line ends keep their '\r' on every platform;
    // splitWords treats it as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot read the scenario file");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseScenario(text.str(), path, scenario, errors);
}

std::string frameSummary(const World& world) {
    std::string page = pageShown(world);
    std::string prompts;
    for (const auto& entry : world.prompts) {
        const WorldPrompt& prompt = entry.second;
        // An enabled prompt that is not visible is still listed, marked as hidden, because a press
        // on its control can complete it. Only prompts that are neither visible nor enabled are
        // left out.
        if (!prompt.visible && !prompt.enabled) continue;
        if (!prompts.empty()) prompts += ", ";
        prompts += prompt.label;
        if (!prompt.visible) prompts += " (hidden)";
        else if (!prompt.enabled) prompts += " (disabled)";
    }
    // snprintf cuts what does not fit. The prompts come last in the line, so a long list of them
    // loses its end while the figures before it stay.
    char text[512];
    std::snprintf(text, sizeof text, "frame %5d  %7d ms  page: %-18s  money: %-10s  dealt %.2f  taken %.2f  prompts: %s",
                  world.frame, world.gameTime, page.empty() ? "none" : page.c_str(), dollars(world.money).c_str(),
                  world.dealtMultiplier, world.takenMultiplier, prompts.empty() ? "none" : prompts.c_str());
    return text;
}

namespace {

// [SECTION] Running: the scenario

// Plays one action; false when the run must stop.
bool play(Run& run, const ScenarioAction& a) { return syntaxOf(a.kind).run(run, a); }

fs::path freshTemporaryFolder() {
    // The clock's ticks make the name differ from run to run. Only the path is made here;
    // runScenario creates the folder and removes it at the end.
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() / ("abilitycards-sim-" + std::to_string(stamp));
}

}  // namespace

ScenarioResult runScenario(const Scenario& scenario, const ScenarioOptions& options, std::ostream& log) {
    Host host;
    World world;
    attachWorld(world, host);
    host.setRecording(false);

    // Made absolute now because the current folder changes further down; a relative path would
    // then point inside the game's folder.
    fs::path outDir = options.outDir.empty() ? fs::path() : fs::absolute(options.outDir);
    // True only when the caller named neither folder. It decides whether the game's folder is
    // deleted at the end, so it must not be true for a folder the caller chose.
    bool temporaryGameDir = options.gameDir.empty() && outDir.empty();
    fs::path gameDir = !options.gameDir.empty() ? fs::absolute(options.gameDir)
                       : !outDir.empty()        ? outDir / "game"
                                                : freshTemporaryFolder();
    // Filled by position, so this list must follow the order of the fields in Run. The last three
    // start as a closed summary file, an empty result and no notes shown.
    Run run{scenario, options, log, host, world, outDir, gameDir, {}, {}, 0};

    std::error_code failed;
    if (!outDir.empty()) fs::create_directories(outDir, failed);
    fs::create_directories(gameDir, failed);
    // Looked for in the whole scenario before anything is played, because the old files are
    // removed before the first action. The line therefore works wherever it stands in the file,
    // and its own run function has nothing to do.
    const bool folderAsLeft = std::any_of(scenario.actions.begin(), scenario.actions.end(),
                                          [](const ScenarioAction& a) { return a.kind == ActionKind::GameFolder; });
    if (!folderAsLeft) {
        // Start-up would otherwise read what an earlier run in the same folder left behind, and
        // the result would depend on it. A file that is not there is no error for remove.
        fs::remove(gameDir / kCardsDatName, failed);
        fs::remove(gameDir / kCardsDatKeptAsideNames[0], failed);
    }
    fs::path previousDir = fs::current_path();
    fs::current_path(gameDir, failed);
    // Each of these calls sets or clears the error code anew, so this test speaks only of entering
    // the folder. A folder that could not be created shows up here as well, since it cannot be
    // entered.
    if (failed) {
        log << scenario.path << ": ERROR: cannot use " << gameDir.string() << " as the game's folder\n";
        run.result.aborted = true;
        return run.result;
    }
    if (!outDir.empty() && options.summary) run.summary.open(outDir / kSummaryFileName);

    // Called with the world attached and the game's folder already current, so a plug-in started
    // here finds its files by relative names.
    if (options.onStart) options.onStart(host);
    // The first action that returns false ends the playing; failed expectations return true and do
    // not.
    for (const ScenarioAction& action : scenario.actions)
        if (!play(run, action)) break;
    // Called after a stopped run too, and while the game's folder is still the current one, so
    // files written on the way out land there.
    if (options.onFinish) options.onFinish(host);

    // The old folder must be current again before the temporary one is deleted, since Windows does
    // not remove a folder that is in use as the current one.
    fs::current_path(previousDir, failed);
    if (temporaryGameDir) fs::remove_all(gameDir, failed);
    log << scenario.path << ": " << (run.result.ok() ? "passed" : "FAILED") << " after " << run.result.frames
        << " frames, " << run.result.failures << " failed expectation(s)" << (run.result.aborted ? ", stopped by an error" : "")
        << "\n";
    return run.result;
}

int runScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& log) {
    Scenario scenario;
    std::vector<std::string> errors;
    if (!loadScenarioFile(path, scenario, errors)) {
        for (const std::string& error : errors) log << error << "\n";
        log << path << ": not run (" << errors.size() << " bad line(s))\n";
        // The three codes tell apart a scenario that could not be read (2), one that was run
        // without success (1) and one that passed (0). With a single bad line nothing is played.
        return 2;
    }
    return runScenario(scenario, options, log).ok() ? 0 : 1;
}

}  // namespace sim

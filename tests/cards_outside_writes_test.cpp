// What no save may lose: a copy kept aside is never the only one, whatever
// stops a save after it (a write that fails, the game killed); a file
// another program writes at "Cards.dat" at any moment of a save survives, at
// "Cards.dat" or kept aside; and a script started again in the same process
// starts from "Cards.dat" alone.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cards/cards.h"
#include "file_watch.h"
#include "menu/menu.h"
#include "plugin_fixture.h"

namespace {

// "Cards.dat" for the given tiers and slots.
std::string fileText(std::initializer_list<std::pair<int, int>> tiers, const CardId (&slots)[kLoadoutSlots] = {}) {
    CardTier all[kCatalogueSize] = {};
    for (auto [card, tier] : tiers) all[card] = tier;
    return saveText(all, slots);
}

// The names of the files with exactly `content`: "Cards.dat", kept-aside names.
std::vector<std::string> namesHolding(const std::string& content) {
    std::vector<std::string> names;
    auto holds = [&content](const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return in.is_open() && bytes.str() == content;
    };
    if (holds(kCardsDatName)) names.push_back(kCardsDatName);
    for (const char* name : kCardsDatKeptAsideNames)
        if (holds(name)) names.push_back(name);
    return names;
}

// Removes every file of the game's folder that a run may have left.
void emptyFolder() {
    std::remove("Cards.dat");
    std::remove("Cards.dat.tmp");
    rmdir("Cards.dat.tmp");
    rmdir("Cards.dat");
    for (const char* name : kCardsDatKeptAsideNames) std::remove(name);
}

// [SECTION] A save that stops after a copy was kept aside

// Card 1 at tier II, card 9 at tier III, then a letter: read as far as it goes.
const std::string kDamaged = "0 2 0 0 0 0 0 0 0 3 0 x 1";

enum class Stop { FolderAtTemporaryFile, DiskFull, GameKilled };

struct StopCase {
    const char* name;
    Stop stop;
};
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

const StopCase kStopCases[] = {
    {"AFolderNamedLikeTheTemporaryFile", Stop::FolderAtTemporaryFile},
    {"AFullDisk", Stop::DiskFull},
    // Killed right after the copy: the next call (the temporary file's write) never runs.
    {"TheGameKilledRightAfterTheCopy", Stop::GameKilled},
};

struct StopTest : PluginTest, ::testing::WithParamInterface<StopCase> {
    // The first run: it finds the damaged file, a card is bought, and the
    // save cannot be completed.
    void playFirstGame() {
        host.runFrames(1);
        g_cardTier[kFocusFire] = 1;
        host.runFrames(39);
    }
    void runFirstGame(Stop stop) {
        if (stop == Stop::FolderAtTemporaryFile) {
            ASSERT_EQ(mkdir("Cards.dat.tmp", 0755), 0);
        }
        if (stop != Stop::GameKilled) {
            FileWatch files(gameTime);
            if (stop == Stop::DiskFull)
                files.fault = [](const std::string& function, const std::string&) {
                    return function == "writeFileDurably" ? ENOSPC : 0;
                };
            playFirstGame();
            return;
        }
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            FileWatch files(gameTime);
            files.fault = [](const std::string& function, const std::string&) -> int {
                if (function == "writeFileDurably") _exit(0);
                return 0;
            };
            playFirstGame();
            _exit(1);  // it never got to write a save
        }
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
};

TEST_P(StopTest, TheNextStartHasTheCardsTheCopyHeldAndAPurchaseSavesThemWithIt) {
    writeSave(kDamaged);
    runFirstGame(GetParam().stop);
    // Whatever stopped the save, "Cards.dat" still holds its bytes, and a
    // copy of them is kept.
    EXPECT_EQ(readSave(), kDamaged);
    EXPECT_EQ(readFile("Cards.dat.bad"), kDamaged);
    rmdir("Cards.dat.tmp");

    resetCollection();
    startAgain();
    host.runFrames(1);
    EXPECT_EQ(g_cardTier[kMomentToRecuperate], 2);
    EXPECT_EQ(g_cardTier[kSharpshooter], 3);
    g_cardTier[kFocusFire] = 1;  // bought in the second run
    host.runFrames(40);
    EXPECT_EQ(readSave(), fileText({{kMomentToRecuperate, 2}, {kFocusFire, 1}, {kSharpshooter, 3}}));
    // The copy from before holds these bytes already: no second one is made.
    EXPECT_EQ(readFile("Cards.dat.bad"), kDamaged);
    EXPECT_FALSE(exists("Cards.dat.bad2"));
    EXPECT_FALSE(exists("Cards.dat.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTest, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// [SECTION] Another program writing "Cards.dat" during a save

// What the game's folder holds when a purchase (card 2) is saved.
enum class Before {
    TheRunsOwnFile,  // the file the run read at start-up
    NoFile,          // the player removed it
    AFileChangedOutside,  // another collection put there after start-up (kOutside)
};

struct SaveRoad {
    const char* name;
    Before before;
};

const SaveRoad kSaveRoads[] = {
    {"OverTheRunsOwnFile", Before::TheRunsOwnFile},
    {"WhereThePlayerRemovedIt", Before::NoFile},
    {"OverAFileChangedOutside", Before::AFileChangedOutside},
};

const std::string kRunsFile = fileText({{kKickInTheButt, 1}});
const std::string kOutside = "0 0 0 0 0 3\r\n";            // a backup put back
const std::string kOtherProgram = "0 0 0 0 0 0 0 0 0 2 ";  // another program's write, mid-save
const std::string kSaved = fileText({{kFocusFire, 1}, {kKickInTheButt, 1}});

// What another program does to "Cards.dat" during the save.
enum class Outside { Writes, Removes };

// The flush that makes the replace of "Cards.dat" durable: the save is in
// place before it.
bool afterReplace(const FileCall& call) { return call.function == "flush" && call.path == kCardsDatName; }

// The save of `road` joined with kOtherProgram, written over it afterwards.
std::string joinedWithOther(Before road) {
    if (road == Before::AFileChangedOutside)
        return fileText({{kFocusFire, 1}, {kQuiteAnInspiration, 3}, {kSharpshooter, 2}, {kKickInTheButt, 1}});
    return fileText({{kFocusFire, 1}, {kSharpshooter, 2}, {kKickInTheButt, 1}});
}

// What the save puts at "Cards.dat" on `road` when another program does
// `outside` before the save's first look (`first`), or later: a file
// another program writes at any moment of the save is read and joined with
// the run's collection (each card at the higher tier), as is the backup put
// back before the save unless that write came first.
std::string savedOn(Before road, Outside outside, bool first) {
    const bool joinsBackup = road == Before::AFileChangedOutside && !first;
    if (outside == Outside::Writes) return joinedWithOther(joinsBackup ? road : Before::NoFile);
    if (joinsBackup) return fileText({{kFocusFire, 1}, {kQuiteAnInspiration, 3}, {kKickInTheButt, 1}});
    return kSaved;
}

class OutsideWriteTest : public PluginTest {
protected:
    // Plays `road` from a fresh start; in the frame that saves the purchase,
    // another program writes kOtherProgram over "Cards.dat" (or removes it)
    // right before the save's call number `at` (none for -1). Returns that
    // frame's calls.
    std::vector<FileCall> playSave(Before before, int at, Outside outside = Outside::Writes) {
        emptyFolder();
        resetCollection();
        startAgain();
        writeSave(kRunsFile);
        host.runFrames(40);
        if (before == Before::NoFile) std::remove("Cards.dat");
        if (before == Before::AFileChangedOutside) writeSave(kOutside);
        g_cardTier[kFocusFire] = 1;
        FileWatch files(gameTime);
        int call = 0;
        files.fault = [&](const std::string&, const std::string&) {
            if (call++ == at) {
                if (outside == Outside::Writes) writeSave(kOtherProgram);
                else std::remove("Cards.dat");
            }
            return 0;
        };
        for (int frame = 0; frame < 40 && files.calls.empty(); ++frame) host.runFrames(1);
        return files.calls;
    }
};

TEST_F(OutsideWriteTest, AWriteAtAnyCallOfASaveSurvivesAndTheCollectionIsSavedInTheSameFrame) {
    for (const SaveRoad& road : kSaveRoads) {
        const std::vector<FileCall> calls = playSave(road.before, -1);
        ASSERT_FALSE(calls.empty()) << road.name;
        ASSERT_EQ(readSave(), savedOn(road.before, Outside::Removes, false)) << road.name;  // nothing written
        int copyOfOutside = -1;  // the call that keeps kOutside aside
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].function == "copyFileWithoutReplacing" && copyOfOutside < 0) copyOfOutside = static_cast<int>(i);
        ASSERT_EQ(copyOfOutside >= 0, road.before == Before::AFileChangedOutside) << road.name;

        for (size_t at = 0; at < calls.size(); ++at) {
            SCOPED_TRACE(std::string(road.name) + ", a write before " + calls[at].function + " " + calls[at].path);
            playSave(road.before, static_cast<int>(at));
            // The save did not stop at the other program's file: it is read,
            // joined and kept aside, and the joined collection is in place,
            // in that same frame. A write after the replace (before its
            // flush) is the file another program wrote last: the next due
            // autosave joins it.
            if (afterReplace(calls[at])) {
                EXPECT_EQ(readSave(), kOtherProgram);
                host.runFrames(40);
                EXPECT_EQ(readSave(), joinedWithOther(road.before));
                EXPECT_EQ(namesHolding(kOtherProgram).size(), 1u);
                continue;
            }
            const std::string saved = savedOn(road.before, Outside::Writes, at == 0);
            EXPECT_EQ(readSave(), saved);
            EXPECT_EQ(namesHolding(kOtherProgram).size(), 1u);
            // The backup was kept aside before the other program wrote over
            // it, unless it wrote first: the plug-in replaced nothing of it.
            if (road.before == Before::AFileChangedOutside && static_cast<int>(at) > copyOfOutside) {
                EXPECT_EQ(namesHolding(kOutside).size(), 1u);
            }
            EXPECT_FALSE(exists("Cards.dat.tmp"));
            host.runFrames(40);
            EXPECT_EQ(readSave(), saved);
            EXPECT_EQ(namesHolding(kOtherProgram).size(), 1u);
        }
    }
}

// Removed between any two calls (between the save's look and its check
// before the replace included): the save still ends with the collection at
// "Cards.dat" and no temporary file left, in that same frame.
TEST_F(OutsideWriteTest, ARemovalAtAnyCallOfASaveLeavesTheCollectionInPlace) {
    for (const SaveRoad& road : kSaveRoads) {
        const std::vector<FileCall> calls = playSave(road.before, -1);
        size_t copyOfOutside = calls.size();  // the call that keeps kOutside aside
        for (size_t i = calls.size(); i-- > 0;)
            if (calls[i].function == "copyFileWithoutReplacing") copyOfOutside = i;
        for (size_t at = 0; at < calls.size(); ++at) {
            SCOPED_TRACE(std::string(road.name) + ", a removal before " + calls[at].function + " " + calls[at].path);
            playSave(road.before, static_cast<int>(at), Outside::Removes);
            if (afterReplace(calls[at])) host.runFrames(40);  // removed once saved: saved again
            EXPECT_EQ(readSave(), savedOn(road.before, Outside::Removes, at == 0));
            EXPECT_FALSE(exists("Cards.dat.tmp"));
            if (road.before == Before::AFileChangedOutside && at > copyOfOutside) {
                EXPECT_EQ(namesHolding(kOutside).size(), 1u);
            }
        }
    }
}

// [SECTION] A script started again in the same process

// The host starts the script again when a story save is loaded; the
// process, and every global of the plug-in, stays.
TEST_F(PluginTest, AScriptStartedAgainStartsFromTheFileAlone) {
    host.runFrames(1);
    g_cardTier[kSharpshooter] = 2;
    setLoadoutSlot(1, kSharpshooter);
    g_menuScreen = MenuScreen::Loadout;
    host.runFrames(40);
    ASSERT_EQ(readSave(), fileText({{kSharpshooter, 2}}, {0, kSharpshooter, 0, 0}));

    // The player removes "Cards.dat": the next start owns nothing (and
    // makes no file for nothing).
    ASSERT_EQ(std::remove("Cards.dat"), 0);
    startAgain();
    host.runFrames(40);
    EXPECT_EQ(readSave(), "<none>");
    for (CardTier tier : g_cardTier) EXPECT_EQ(tier, 0);
    EXPECT_EQ(g_menuScreen, MenuScreen::Closed);

    // A start that cannot read "Cards.dat" yet: once it can, the file's
    // loadout stands, for nobody changed the loadout in this run.
    setLoadoutSlot(2, kSharpshooter);  // in the run before
    startAgain();
    ASSERT_EQ(mkdir("Cards.dat", 0755), 0);
    host.runFrames(40);
    ASSERT_EQ(rmdir("Cards.dat"), 0);
    const std::string later = fileText({{kPaintItBlack, 3}, {kPeakCondition, 1}}, {kPaintItBlack, kPeakCondition, 0, 0});
    writeSave(later);
    host.runFrames(100);
    EXPECT_EQ(readSave(), later);
}

}  // namespace

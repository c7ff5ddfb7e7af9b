// When the collection cannot be saved: what start-up does with each file it
// finds, a file that could not be read left alone, damaged files kept aside
// without replacing older ones, the line every menu page shows while nothing
// is saved, and the back-off of failed saves. The plug-in's file calls are
// watched (and failed where a test says) through the platform layer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "file_watch.h"
#include "host/platform.h"
#include "menu/menu.h"
#include "menu_fixture.h"

namespace {

constexpr int kValues = kCatalogueSize + kLoadoutSlots;

const char* const kKeptAsideNames[] = {"Cards.dat.bad",  "Cards.dat.bad2", "Cards.dat.bad3",
                                       "Cards.dat.bad4", "Cards.dat.bad5", "Cards.dat.bad6",
                                       "Cards.dat.bad7", "Cards.dat.bad8", "Cards.dat.bad9"};

const std::string kDamaged = "0 2 0 x";  // loads tier 2 for card 1, then stops at the letter

const std::string kAllZeros = repeat("0 ", kValues);

// "Cards.dat" for the given tiers and no loadout.
std::string tiersText(std::initializer_list<std::pair<int, int>> tiers) {
    CardTier all[kCatalogueSize] = {};
    const CardId slots[kLoadoutSlots] = {};
    for (auto [card, tier] : tiers) all[card] = tier;
    return saveText(all, slots);
}

// What an earlier run kept as the n-th name.
std::string olderKeptAside(int n) { return "kept by an earlier run, " + std::to_string(n + 1); }

// The save notice drawn in a frame, "" when none; every such line is in the
// pages' body face.
std::string noticeIn(const sim::Host& host, int frame) {
    std::string notice;
    for (const sim::Call* call : host.callsTo(h::displayText, frame)) {
        const std::string text = sim::stripMarkup(call->s(0));
        if (text.find("Cards.dat") == std::string::npos) continue;
        EXPECT_EQ(sim::markupFace(call->s(0)), "$body") << text;
        EXPECT_TRUE(notice.empty()) << "two notices in frame " << frame;
        notice = text;
    }
    return notice;
}

// The menu fixture, with the plug-in's file calls watched.
class NotSavedTest : public MenuTest {
protected:
    FileWatch files{gameTime};

    std::string noticeIn(int frame) const { return ::noticeIn(host, frame); }

    // What is at `path`: a file's content, a folder with its file "keep", or "<none>".
    static std::string whatIsAt(const std::string& path) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) return "<none>";
        if (S_ISDIR(info.st_mode)) return "folder holding " + readFile((path + "/keep").c_str());
        return readFile(path.c_str());
    }

    static void putFolderAt(const char* path) {
        ASSERT_EQ(mkdir(path, 0755), 0);
        std::ofstream(std::string(path) + "/keep") << "kept";
    }
    static void removeFolderAt(const char* path) {
        ASSERT_EQ(std::remove((std::string(path) + "/keep").c_str()), 0);
        ASSERT_EQ(rmdir(path), 0);
    }
};

// [SECTION] Start-up situations

const char* const kFolder = "<folder>";  // a folder in place of "Cards.dat": it cannot be read

struct StartCase {
    const char* name;
    const char* found;       // "Cards.dat" at start-up: its text, kFolder, or null for none
    const char* temporary;   // "Cards.dat.tmp" at start-up: its text, or null for none
    int olderKeptAside;      // the first this many kept-aside names are taken by an earlier run
    const char* keptAs;      // the name the found file ends up under, or null
    std::string savedAfter;  // what is at "Cards.dat" after 80 frames (a card bought after 30)
    const char* notice;      // why the menu says the collection is not being saved, or null
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

const char* const kClean = "0 3 0 0 0 0 0 0 0 2 ";  // tier III of card 1, tier II of card 9

const StartCase kStartCases[] = {
    {"NoFile", nullptr, nullptr, 0, nullptr, tiersText({{kHangman, 1}}), nullptr},
    {"Clean", kClean, nullptr, 0, nullptr,
     tiersText({{kMomentToRecuperate, 3}, {kSharpshooter, 2}, {kHangman, 1}}), nullptr},
    {"Damaged", kDamaged.c_str(), nullptr, 0, "Cards.dat.bad", tiersText({{kMomentToRecuperate, 2}, {kHangman, 1}}),
     "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad"},
    {"DamagedWithAnOlderOneKept", kDamaged.c_str(), nullptr, 1, "Cards.dat.bad2",
     tiersText({{kMomentToRecuperate, 2}, {kHangman, 1}}),
     "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad2"},
    {"DamagedWithEightOlderOnesKept", kDamaged.c_str(), nullptr, 8, "Cards.dat.bad9",
     tiersText({{kMomentToRecuperate, 2}, {kHangman, 1}}),
     "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad9"},
    // Nothing may be written over the damaged file while it cannot be kept.
    {"DamagedWithAllNineNamesTaken", kDamaged.c_str(), nullptr, 9, nullptr, kDamaged,
     "Cards.dat: cards are not being saved (Cards.dat.bad to .bad9 are all taken)"},
    {"AFolderInItsPlace", kFolder, nullptr, 0, nullptr, "folder holding kept",
     "Cards.dat: cards are not being saved (a folder named Cards.dat is in the way)"},
    // A replace cut off before the temporary file took the name: that file
    // is the last save, loaded by the usual rules.
    {"OnlyADamagedTemporaryFile", nullptr, kDamaged.c_str(), 0, "Cards.dat.bad",
     tiersText({{kMomentToRecuperate, 2}, {kHangman, 1}}),
     "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad"},
    // Beside "Cards.dat", the temporary file is no save: it is never read.
    {"CleanWithATemporaryFile", kClean, kDamaged.c_str(), 0, nullptr,
     tiersText({{kMomentToRecuperate, 3}, {kSharpshooter, 2}, {kHangman, 1}}), nullptr},
};

struct StartTest : NotSavedTest, ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, KeepsWhatItFindsAndSaysWhenItCannotSave) {
    const StartCase& c = GetParam();
    if (c.found == kFolder) putFolderAt("Cards.dat");
    else if (c.found) writeSave(c.found);
    if (c.temporary) std::ofstream("Cards.dat.tmp") << c.temporary;
    for (int n = 0; n < c.olderKeptAside; ++n) std::ofstream(kKeptAsideNames[n]) << olderKeptAside(n);

    start();
    idle(30);
    g_cardTier[kHangman] = 1;  // bought
    idle(38);
    openMenu();
    const int last = idle(10);
    ASSERT_EQ(last, 79);

    for (int n = 0; n < 9; ++n) {
        const char* name = kKeptAsideNames[n];
        const std::string expected = n < c.olderKeptAside                     ? olderKeptAside(n)
                                     : c.keptAs && std::string(c.keptAs) == name ? std::string(c.found ? c.found : c.temporary)
                                                                                 : "<none>";
        EXPECT_EQ(whatIsAt(name), expected) << name;
    }
    EXPECT_EQ(whatIsAt("Cards.dat"), c.savedAfter);
    EXPECT_FALSE(exists("Cards.dat.tmp"));
    EXPECT_EQ(noticeIn(last), c.notice ? c.notice : "");
}

INSTANTIATE_TEST_SUITE_P(Files, StartTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// [SECTION] A file that could not be read

// Refused as the game's folder refuses a file another program holds without
// sharing: it exists, but cannot be opened. Each start opens the menu (the
// loadout page) once it has played a second.
using CardsStartTest = PluginTest;

TEST_F(CardsStartTest, AFileThatCouldNotBeReadSurvivesTwoStartsUntouched) {
    const std::string original = tiersText({{kPaintItBlack, 3}, {kPeakCondition, 1}});
    writeSave(original);
    FileWatch files(gameTime);
    files.fault = [](const std::string& function, const std::string& path) {
        return function == "readFileStart" && path == "Cards.dat" ? EACCES : 0;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start");
        if (run == 1) startAgain();
        host.runFrames(1);
        g_cardTier[kSharpshooter] = 1;  // bought in this run: it cannot be saved
        host.runFrames(40);
        g_menuScreen = MenuScreen::Loadout;
        host.runFrames(39);
        EXPECT_EQ(noticeIn(host, 79), "Cards.dat: cards are not being saved (the file could not be read)");
        EXPECT_EQ(readSave(), original);
        for (const char* name : kKeptAsideNames) EXPECT_FALSE(exists(name)) << name;
        EXPECT_FALSE(exists("Cards.dat.tmp"));
        EXPECT_EQ(files.writes(), 0);
    }
}

// [SECTION] Damaged files kept aside

// The folder refuses new files: the copy cannot be made.
TEST_F(NotSavedTest, ACopyThatFailsDoesNotLetASaveReplaceTheDamagedFile) {
    writeSave(kDamaged);
    bool folderRefused = true;
    files.fault = [&](const std::string& function, const std::string&) {
        return folderRefused && function == "copyFileWithoutReplacing" ? EACCES : 0;
    };
    start();
    g_cardTier[kSharpshooter] = 1;  // bought in this run
    openMenu();
    int last = idle(200);
    EXPECT_EQ(readSave(), kDamaged);
    EXPECT_FALSE(exists("Cards.dat.bad"));
    EXPECT_TRUE(files.timesOf("writeFileDurably").empty());
    EXPECT_EQ(noticeIn(last), "Cards.dat: cards are not being saved (the game folder cannot be written)");

    // Once the folder lets the plug-in in, the file is kept and the collection saved.
    folderRefused = false;
    last = idle(250);  // past the 8 s wait after the third failure
    EXPECT_EQ(readFile("Cards.dat.bad"), kDamaged);
    EXPECT_EQ(readSave(), tiersText({{kMomentToRecuperate, 2}, {kSharpshooter, 1}}));
    EXPECT_EQ(noticeIn(last), "Cards.dat could not be read whole: that copy is kept as Cards.dat.bad");
}

// [SECTION] Copies kept aside, and no "Cards.dat"

// An earlier version renamed a damaged file aside before its save existed;
// or the player removed "Cards.dat". The copies stay as they are, and the
// pages name the newest, by the time it was written.
TEST_F(NotSavedTest, AStartWithoutCardsDatNamesTheNewestCopyKeptAside) {
    const std::pair<const char*, int> copies[] = {{"Cards.dat.bad", 300}, {"Cards.dat.bad2", 100}, {"Cards.dat.bad3", 200}};
    for (auto [name, secondsAgo] : copies) {
        std::ofstream(name) << name;
        const timespec times[2] = {{time(nullptr) - secondsAgo, 0}, {time(nullptr) - secondsAgo, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, name, times, 0), 0);
    }
    start();
    openMenu();
    const int last = idle(5);
    EXPECT_EQ(noticeIn(last), "Cards.dat was not found: the newest copy kept aside is Cards.dat.bad2");
    EXPECT_EQ(readSave(), "<none>");
    for (auto [name, secondsAgo] : copies) EXPECT_EQ(readFile(name), name);
}

// [SECTION] A failing save

// The pages a player can reach, each in a frame that draws only it.
struct PageFrames {
    int loadout, deadEyeList, passiveList, cardTiers;
};

TEST_F(NotSavedTest, AFailingSaveIsShownOnEveryPageUntilASaveSucceeds) {
    writeSave(tiersText({{kKickInTheButt, 1}}));  // "Kick In The Butt", the first card of the passive list's tab
    start();
    putFolderAt("Cards.dat.tmp");
    g_cardTier[kFocusFire] = 1;  // bought: the next due autosave fails
    int frame = openMenu();
    idle(40);

    PageFrames pages{};
    pages.loadout = step();
    step({MenuPrompt::SelectSlot});
    pages.deadEyeList = step();
    step({MenuPrompt::Back});
    step();
    pressed("INPUT_FRONTEND_RIGHT");
    step({MenuPrompt::SelectSlot});
    pages.passiveList = step();
    step({MenuPrompt::OpenTiers});
    pages.cardTiers = step();
    const std::pair<const char*, int> shown[] = {{"ABILITY LOADOUT", pages.loadout},
                                                 {"DEAD EYE ABILITIES", pages.deadEyeList},
                                                 {"RECOVERY ABILITIES", pages.passiveList},
                                                 {"CARD TIERS", pages.cardTiers}};
    for (const auto& [title, pageFrame] : shown) {
        EXPECT_EQ(pagesIn(pageFrame), Pages{title});
        EXPECT_EQ(noticeIn(pageFrame), "Cards.dat: cards are not being saved (a folder named Cards.dat.tmp is in the way)")
            << title;
    }
    // Before the failed save, the page said nothing.
    EXPECT_EQ(noticeIn(frame), "");

    removeFolderAt("Cards.dat.tmp");
    idle(130);  // the 2 s wait after the failure runs out
    EXPECT_EQ(readSave(), tiersText({{kFocusFire, 1}, {kKickInTheButt, 1}}));
    frame = step();
    EXPECT_EQ(pagesIn(frame), Pages{"CARD TIERS"});
    EXPECT_EQ(noticeIn(frame), "");
}

// Every attempt writes "Cards.dat.tmp" first, so its writes count the attempts.
TEST_F(NotSavedTest, FailedSavesBackOffAndAChangeTriesAtOnce) {
    writeSave(tiersText({{kKickInTheButt, 1}}));
    start();
    putFolderAt("Cards.dat.tmp");
    g_cardTier[kFocusFire] = 1;
    idle(1850);  // a minute of game time and more
    const std::vector<int32_t> attempts = files.timesOf("writeFileDurably");
    // The first failure comes at the first due autosave after the change;
    // then each wait doubles, up to 32 s, and an attempt comes at the first
    // due autosave (one a second) after its wait.
    ASSERT_EQ(attempts.size(), 5u);
    EXPECT_EQ(attempts[0], 2023);
    const int32_t waits[] = {2000, 4000, 8000, 16000};
    for (size_t i = 1; i < attempts.size(); ++i) {
        const int32_t gap = attempts[i] - attempts[i - 1];
        EXPECT_GT(gap, waits[i - 1]) << "attempt " << i;
        EXPECT_LE(gap, waits[i - 1] + 1000 + 2 * frameStepMs) << "attempt " << i;
    }

    // A purchase while the wait is 32 s is tried by the next due autosave.
    g_cardTier[kPaintItBlack] = 1;
    const int32_t bought = gameTime;
    idle(32);
    ASSERT_EQ(files.timesOf("writeFileDurably").size(), 6u);
    EXPECT_LE(files.timesOf("writeFileDurably").back() - bought, 1000 + 2 * frameStepMs);

    // Once a save succeeds, the autosave is back to one a second.
    removeFolderAt("Cards.dat.tmp");
    g_cardTier[kSlowAndSteady] = 1;
    idle(32);
    EXPECT_EQ(readSave(), tiersText({{kFocusFire, 1}, {kPaintItBlack, 1}, {kSlowAndSteady, 1}, {kKickInTheButt, 1}}));
    g_cardTier[kQuiteAnInspiration] = 1;
    idle(32);
    EXPECT_EQ(readSave(), tiersText({{kFocusFire, 1},
                                     {kPaintItBlack, 1},
                                     {kSlowAndSteady, 1},
                                     {kQuiteAnInspiration, 1},
                                     {kKickInTheButt, 1}}));
}

// The damaged file is held by another program: copying it fails until the
// program lets go, and no save replaces it meanwhile.
TEST_F(NotSavedTest, WhileTheDamagedSaveCannotBeKeptAsideNothingReplacesIt) {
    writeSave(kDamaged);
    bool held = true;
    files.fault = [&](const std::string& function, const std::string& path) {
        return held && function == "copyFileWithoutReplacing" && path == "Cards.dat" ? EBUSY : 0;
    };
    host.runFrames(1);
    g_cardTier[kSharpshooter] = 1;  // bought in this run
    host.runFrames(200);
    EXPECT_EQ(readSave(), kDamaged);
    EXPECT_FALSE(exists("Cards.dat.bad"));
    EXPECT_FALSE(exists("Cards.dat.tmp"));
    EXPECT_TRUE(files.timesOf("writeFileDurably").empty());

    held = false;
    host.runFrames(300);
    EXPECT_EQ(readFile("Cards.dat.bad"), kDamaged);
    EXPECT_EQ(readSave(), tiersText({{kMomentToRecuperate, 2}, {kSharpshooter, 1}}));
}

// [SECTION] A temporary file left behind

// What a run before (or another program) left at the temporary names, and
// what the save of a purchase meets there. Nothing left there blocks a
// save: a file that refuses writes is cleared, one another program holds is
// passed over for the second name. A start finishes a cut-off replace only
// from a regular file.
struct LeftoverCase {
    const char* name;
    bool cardsDat;         // "Cards.dat" at start-up (else none)
    bool folderAtTemp;     // a folder named "Cards.dat.tmp" (else a read-only file "left")
    const char* atTemp2;   // "Cards.dat.tmp2" at start-up, or null
    const char* refusedAt; // the temporary name whose write fails with `error`, or null
    int error;
    std::string tempAfter;  // what is at "Cards.dat.tmp" after the save
};
void PrintTo(const LeftoverCase& c, std::ostream* out) { *out << c.name; }

const std::string kStartCollection = tiersText({{kKickInTheButt, 1}});

const LeftoverCase kLeftoverCases[] = {
    // A read-only file: the system refuses to open it for writing.
    {"AReadOnlyFile", true, false, nullptr, "Cards.dat.tmp", EACCES, "<none>"},
    // Held by another program (as Windows refuses a file held or being deleted).
    {"AFileAnotherProgramHolds", true, false, nullptr, "Cards.dat.tmp", ETXTBSY, "left"},
    {"AFolderWithoutCardsDat", false, true, nullptr, nullptr, 0, "folder holding kept"},
    {"AFolderBesideTheSecondName", false, true, kStartCollection.c_str(), nullptr, 0,
     "folder holding kept"},
};

struct LeftoverTest : NotSavedTest, ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverTest, NothingLeftAtTheTemporaryNamesBlocksASave) {
    const LeftoverCase& c = GetParam();
    if (c.cardsDat) writeSave(kStartCollection);
    if (c.folderAtTemp) {
        putFolderAt("Cards.dat.tmp");
    } else {
        std::ofstream("Cards.dat.tmp") << "left";
        ASSERT_EQ(chmod("Cards.dat.tmp", 0444), 0);
    }
    if (c.atTemp2) std::ofstream("Cards.dat.tmp2") << c.atTemp2;
    files.fault = [&c](const std::string& function, const std::string& path) {
        return c.refusedAt && function == "writeFileDurably" && path == c.refusedAt ? c.error : 0;
    };
    start();
    // Without "Cards.dat", the start read the regular file left, if any.
    EXPECT_EQ(collectionText(), c.cardsDat || c.atTemp2 ? kStartCollection : tiersText({}));
    EXPECT_EQ(whatIsAt("Cards.dat"), c.cardsDat || c.atTemp2 ? kStartCollection : "<none>");
    g_cardTier[kFocusFire] = 1;
    openMenu();
    const int last = idle(40);
    if (c.folderAtTemp) {
        // A folder is the player's: it stays, and the line says it is in the way.
        EXPECT_EQ(noticeIn(last), "Cards.dat: cards are not being saved (a folder named Cards.dat.tmp is in the way)");
    } else {
        EXPECT_EQ(noticeIn(last), "");
        EXPECT_EQ(readSave(), tiersText({{kFocusFire, 1}, {kKickInTheButt, 1}}));
        EXPECT_FALSE(exists("Cards.dat.tmp2"));
    }
    EXPECT_EQ(whatIsAt("Cards.dat.tmp"), c.tempAfter);
}

INSTANTIATE_TEST_SUITE_P(Files, LeftoverTest, ::testing::ValuesIn(kLeftoverCases),
                         [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

// [SECTION] Reasons from the system's error

// The file call that fails from the purchase on, with the errno the system
// gives, and the line the pages show once the autosave gives up waiting.
struct ReasonCase {
    const char* name;
    const char* function;  // the failing call; null for a folder put in place of "Cards.dat"
    int error;
    const char* notice;
};
void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

const ReasonCase kReasonCases[] = {
    {"AFullDisk", "writeFileDurably", ENOSPC, "Cards.dat: cards are not being saved (the disk is full)"},
    {"AQuotaReached", "writeFileDurably", EDQUOT, "Cards.dat: cards are not being saved (the disk is full)"},
    {"AFolderThatRefusesNewFiles", "writeFileDurably", EACCES,
     "Cards.dat: cards are not being saved (the game folder cannot be written)"},
    {"AReadOnlyDrive", "writeFileDurably", EROFS,
     "Cards.dat: cards are not being saved (the game folder cannot be written)"},
    {"BothTemporaryFilesHeld", "writeFileDurably", ETXTBSY,
     "Cards.dat: cards are not being saved (other programs have Cards.dat.tmp and .tmp2 open)"},
    {"TheFileHeldAtTheReplace", "replaceFileIfUnchanged", EBUSY,
     "Cards.dat: cards are not being saved (another program has the file open)"},
    {"TheFileHeldAtTheComparison", "readFileStart", EBUSY,
     "Cards.dat: cards are not being saved (another program has the file open)"},
    {"ADeviceErrorAtTheReplace", "replaceFileIfUnchanged", EIO,
     "Cards.dat: cards are not being saved (the system refused to write it)"},
    {"ADeviceErrorAtTheComparison", "readFileStart", EIO,
     "Cards.dat: cards are not being saved (the file could not be read)"},
    {"AFolderInPlaceOfCardsDat", nullptr, 0,
     "Cards.dat: cards are not being saved (a folder named Cards.dat is in the way)"},
};

struct ReasonTest : NotSavedTest, ::testing::WithParamInterface<ReasonCase> {};

TEST_P(ReasonTest, TheLineSaysWhatTheSystemSaid) {
    const ReasonCase& c = GetParam();
    const std::string original = tiersText({{kKickInTheButt, 1}});
    writeSave(original);
    start();
    openMenu();
    idle(40);
    if (c.function) {
        files.fault = [&c](const std::string& function, const std::string&) {
            return function == c.function ? c.error : 0;
        };
    } else {
        ASSERT_EQ(std::remove("Cards.dat"), 0);
        putFolderAt("Cards.dat");
    }
    g_cardTier[kFocusFire] = 1;  // bought: the next due autosave fails
    const int last = idle(80);
    EXPECT_EQ(noticeIn(last), c.notice);
    EXPECT_EQ(whatIsAt("Cards.dat"), c.function ? original : "folder holding kept");
    // A replace the system refused leaves the whole save in the temporary
    // file, for the next attempt to give it the name; any other failure
    // leaves none.
    const bool refused = c.function && std::string(c.function) == "replaceFileIfUnchanged";
    EXPECT_EQ(whatIsAt("Cards.dat.tmp"), refused ? collectionText() : "<none>");
    for (const char* name : kKeptAsideNames) EXPECT_FALSE(exists(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Errors, ReasonTest, ::testing::ValuesIn(kReasonCases),
                         [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// [SECTION] Patience with a held file

// Another program holds "Cards.dat" from the first replace after a purchase
// on, for `holdMs`: the replace fails meanwhile.
struct Hold {
    int32_t holdMs = 0;
    int32_t firstRefusal = -1;  // game time of the first refused replace; -1 none yet
};

TEST_F(NotSavedTest, AHoldShorterThanASecondIsNeverShownALongerOneIsAfterASecond) {
    writeSave(tiersText({{kKickInTheButt, 1}}));
    start();
    openMenu();
    idle(40);
    Hold hold;
    files.fault = [&](const std::string& function, const std::string&) {
        if (function != "replaceFileIfUnchanged" || hold.holdMs == 0) return 0;
        if (hold.firstRefusal < 0) hold.firstRefusal = gameTime;
        return gameTime < hold.firstRefusal + hold.holdMs ? EBUSY : 0;
    };

    // 300 ms: saved at the first attempt after the hold ends (one every
    // 250 ms); no frame says anything.
    hold = {300};
    g_cardTier[kFocusFire] = 1;
    for (int frame = 0; frame < 45; ++frame) EXPECT_EQ(noticeIn(step()), "") << "frame " << frame;
    ASSERT_GE(hold.firstRefusal, 0);
    EXPECT_EQ(readSave(), tiersText({{kFocusFire, 1}, {kKickInTheButt, 1}}));
    EXPECT_LE(files.timesOf("replaceFileIfUnchanged").back() - hold.firstRefusal, 300 + 250 + frameStepMs);

    // 1.5 s: the line shows once the plug-in waited a second, and goes with
    // the save after the back-off's first wait.
    hold = {1500};
    g_cardTier[kPaintItBlack] = 1;
    const std::string bothSaved = tiersText({{kFocusFire, 1}, {kPaintItBlack, 1}, {kKickInTheButt, 1}});
    int32_t shownAt = -1;
    for (int frame = 0; frame < 140 && readSave() != bothSaved; ++frame) {
        const bool shown = !noticeIn(step()).empty();
        if (shown && shownAt < 0) shownAt = gameTime;
        if (shownAt >= 0 && !shown && readSave() != bothSaved)
            ADD_FAILURE() << "the line went before the save, at " << gameTime;
    }
    ASSERT_GE(hold.firstRefusal, 0);
    EXPECT_EQ(readSave(), bothSaved);
    EXPECT_GE(shownAt - hold.firstRefusal, 1000);
    EXPECT_LE(shownAt - hold.firstRefusal, 1000 + 2 * frameStepMs);
    EXPECT_EQ(noticeIn(step()), "");
}

// Another program holds "Cards.dat" for `holdMs` from the save of a
// purchase on. The temporary file is written and flushed once; every later
// attempt (one per 250 ms of game time within the second of patience, then
// the back-off's) only tries the replace again.
TEST_F(NotSavedTest, AHeldReplaceIsTriedAgainWithoutWritingTheTemporaryFileAgain) {
    for (const int32_t holdMs : {1000, 5000}) {
        SCOPED_TRACE(std::to_string(holdMs) + " ms");
        writeSave(tiersText({{kKickInTheButt, 1}}));
        resetCollection();
        start();
        idle(40);
        files.calls.clear();
        int32_t firstRefusal = -1;
        files.fault = [&](const std::string& function, const std::string&) {
            if (function != "replaceFileIfUnchanged") return 0;
            if (firstRefusal < 0) firstRefusal = gameTime;
            return gameTime < firstRefusal + holdMs ? EBUSY : 0;
        };
        g_cardTier[kFocusFire] = 1;
        idle(300);
        EXPECT_EQ(readSave(), tiersText({{kFocusFire, 1}, {kKickInTheButt, 1}}));
        EXPECT_FALSE(exists("Cards.dat.tmp"));
        int writes = 0, flushes = 0;
        for (const FileCall& call : files.calls) {
            writes += call.function == "writeFileDurably" && call.path == "Cards.dat.tmp";
            flushes += call.function == "flush" && call.path == "Cards.dat.tmp";
        }
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(flushes, 1);
        const std::vector<int32_t> replaces = files.timesOf("replaceFileIfUnchanged");
        ASSERT_GE(replaces.size(), 4u);
        for (size_t i = 1; i < replaces.size(); ++i)
            EXPECT_GT(replaces[i] - replaces[i - 1], 250) << "attempt " << i;
        files.fault = nullptr;
    }
}

// A drive that cannot flush (EINVAL) saves all the same.
TEST_F(NotSavedTest, AFlushTheDriveDoesNotSupportIsPassedOver) {
    files.fault = [](const std::string& function, const std::string&) { return function == "flush" ? EINVAL : 0; };
    start();
    g_cardTier[kFocusFire] = 1;
    openMenu();
    const int last = idle(40);
    EXPECT_EQ(readSave(), tiersText({{kFocusFire, 1}}));
    EXPECT_EQ(noticeIn(last), "");
    EXPECT_FALSE(exists("Cards.dat.tmp"));
}

TEST_F(NotSavedTest, WhenTheFileCannotBeComparedAndNothingChangedNothingIsWrittenOrShown) {
    writeSave(tiersText({{kKickInTheButt, 1}}));
    start();
    openMenu();
    idle(40);
    files.calls.clear();
    files.fault = [](const std::string& function, const std::string&) {
        return function == "readFileStart" ? EBUSY : 0;
    };
    const int last = idle(300);
    EXPECT_FALSE(files.timesOf("readFileStart").empty());
    EXPECT_EQ(files.writes(), 0);
    EXPECT_EQ(noticeIn(last), "");
}

// [SECTION] Files changed outside the game

TEST_F(NotSavedTest, AnotherCollectionWrittenOverCardsDatIsKeptAsideAndNamed) {
    std::ofstream("Cards.dat.bad") << olderKeptAside(0);
    writeSave(tiersText({{kKickInTheButt, 1}}));
    start();
    g_cardTier[kFocusFire] = 1;  // bought in this run
    idle(40);
    ASSERT_EQ(readSave(), tiersText({{kFocusFire, 1}, {kKickInTheButt, 1}}));

    // A backup put back while the game runs: a clean file of another
    // collection. It joins the run's: each card at the higher tier.
    const std::string backup = "0 0 0 0 0 3\r\n";
    writeSave(backup);
    openMenu();
    const int last = idle(40);
    EXPECT_EQ(readFile("Cards.dat.bad2"), backup);
    EXPECT_EQ(readFile("Cards.dat.bad"), olderKeptAside(0));
    EXPECT_EQ(readSave(), tiersText({{kFocusFire, 1}, {kQuiteAnInspiration, 3}, {kKickInTheButt, 1}}));
    EXPECT_EQ(g_cardTier[kQuiteAnInspiration], 3);
    EXPECT_EQ(noticeIn(last), "Cards.dat was changed outside the game: that copy is kept as Cards.dat.bad2");
}

// Purchases, upgrades and equips, each saved before the next.
TEST_F(NotSavedTest, ASessionOfPurchasesUpgradesAndEquipsKeepsNothingAside) {
    writeSave(tiersText({{kKickInTheButt, 1}}));
    start();
    for (CardId card = kFirstDeadEyeCard; card <= kLastPassiveCard; ++card) {
        for (CardTier tier = 1; tier <= kMaxTier; ++tier) {
            g_cardTier[card] = tier;
            if (card <= kLastDeadEyeCard) g_loadout[0] = card;
            else g_loadout[1 + card % 3] = card;
            idle(31);
        }
    }
    EXPECT_EQ(readSave(), collectionText());
    for (const char* name : kKeptAsideNames) EXPECT_FALSE(exists(name)) << name;
    EXPECT_GE(files.timesOf("replaceFileIfUnchanged").size(), 99u);
}

// [SECTION] A file read again

// "Cards.dat" for these tiers and slots.
std::string fileText(std::initializer_list<std::pair<int, int>> tiers, const CardId (&slots)[kLoadoutSlots]) {
    CardTier all[kCatalogueSize] = {};
    for (auto [card, tier] : tiers) all[card] = tier;
    return saveText(all, slots);
}

// "Cards.dat" cannot be read at start-up (a folder is in its place); after
// 40 frames the folder goes and kFileReadLater takes its place. The run may
// buy and equip meanwhile; once the file is read, card 5 is bought.
const std::string kFileReadLater =
    fileText({{kPaintItBlack, 3}, {kPeakCondition, 1}}, {kPaintItBlack, kPeakCondition, 0, 0});

struct ReadAgainCase {
    const char* name;
    std::initializer_list<std::pair<int, int>> bought;  // tiers set in this run before the file is read
    std::initializer_list<std::pair<int, int>> slotsSet;  // (slot, card) the player chose meanwhile, in order
    std::string savedAfter;  // "Cards.dat" at the end
};
void PrintTo(const ReadAgainCase& c, std::ostream* out) { *out << c.name; }

const ReadAgainCase kReadAgainCases[] = {
    {"NothingBought", {}, {},
     fileText({{kPaintItBlack, 3}, {kQuiteAnInspiration, 1}, {kPeakCondition, 1}},
              {kPaintItBlack, kPeakCondition, 0, 0})},
    // Each card at the higher of its two tiers; the file's loadout.
    {"BoughtMeanwhile", {{kPaintItBlack, 1}, {kSharpshooter, 2}}, {},
     fileText({{kPaintItBlack, 3}, {kQuiteAnInspiration, 1}, {kSharpshooter, 2}, {kPeakCondition, 1}},
              {kPaintItBlack, kPeakCondition, 0, 0})},
    // The loadout as the player set it in this run.
    {"BoughtAndEquippedMeanwhile", {{kSharpshooter, 2}}, {{2, kSharpshooter}},
     fileText({{kPaintItBlack, 3}, {kQuiteAnInspiration, 1}, {kSharpshooter, 2}, {kPeakCondition, 1}},
              {0, 0, kSharpshooter, 0})},
    // Emptied again, it is still the player's loadout: empty.
    {"EquippedAndEmptiedMeanwhile", {{kSharpshooter, 2}}, {{2, kSharpshooter}, {2, 0}},
     fileText({{kPaintItBlack, 3}, {kQuiteAnInspiration, 1}, {kSharpshooter, 2}, {kPeakCondition, 1}}, {0, 0, 0, 0})},
};

struct ReadAgainTest : NotSavedTest, ::testing::WithParamInterface<ReadAgainCase> {};

TEST_P(ReadAgainTest, AFileReadableLaterJoinsTheRun) {
    const ReadAgainCase& c = GetParam();
    putFolderAt("Cards.dat");
    start();
    for (auto [card, tier] : c.bought) g_cardTier[card] = tier;
    for (auto [slot, card] : c.slotsSet) setLoadoutSlot(slot, card);
    idle(40);
    EXPECT_EQ(files.writes(), 0);
    removeFolderAt("Cards.dat");
    writeSave(kFileReadLater);
    idle(100);  // the read 2 s after the first autosave, then 4 s after that
    EXPECT_EQ(g_cardTier[kPaintItBlack], 3);
    g_cardTier[kQuiteAnInspiration] = 1;
    openMenu();
    const int last = idle(40);
    EXPECT_EQ(readSave(), c.savedAfter);
    EXPECT_EQ(noticeIn(last), "");
    for (const char* name : kKeptAsideNames) EXPECT_FALSE(exists(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Runs, ReadAgainTest, ::testing::ValuesIn(kReadAgainCases),
                         [](const ::testing::TestParamInfo<ReadAgainCase>& info) { return std::string(info.param.name); });

// [SECTION] Told outside the menu

// The save line as the world saw it drawn in the last frame, and the band
// drawn behind it (null when none).
struct DrawnLine {
    const sim::DrawItem* text = nullptr;
    const sim::DrawItem* band = nullptr;
};

DrawnLine drawnLine(const sim::World& world) {
    DrawnLine line;
    const sim::DrawItem* lastSprite = nullptr;
    for (const sim::DrawItem& item : world.draws) {
        if (item.kind == sim::DrawItem::Kind::Sprite) lastSprite = &item;
        if (item.kind != sim::DrawItem::Kind::Text) continue;
        if (sim::stripMarkup(item.markup).find("Cards.dat") == std::string::npos) continue;
        line.text = &item;
        line.band = lastSprite;
    }
    return line;
}

// The line is drawn in full white (on a page and outside the menu), on a
// dark band outside the menu.
void expectReadable(const DrawnLine& line, bool onBand) {
    ASSERT_NE(line.text, nullptr);
    EXPECT_EQ(line.text->red, 255);
    EXPECT_EQ(line.text->green, 255);
    EXPECT_EQ(line.text->blue, 255);
    EXPECT_EQ(line.text->alpha, 255);
    if (!onBand) return;
    ASSERT_NE(line.band, nullptr);
    EXPECT_EQ(line.band->texture, "help_text_bg");
    EXPECT_EQ(line.band->red + line.band->green + line.band->blue, 0);
    EXPECT_GE(line.band->alpha, 180);
    // The band holds the line's anchor, at the top edge, clear of the
    // wheel overlay (from x 0.73) and of the wheel in the middle.
    EXPECT_LT(std::abs(line.band->y - line.text->y), line.band->height);
    EXPECT_LE(line.band->x + line.band->width / 2, 0.73f);
    EXPECT_LE(line.band->y + line.band->height / 2, 0.05f);
}

// A purchase with the menu closed whose saves fail (the folder refuses the
// temporary file): the line is drawn with the menu closed from each failed
// attempt for 10 s of game time, and again at each later failure; while
// saving fails, the weapon-wheel overlay shows it too.
TEST_F(NotSavedTest, AFailedSaveOfAChangeIsToldWithTheMenuClosed) {
    writeSave(tiersText({{kKickInTheButt, 1}}));
    start();
    idle(40);
    files.fault = [](const std::string& function, const std::string&) {
        return function == "writeFileDurably" ? EACCES : 0;
    };
    g_cardTier[kFocusFire] = 1;  // bought; the menu is closed again
    std::vector<std::pair<int32_t, bool>> shown;  // (game time, line drawn) by frame, the wheel closed
    bool wheelShown = false;
    for (int frame = 0; frame < 1300; ++frame) {
        // Once, a second after the fourth failure's 10 s, before the fifth.
        const std::vector<int32_t> failed = files.timesOf("writeFileDurably");
        wheelOpen = !wheelShown && failed.size() == 4 && gameTime + frameStepMs > failed[3] + 11000;
        const int at = step();
        if (!wheelOpen) {
            shown.push_back({gameTime, !noticeIn(at).empty()});
            continue;
        }
        wheelShown = true;
        wheelOpen = false;
        EXPECT_EQ(noticeIn(at), "Cards.dat: cards are not being saved (the game folder cannot be written)");
        expectReadable(drawnLine(world), true);
    }
    EXPECT_TRUE(wheelShown);
    const std::vector<int32_t> failures = files.timesOf("writeFileDurably");
    ASSERT_GE(failures.size(), 5u);  // 2, 4, 8 and 16 s apart
    for (const auto& [time, drawn] : shown) {
        int32_t lastFailure = -1;
        for (int32_t failure : failures)
            if (failure <= time) lastFailure = failure;
        EXPECT_EQ(drawn, lastFailure >= 0 && time < lastFailure + 10000) << "at " << time;
    }

    // On a page, the line is the pages' own, in white.
    openMenu();
    step();
    expectReadable(drawnLine(world), false);
}

// A failure with nothing to save (a file that cannot be read, nothing
// bought) is shown on the pages only, not with the menu closed nor with the
// weapon wheel.
TEST_F(NotSavedTest, AFailureWithNoChangeIsNotToldOutsideTheMenu) {
    writeSave(tiersText({{kKickInTheButt, 1}}));
    files.fault = [](const std::string& function, const std::string& path) {
        return function == "readFileStart" && path == "Cards.dat" ? EACCES : 0;
    };
    start();
    for (int frame = 0; frame < 300; ++frame) {
        wheelOpen = frame % 2 == 0;
        EXPECT_EQ(noticeIn(step()), "") << "frame " << frame;
    }
    wheelOpen = false;
    g_cardTier[kFocusFire] = 1;  // bought: its save fails at the next read
    int told = 0;
    for (int frame = 0; frame < 400; ++frame) told += !noticeIn(step()).empty();
    EXPECT_GT(told, 0);
}

// [SECTION] A file the run did not read

// "Cards.dat" at start-up (or none), then `later` put there after 40 frames
// by another program (a sync client, a backup put back); meanwhile the run
// may buy and equip. The file the run did not read joins the collection:
// each card at the higher tier, the file's loadout unless the player
// changed the loadout. Where it holds less than the join, it is kept aside
// before it is replaced; else it stays.
struct JoinCase {
    const char* name;
    const char* atStart;  // null: none
    std::string later;
    std::initializer_list<std::pair<int, int>> bought;    // before `later` appears
    std::initializer_list<std::pair<int, int>> slotsSet;  // (slot, card) chosen before it appears
    std::string savedAfter;
    bool keptAside;  // `later` ends up in "Cards.dat.bad"
};
void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

const std::string kLater = fileText({{kPaintItBlack, 3}, {kPeakCondition, 1}}, {kPaintItBlack, kPeakCondition, 0, 0});

const JoinCase kJoinCases[] = {
    {"AppearsAfterAnEmptyStart", nullptr, kLater, {}, {}, kLater, false},
    {"AppearsAsUtf16", nullptr, std::string("\xFF\xFE") + [] {
         std::string units;
         for (char c : kLater) units += std::string{c, '\0'};
         return units;
     }(), {}, {}, kLater, false},
    {"AppearsAfterACardWasBought", nullptr, kLater, {{kPaintItBlack, 1}, {kSharpshooter, 2}}, {},
     fileText({{kPaintItBlack, 3}, {kSharpshooter, 2}, {kPeakCondition, 1}}, {kPaintItBlack, kPeakCondition, 0, 0}),
     true},
    {"RestoredDuringPlay", "0 0 0 0 0 0 0 0 0 3 ", kLater, {{kFocusFire, 1}}, {},
     fileText({{kFocusFire, 1}, {kPaintItBlack, 3}, {kSharpshooter, 3}, {kPeakCondition, 1}},
              {kPaintItBlack, kPeakCondition, 0, 0}),
     true},
    {"RestoredAfterThePlayerEquipped", "0 0 0 0 0 0 0 0 0 3 ", kLater, {}, {{1, kSharpshooter}},
     fileText({{kPaintItBlack, 3}, {kSharpshooter, 3}, {kPeakCondition, 1}}, {0, kSharpshooter, 0, 0}), true},
};

struct JoinTest : NotSavedTest, ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinTest, AFileTheRunDidNotReadIsJoinedNotReplaced) {
    const JoinCase& c = GetParam();
    if (c.atStart) writeSave(c.atStart);
    start();
    for (auto [card, tier] : c.bought) g_cardTier[card] = tier;
    for (auto [slot, card] : c.slotsSet) setLoadoutSlot(slot, card);
    idle(40);
    writeSave(c.later);
    openMenu();
    const int last = idle(40);
    EXPECT_EQ(readSave(), c.savedAfter);
    EXPECT_EQ(collectionText(), c.savedAfter);
    EXPECT_EQ(readFile("Cards.dat.bad"), c.keptAside ? c.later : "<none>");
    EXPECT_FALSE(exists("Cards.dat.bad2"));
    EXPECT_FALSE(exists("Cards.dat.tmp"));
    EXPECT_EQ(noticeIn(last), c.keptAside ? "Cards.dat was changed outside the game: that copy is kept as Cards.dat.bad" : "");
}

INSTANTIATE_TEST_SUITE_P(Files, JoinTest, ::testing::ValuesIn(kJoinCases),
                         [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// Every start names the newest copy kept aside that holds a card at a
// higher tier than "Cards.dat"; a copy that holds no more is not named.
TEST_F(NotSavedTest, EveryStartNamesACopyKeptAsideWithAHigherTier) {
    writeSave(tiersText({{kFocusFire, 2}}));
    const std::pair<const char*, std::string> copies[] = {
        {"Cards.dat.bad", tiersText({{kFocusFire, 3}})},             // oldest, higher
        {"Cards.dat.bad2", tiersText({{kFocusFire, 1}, {kSharpshooter, 1}})},  // higher (a card not owned)
        {"Cards.dat.bad3", tiersText({{kFocusFire, 2}})},             // newest, no more
    };
    for (size_t n = 0; n < 3; ++n) {
        std::ofstream(copies[n].first) << copies[n].second;
        const timespec times[2] = {{time(nullptr) - 300 + 100 * static_cast<time_t>(n), 0},
                                   {time(nullptr) - 300 + 100 * static_cast<time_t>(n), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, copies[n].first, times, 0), 0);
    }
    start();
    openMenu();
    EXPECT_EQ(noticeIn(idle(5)), "A copy kept aside earlier holds cards at a higher tier than Cards.dat: Cards.dat.bad2");
    // The next start says it again; once no copy holds more, none says it.
    AutosaveState next;
    loadCards(next);
    EXPECT_EQ(next.keptAsideReason, KeptAsideReason::HigherTierKeptAside);
    EXPECT_STREQ(next.keptAs, "Cards.dat.bad2");
    std::remove("Cards.dat.bad2");
    std::remove("Cards.dat.bad");
    AutosaveState last;
    loadCards(last);
    EXPECT_EQ(last.keptAsideReason, KeptAsideReason::None);
    EXPECT_EQ(readSave(), tiersText({{kFocusFire, 2}}));
}

// [SECTION] The run's folder

// The game starts in its folder "game"; later the process changes its
// current directory. (The fixture fixed the folder above "game" before.)
TEST_F(NotSavedTest, APurchaseAfterTheCurrentDirectoryChangedReachesTheStartFolder) {
    ASSERT_EQ(mkdir("game", 0755), 0);
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    std::ofstream("game/Cards.dat") << tiersText({{kKickInTheButt, 1}});
    ASSERT_EQ(chdir("game"), 0);
    start();
    idle(40);
    ASSERT_EQ(chdir("../elsewhere"), 0);
    g_cardTier[kFocusFire] = 1;
    idle(40);
    ASSERT_EQ(chdir(dir().c_str()), 0);
    EXPECT_EQ(readFile("game/Cards.dat"), tiersText({{kFocusFire, 1}, {kKickInTheButt, 1}}));
    EXPECT_EQ(std::system("test -z \"$(ls -A elsewhere)\""), 0) << "something was written in the other folder";
    EXPECT_FALSE(exists("Cards.dat")) << "something was written in the folder fixed before the start";
}

}  // namespace
